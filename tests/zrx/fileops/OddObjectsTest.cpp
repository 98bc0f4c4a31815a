// The drag-and-drop objects answer as the system expects of them.
#include <gtest/gtest.h>

#include <shellapi.h>

#include <cstring>

#include "common/WinHandles.h"
#include "zrx/fileops/DragStart.h"
#include "zrx/fileops/DropFiles.h"
#include "zrx/fileops/OddDataObject.h"
#include "zrx/fileops/OddDropSource.h"
#include "zrx/fileops/OddDropTarget.h"

namespace zrx {
namespace {

// The defaults ask for the whole content in global memory, so a case names only the field it
// varies.
FORMATETC Format(CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL, DWORD aspect = DVASPECT_CONTENT)
{
    return FORMATETC{format, nullptr, aspect, -1, tymed};
}

// The block holds just the text, without a terminating zero, and belongs to the caller until a
// SetData with release succeeds.
HGLOBAL Bytes(const std::string& text)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size());
    std::memcpy(::GlobalLock(block), text.data(), text.size());
    ::GlobalUnlock(block);
    return block;
}

std::string Read(HGLOBAL block)
{
    GlobalLockScope<char> lock(block);
    // The length has to come from the block, since Bytes writes no terminator to stop at.
    return std::string(lock.get(), ::GlobalSize(block));
}

template <typename T>
ComPtr<T> Adopt(T* object)
{
    // Writing the pointer through put() takes over the reference the object was created with and
    // adds none. The counts at the end of the data object test depend on that.
    ComPtr<T> owned;
    *owned.put() = object;
    return owned;
}

TEST(OddObjectsTest, DataObjectStoresTwoFormatsAndHandsOutCopies)
{
    // The argument is the number of formats the object can hold; the third SetData below runs into
    // it.
    auto data = Adopt<IDataObject>(new OddDataObject(2));
    FORMATETC text = Format(CF_TEXT);
    // After a successful SetData with TRUE the block is the object's, so it is not freed here. Its
    // handle value is kept only for comparison further down.
    STGMEDIUM owned{TYMED_HGLOBAL, {.hGlobal = Bytes("owned")}, nullptr};
    ASSERT_EQ(data->SetData(&text, &owned, TRUE), S_OK);
    // Without release the object keeps its own copy; the caller's medium stays the caller's.
    FORMATETC drop = Format(CF_HDROP);
    HGLOBAL callers = Bytes("kept");
    STGMEDIUM lent{TYMED_HGLOBAL, {.hGlobal = callers}, nullptr};
    ASSERT_EQ(data->SetData(&drop, &lent, FALSE), S_OK);
    EXPECT_EQ(Read(callers), "kept");
    ::GlobalFree(callers);
    // A refused medium stays with the caller even though release was asked for, which is why this
    // one is released by hand after the call.
    STGMEDIUM third{TYMED_HGLOBAL, {.hGlobal = Bytes("x")}, nullptr};
    FORMATETC unicode = Format(CF_UNICODETEXT);
    EXPECT_EQ(data->SetData(&unicode, &third, TRUE), E_OUTOFMEMORY);
    ::ReleaseStgMedium(&third);

    STGMEDIUM got{};
    ASSERT_EQ(data->GetData(&drop, &got), S_OK);
    EXPECT_EQ(got.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(Read(got.hGlobal), "kept");
    STGMEDIUM again{};
    ASSERT_EQ(data->GetData(&text, &again), S_OK);
    EXPECT_EQ(Read(again.hGlobal), "owned");
    // A different handle proves that GetData duplicates the block. The receiver may release its
    // copy without harming the stored one.
    EXPECT_NE(again.hGlobal, owned.hGlobal);
    ::ReleaseStgMedium(&got);
    ::ReleaseStgMedium(&again);

    // The medium is matched as a bit mask, so one common bit is enough, as in the second row. A
    // known format in the wrong medium fails like an unknown format, while a wrong aspect has its
    // own error code.
    const struct { FORMATETC format; HRESULT result; } queries[] = {
        {Format(CF_HDROP), S_OK},
        {Format(CF_HDROP, TYMED_HGLOBAL | TYMED_ISTREAM), S_OK},
        {Format(CF_HDROP, TYMED_ISTREAM), DV_E_FORMATETC},
        {Format(CF_BITMAP, TYMED_GDI), DV_E_FORMATETC},
        {Format(CF_HDROP, TYMED_HGLOBAL, DVASPECT_ICON), DV_E_DVASPECT},
    };
    for (auto q : queries) {
        EXPECT_EQ(data->QueryGetData(&q.format), q.result) << q.format.cfFormat << " " << q.format.tymed;
        STGMEDIUM none{};
        // GetData must agree with QueryGetData on each row; only a success leaves a medium to
        // release.
        EXPECT_EQ(data->GetData(&q.format, &none), q.result);
        if (q.result == S_OK)
            ::ReleaseStgMedium(&none);
    }
    EXPECT_EQ(data->GetDataHere(&drop, &got), E_NOTIMPL);
    FORMATETC canonical{};
    EXPECT_EQ(data->GetCanonicalFormatEtc(&drop, &canonical), E_NOTIMPL);
    DWORD connection = 0;
    EXPECT_EQ(data->DAdvise(&drop, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(data->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    IEnumSTATDATA* advises = nullptr;
    EXPECT_EQ(data->EnumDAdvise(&advises), OLE_E_ADVISENOTSUPPORTED);

    ComPtr<IUnknown> unknown;
    EXPECT_EQ(data->QueryInterface(IID_IUnknown, unknown.putVoid()), S_OK);
    ComPtr<IDropTarget> wrong;
    EXPECT_EQ(data->QueryInterface(IID_IDropTarget, wrong.putVoid()), E_NOINTERFACE);
    EXPECT_FALSE(wrong);
    // One reference came from creation and one from the IUnknown query, so this call makes three.
    // The failed query for IDropTarget must not have added any.
    EXPECT_EQ(data->AddRef(), 3u);
    EXPECT_EQ(data->Release(), 2u);
}

TEST(OddObjectsTest, FormatEnumeratorSteps)
{
    // Formats are expected back in the order they were stored, text first and then the file list.
    auto data = Adopt<IDataObject>(new OddDataObject(2));
    FORMATETC text = Format(CF_TEXT), drop = Format(CF_HDROP);
    STGMEDIUM a{TYMED_HGLOBAL, {.hGlobal = Bytes("a")}, nullptr}, b{TYMED_HGLOBAL, {.hGlobal = Bytes("b")}, nullptr};
    ASSERT_EQ(data->SetData(&text, &a, TRUE), S_OK);
    ASSERT_EQ(data->SetData(&drop, &b, TRUE), S_OK);
    ComPtr<IEnumFORMATETC> none;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, none.put()), E_NOTIMPL);
    ComPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, formats.put()), S_OK);

    FORMATETC got[3]{};
    ULONG fetched = 9;
    // The refused call must not move the position: the next call still returns CF_TEXT, the first
    // format.
    EXPECT_EQ(formats->Next(2, got, nullptr), S_FALSE);  // more than one needs a count
    EXPECT_EQ(formats->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT);
    // Cloned after one step, so both enumerators stand before CF_HDROP and then move
    // independently.
    ComPtr<IEnumFORMATETC> clone;
    ASSERT_EQ(formats->Clone(clone.put()), S_OK);
    // Three are asked for and one is left. The short result is S_FALSE, yet the one entry is
    // delivered and counted.
    EXPECT_EQ(formats->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, CF_HDROP);
    EXPECT_EQ(clone->Next(1, got, &fetched), S_OK);  // the clone kept the position
    EXPECT_EQ(got[0].cfFormat, CF_HDROP);
    EXPECT_EQ(formats->Reset(), S_OK);
    // Skipping exactly to the end succeeds and leaves nothing to fetch. Skipping three of two, as
    // below, reports S_FALSE.
    EXPECT_EQ(formats->Skip(2), S_OK);
    EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(formats->Reset(), S_OK);
    EXPECT_EQ(formats->Skip(3), S_FALSE);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(formats->QueryInterface(IID_IEnumFORMATETC, unknown.putVoid()), S_OK);
}

TEST(OddObjectsTest, DropSourceEndsAndShowsTheDrag)
{
    // Two different system cursors, so that GetCursor can tell which was shown. They are shared,
    // so nothing destroys them.
    HCURSOR drop = ::LoadCursorW(nullptr, IDC_CROSS), noDrop = ::LoadCursorW(nullptr, IDC_NO);
    auto source = Adopt<IDropSource>(new OddDropSource(drop, noDrop));
    // Escape cancels whatever the buttons say, and so do both mouse buttons together. One button
    // held keeps the drag going, with or without Shift, and no button held means the drop.
    const struct { BOOL escape; DWORD keys; HRESULT result; } cases[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON, S_OK},
        {FALSE, MK_RBUTTON | MK_SHIFT, S_OK},
        {FALSE, MK_SHIFT, DRAGDROP_S_DROP},
        {FALSE, 0, DRAGDROP_S_DROP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.result) << c.escape << " " << c.keys;
    // Copy and move share the drop cursor; a link counts as no drop.
    const struct { DWORD effect; HCURSOR shown; } feedback[] = {
        {DROPEFFECT_COPY, drop}, {DROPEFFECT_MOVE, drop}, {DROPEFFECT_NONE, noDrop}, {DROPEFFECT_LINK, noDrop}};
    for (const auto& f : feedback) {
        EXPECT_EQ(source->GiveFeedback(f.effect), S_OK);
        EXPECT_EQ(::GetCursor(), f.shown) << f.effect;
    }
    // Without cursors of its own the source leaves the display to the system's default ones.
    auto bare = Adopt<IDropSource>(new OddDropSource(nullptr, nullptr));
    EXPECT_EQ(bare->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}

// Supplies a receiver window, one data object with a file list and one with text only, so that a
// drop target can be called directly without a real mouse drag.
class DropTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::OleInitialize(nullptr);
        // A popup without a border has its client area start at the window's corner. Screen point
        // (130, 90) therefore becomes (30, 40) in the receiver.
        receiver.reset(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 100, 50, 200, 200, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(receiver);
        FORMATETC drop = Format(CF_HDROP);
        // The block is released from its owner here because SetData with TRUE takes it over.
        STGMEDIUM medium{TYMED_HGLOBAL, {.hGlobal = MakeDropListMemory(L"C:\\src\\", {{L"a.txt", false}, {L"sub", true}}).release()}, nullptr};
        ASSERT_EQ(files->SetData(&drop, &medium, TRUE), S_OK);
        FORMATETC text = Format(CF_TEXT);
        STGMEDIUM bytes{TYMED_HGLOBAL, {.hGlobal = Bytes("text")}, nullptr};
        ASSERT_EQ(other->SetData(&text, &bytes, TRUE), S_OK);
    }
    void TearDown() override { ::OleUninitialize(); }
    // The WM_DROPFILES waiting for the receiver, read and released as the panes do.
    std::optional<std::pair<std::vector<std::wstring>, POINT>> Posted()
    {
        MSG message{};
        // Takes the message off the queue without waiting, so an empty result means that nothing
        // was posted.
        if (!::PeekMessageW(&message, receiver.get(), WM_DROPFILES, WM_DROPFILES, PM_REMOVE))
            return std::nullopt;
        HDROP drop = reinterpret_cast<HDROP>(message.wParam);
        POINT point{};
        ::DragQueryPoint(drop, &point);
        // The paths are copied out before DragFinish frees the block they lie in.
        std::vector<std::wstring> paths = ReadDropPaths(static_cast<HGLOBAL>(drop));
        ::DragFinish(drop);
        return std::make_pair(paths, point);
    }

    UniqueWindow receiver;
    ComPtr<IDataObject> files = Adopt<IDataObject>(new OddDataObject(2));
    ComPtr<IDataObject> other = Adopt<IDataObject>(new OddDataObject(2));
    bool allowed = true;
    // One entry for each call of the target's second callback, which is told when a drag starts or
    // ends over the window.
    std::vector<bool> dragging;
};

TEST_F(DropTargetTest, AnswersEffectsAndPostsTheDrop)
{
    auto target = Adopt(new OddDropTarget(receiver.get(), receiver.get(),
                                          {[this] { return allowed; }, [this](bool d) { dragging.push_back(d); }}));
    // Shift turns a copy into a move only if the source offers a move; otherwise the answer falls
    // back to copy. Without Shift just a copy is considered, so an offer of move alone gives none.
    const struct { IDataObject* data; bool allowed; DWORD keys; DWORD offered; DWORD effect; } cases[] = {
        {files.get(), true, MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {files.get(), true, MK_LBUTTON | MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {files.get(), true, MK_LBUTTON | MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {files.get(), true, MK_LBUTTON, DROPEFFECT_MOVE, DROPEFFECT_NONE},  // the source refuses a copy
        {files.get(), false, MK_LBUTTON, DROPEFFECT_COPY, DROPEFFECT_NONE},  // a listing runs
        {other.get(), true, MK_LBUTTON, DROPEFFECT_COPY, DROPEFFECT_NONE},   // no file list
    };
    for (const auto& c : cases) {
        allowed = c.allowed;
        DWORD effect = c.offered;
        EXPECT_EQ(target->DragEnter(c.data, c.keys, POINTL{0, 0}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect) << c.keys << " " << c.offered;
        EXPECT_TRUE(target->DragInProgress());
        // The effect goes in as the offer and comes back as the answer, so it has to be filled
        // again before the next call.
        effect = c.offered;
        EXPECT_EQ(target->DragOver(c.keys, POINTL{1, 1}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(target->DragLeave(), S_OK);
        EXPECT_FALSE(target->DragInProgress());
    }
    // Six cases give twelve notices, one on entering and one on leaving; DragOver adds none.
    EXPECT_EQ(dragging.size(), 2 * std::size(cases));
    allowed = true;

    // A drop hands a fresh block to the receiver after the call, with the point in its client.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(files.get(), MK_LBUTTON | MK_SHIFT, POINTL{0, 0}, &effect);
    EXPECT_EQ(target->Drop(files.get(), MK_SHIFT, POINTL{130, 90}, &effect), S_OK);
    // Shift is held and DragEnter was offered a move, yet the answer is copy. A source told of a
    // move may delete its originals, while the receiver still has only a posted message with their
    // paths.
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_FALSE(target->DragInProgress());
    auto posted = Posted();
    ASSERT_TRUE(posted);
    // The folder arrives with a trailing backslash, which is how the receiver can tell it from a
    // file.
    EXPECT_EQ(posted->first, (std::vector<std::wstring>{L"C:\\src\\a.txt", L"C:\\src\\sub\\"}));
    EXPECT_EQ(posted->second.x, 30);
    EXPECT_EQ(posted->second.y, 40);
    // The data object's own list is still whole: the drop took a copy.
    STGMEDIUM still{};
    FORMATETC drop = Format(CF_HDROP);
    ASSERT_EQ(files->GetData(&drop, &still), S_OK);
    EXPECT_EQ(ReadDropPaths(still.hGlobal).size(), 2u);
    ::ReleaseStgMedium(&still);

    // Data without a file list is turned down with S_FALSE, and no message reaches the receiver.
    EXPECT_EQ(target->Drop(other.get(), 0, POINTL{130, 90}, &effect), S_FALSE);
    EXPECT_FALSE(Posted());
}

TEST_F(DropTargetTest, RegistersOncePerWindow)
{
    // A window takes one target at a time: the second registration fails until the first is
    // revoked. A null window is refused as well.
    EXPECT_TRUE(RegisterDropTarget(receiver.get(), receiver.get()));
    EXPECT_FALSE(RegisterDropTarget(receiver.get(), receiver.get()));
    RevokeDropTarget(receiver.get());
    EXPECT_TRUE(RegisterDropTarget(receiver.get(), receiver.get()));
    RevokeDropTarget(receiver.get());
    EXPECT_FALSE(RegisterDropTarget(nullptr, receiver.get()));
}

TEST(OddObjectsTest, FindInNameListIgnoresCase)
{
    // Names are split at the last dot. So "report.final" with ".txt" finds entry 0, while "REPORT"
    // with ".final.txt" finds nothing although the joined text is the same. Folders split
    // likewise: "my" with ".dir" is entry 3.
    NameList names{{L"Report.Final.TXT", false}, {L"Photos", true}, {L"noext", false}, {L"my.dir", true}};
    const struct { std::wstring name, extension; int index; } cases[] = {
        {L"report.final", L".txt", 0}, {L"REPORT", L".final.txt", -1}, {L"photos", L"", 1},
        {L"NOEXT", L"", 2},            {L"noext", L".txt", -1},         {L"my", L".dir", 3},
        {L"missing", L"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindInNameList(names, c.name, c.extension), c.index) << std::string(c.name.begin(), c.name.end());
}

} // namespace
} // namespace zrx
