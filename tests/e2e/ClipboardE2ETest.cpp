// The real ZRX.exe and the clipboard, with this test program as the other process: Copy and Cut
// put a file-drop list and its effect there and mark the entries in the list and the tree; a list
// this program places is pasted into the folder on view, as a copy or a move, through the copy
// dialog's conflict panel and its report.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "e2e/FileOpsSession.h"
#include "e2e/RemoteControls.h"
#include "testkit/TestKit.h"

namespace {

using Names = std::vector<std::wstring>;
using zrx::e2e::PressButton;
using zrx::e2e::ShowNames;
using zrx::e2e::WaitFor;
using zrx::e2e::WindowText;
using zrx::test::FileExists;
using zrx::test::ReadFileBytes;
using zrx::test::WriteFileBytes;

// Menu command numbers, sent with the session's Command; kPaste is also used to ask whether Paste
// is enabled.
constexpr int kCut = 1210, kCopy = 1220, kPaste = 1230;
// Abort is the dialog's cancel button, so it shares IDCANCEL with the button that closes the
// report.
constexpr int kAbort = IDCANCEL;
// The copy dialog and its report (the template's numbers).
constexpr int kProgress = 10701, kAllSame = 10704, kName = 10732, kRenameLabel = 10756;
constexpr int kNewTime = 10761, kOverWrite = 10762, kRename = 10763;
constexpr int kCounting = 11401, kCreatedFolders = 11412, kNewFiles = 11422, kOverwritten = 11432;

// Takes its own copy and changes it in place. Paths are compared in upper case because Windows
// file names ignore case.
std::wstring Upper(std::wstring text)
{
    ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// Registering the same name gives the same number in every process, so this matches what another
// program registered under that name.
UINT EffectFormat() { return ::RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT); }

// The program opens the clipboard on every change: this side tries again for a while.
bool OpenClipboardSoon()
{
    return WaitFor([] { return ::OpenClipboard(nullptr) != FALSE; }, 5000);
}

// What one look at the clipboard found. A clipboard that can't be opened and one without files
// both give empty paths.
struct ClipboardFiles {
    bool header = false;  // offset 20, wide characters
    Names paths;          // sorted
    // Empty when there is no preferred effect, which differs from an effect of 0.
    std::optional<DWORD> effect;
};

// Upper case and sorting make the result independent of the letter case and order in which the
// paths were placed, so expected lists must be prepared the same way. The texts are copied out
// because the handles belong to the clipboard and may be read only while it is open.
ClipboardFiles ReadClipboard()
{
    ClipboardFiles files;
    if (!OpenClipboardSoon())
        return files;
    if (HGLOBAL block = ::GetClipboardData(CF_HDROP)) {
        // The size bounds the walk below, so that a list without its closing null is not read past
        // the block.
        const size_t size = ::GlobalSize(block);
        if (auto* drop = static_cast<const DROPFILES*>(::GlobalLock(block))) {
            files.header = drop->pFiles == sizeof(DROPFILES) && drop->fWide;
            const auto* text = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(drop) + drop->pFiles);
            const wchar_t* end = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(drop) + size);
            // The list is null-ended paths followed by an empty one. For "C:\A" the path takes 4
            // characters and p moves on by 5, past its null, to the next path or to the null that
            // ends the list.
            for (const wchar_t* p = text; p < end && *p;) {
                std::wstring path(p, wcsnlen(p, static_cast<size_t>(end - p)));
                p += path.size() + 1;
                files.paths.push_back(Upper(path));
            }
            ::GlobalUnlock(block);
        }
    }
    // The size is checked first, so a shorter block counts as no effect.
    if (HGLOBAL effect = ::GetClipboardData(EffectFormat()); effect && ::GlobalSize(effect) >= sizeof(DWORD)) {
        files.effect = *static_cast<const DWORD*>(::GlobalLock(effect));
        ::GlobalUnlock(effect);
    }
    ::CloseClipboard();
    std::sort(files.paths.begin(), files.paths.end());
    return files;
}

// What another program leaves there: a drop list and, when given, the preferred effect.
bool PlaceOnClipboard(const Names& paths, std::optional<DWORD> effect)
{
    // Each path gets its null and the list one more. "C:\a" and "C:\b" make 5 + 5 + 1 = 11
    // characters, 22 bytes behind the 20-byte header.
    std::wstring list;
    for (const std::wstring& path : paths)
        list += path + L'\0';
    list += L'\0';
    // Clipboard data must be in movable memory. Zeroing also clears the header's drop point and
    // its non-client flag, which are not set below.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    if (!block)
        return false;
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    // drop + 1 is the first byte after the header, the place that pFiles names.
    std::memcpy(drop + 1, list.data(), list.size() * sizeof(wchar_t));
    ::GlobalUnlock(block);
    // The block is built before the clipboard is opened, to hold it only briefly. Until
    // SetClipboardData succeeds the block is still this function's to free.
    if (!OpenClipboardSoon()) {
        ::GlobalFree(block);
        return false;
    }
    ::EmptyClipboard();
    // On success the system owns the block, and it must be neither freed nor written again here.
    bool placed = ::SetClipboardData(CF_HDROP, block) != nullptr;
    if (!placed)
        ::GlobalFree(block);
    // Without an effect only the drop list is placed, the case of a program that states no
    // preference.
    if (placed && effect) {
        HGLOBAL value = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
        *static_cast<DWORD*>(::GlobalLock(value)) = *effect;
        ::GlobalUnlock(value);
        placed = ::SetClipboardData(EffectFormat(), value) != nullptr;
    }
    ::CloseClipboard();
    return placed;
}

// Serves as a test step, the other program clearing the clipboard, and as the clean-up after each
// test.
bool EmptyTheClipboard()
{
    if (!OpenClipboardSoon())
        return false;
    bool emptied = ::EmptyClipboard() != FALSE;
    ::CloseClipboard();
    return emptied;
}

// The colour most pixels of a screen rectangle have: a row's background, whatever its text.
COLORREF DominantColour(const RECT& rect)
{
    // A row that is cut away entirely gives no width or height, and so CLR_INVALID, which no
    // 24-bit pixel value can equal.
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return CLR_INVALID;
    BITMAPINFO info{};
    // The negative height stores rows from the top down. At 32 bits a pixel the rows need no
    // padding, so width * height values cover the picture.
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB};
    HDC screen = ::GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // The top byte is masked off because it carries no colour. The result keeps the bitmap's byte
    // order, with red and blue the other way round than in a COLORREF, so compare it only with
    // other results of this function.
    std::map<DWORD, int> counts;
    // The pixels belong to the bitmap, so they must be counted before it is deleted.
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; pixels && i < width * height; ++i)
        ++counts[pixels[i] & 0xFFFFFF];
    ::DeleteObject(bitmap);
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? CLR_INVALID : most->first;
}

// A list row on the screen, cut to the list's client area (list view messages carry no pointers
// across processes: the rectangle is lent in the program's memory).
RECT ListRowOnScreen(HANDLE process, HWND list, int index)
{
    // LVM_GETITEMRECT reads the wanted part from the left field. LVIR_LABEL asks for the item's
    // text rectangle.
    RECT rect{LVIR_LABEL};
    void* remote = ::VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE_T done = 0;
    // The request is written into the program's memory, the list answers there, and the answer is
    // read back. If a step fails the later ones are skipped and the caller gets an empty
    // rectangle, which DominantColour turns into CLR_INVALID.
    bool ok = remote && ::WriteProcessMemory(process, remote, &rect, sizeof rect, &done) &&
              ::SendMessageW(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote)) &&
              ::ReadProcessMemory(process, remote, &rect, sizeof rect, &done);
    if (remote)
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    if (!ok)
        return RECT{};
    RECT client{};
    ::GetClientRect(list, &client);
    // Only the sides are cut. A row scrolled out above or below would still give a rectangle
    // there, so the rows asked about must be in view.
    rect.left = std::max(rect.left, client.left);
    rect.right = std::min(rect.right, client.right);
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Each test prepares its files, calls Start, and then drives the program by commands and buttons.
// Results are mostly polled for, because the program works in its own process and time.
class ClipboardE2E : public ::testing::Test {
protected:
    // Keeps one test's list from enabling Paste in the next.
    void TearDown() override { EmptyTheClipboard(); }

    // Starts and waits until the list shows the data folder (a paste needs the folder on view):
    // "here.txt" is there to be seen.
    void Start(const std::vector<zrx::e2e::FileOpsSession::Setting>& settings = {})
    {
        ASSERT_TRUE(WriteFileBytes(m_data + L"here.txt", "h"));
        ASSERT_TRUE(m_session.Start(settings));
        ASSERT_TRUE(WaitFor([&] {
            Names shown = m_session.List();
            return std::find(shown.begin(), shown.end(), L"here.txt") != shown.end();
        })) << ShowNames(m_session.List());
    }
    // Asks the program for its command state, so it tells what the user would see as enabled or
    // greyed.
    bool PasteEnabled() const { return m_zrx.QueryUiState().Enabled(kPaste); }
    // Places the list, waits until the program offers Paste, and pastes into the folder on view.
    void Paste(const Names& paths, std::optional<DWORD> effect)
    {
        // A failed assertion leaves only this helper, so the tests call it inside
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(PlaceOnClipboard(paths, effect));
        Names expected;
        for (const std::wstring& path : paths)
            expected.push_back(Upper(path));
        std::sort(expected.begin(), expected.end());
        // Reads the list back before the command goes out, so a clipboard changed by someone else
        // fails here and not as a wrong paste.
        ASSERT_EQ(ReadClipboard().paths, expected);
        ASSERT_TRUE(WaitFor([&] { return PasteEnabled(); }, 10000)) << "Paste stays greyed";
        m_session.Command(kPaste);
    }
    // The conflict panel is part of the copy dialog and hidden until there is a question, so
    // finding the dialog is not enough: the name field must be visible. Gives null if no question
    // comes.
    HWND WaitForPrompt()
    {
        HWND dialog = m_session.WaitForDialog(L"ZRX - Copy", kProgress);
        bool unfolded = dialog && WaitFor([&] { return ::IsWindowVisible(::GetDlgItem(dialog, kName)) != FALSE; }, 10000);
        return unfolded ? dialog : nullptr;
    }
    HWND WaitForReport() { return m_session.WaitForDialog(L"ZRX - Copy Report", kCounting); }
    // Also true before the dialog has opened, so call it after a sign that the job has started,
    // such as copied content or the dialog itself.
    bool NoCopyDialog() const
    {
        return WaitFor([&] { return !zrx::e2e::FindDialog(m_zrx.ProcessId(), L"ZRX - Copy", kProgress); }, 20000);
    }
    // The program's temporary copies ("~zrx*.tmp") anywhere below the folder.
    static Names Temporaries(const std::wstring& folder)
    {
        // The folder must end in a backslash, since the search pattern and the results are joined
        // straight onto it. A folder that can't be searched gives an empty list.
        Names found;
        WIN32_FIND_DATAW data;
        HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return found;
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            // Folders are entered, not reported, even if their own name has the prefix.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                Names below = Temporaries(folder + name + L"\\");
                found.insert(found.end(), below.begin(), below.end());
            } else if (Upper(name).starts_with(L"~ZRX")) {
                found.push_back(folder + name);
            }
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
        return found;
    }
    // Polls, because Paste returns before the files are there. A missing or half-written file just
    // doesn't match yet.
    bool HasContent(const std::wstring& path, const std::string& content, DWORD timeoutMs = 20000) const
    {
        return WaitFor([&] { return ReadFileBytes(path) == content; }, timeoutMs);
    }
    // The position in the list's names is used as the row index. Colours are read from the screen,
    // so the row must not be covered by another window.
    COLORREF ListRowColour(const std::wstring& name) const
    {
        Names shown = m_session.List();
        auto it = std::find(shown.begin(), shown.end(), name);
        if (it == shown.end())
            return CLR_INVALID;
        return DominantColour(ListRowOnScreen(m_zrx.Process(), m_session.ListWindow(), int(it - shown.begin())));
    }

    // Must stay the first member: the ones below are references to it or paths taken from it, and
    // members are initialised in the order they are declared.
    zrx::e2e::FileOpsSession m_session{L"clipboard"};
    zrx::test::TempDir& m_dir = m_session.Dir();
    std::wstring m_data = m_session.Data();
    std::wstring m_source = m_dir / L"source\\";
    zrx::e2e::ZrxProcess& m_zrx = m_session.Zrx();
};

TEST_F(ClipboardE2E, CopyAndCutPlaceTheirEffectAndMarkTheEntriesUntilAnotherProgramEmptiesTheClipboard)
{
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"plain.txt", L"spare.txt"})
        ASSERT_TRUE(WriteFileBytes(m_data + name, "x"));
    for (const wchar_t* name : {L"Sub", L"Other"})
        ASSERT_TRUE(::CreateDirectoryW((m_data + name).c_str(), nullptr));
    // Emptied before the program starts, so that Paste has to be greyed from the beginning.
    ASSERT_TRUE(EmptyTheClipboard());
    Start();
    EXPECT_TRUE(WaitFor([&] { return !PasteEnabled(); }, 10000));

    const std::wstring data = Upper(m_data);
    struct Case {
        int command;
        Names names;
        Names paths;
        DWORD effect;
    };
    // Paths are listed as ReadClipboard gives them, upper case and sorted, and a folder ends in a
    // backslash. Effect 5 is copy (1) plus link (4), and 2 is move.
    const Case cases[] = {
        {kCopy, {L"a.txt", L"Sub"}, {data + L"A.TXT", data + L"SUB\\"}, 5},
        {kCut, {L"b.txt", L"Sub"}, {data + L"B.TXT", data + L"SUB\\"}, 2},
    };
    // The order matters for the marks checked later: the cut comes last and replaces the copy, so
    // b.txt and Sub are marked and a.txt no longer is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(m_session.Mark(c.names));
        m_session.Command(c.command);
        ClipboardFiles files;
        // Each try stores what it read, so a failure prints the last clipboard seen and the checks
        // below use the matching one.
        EXPECT_TRUE(WaitFor([&] { return (files = ReadClipboard()).paths == c.paths; }, 10000))
            << ShowNames(files.paths);
        EXPECT_TRUE(files.header);
        EXPECT_EQ(files.effect, std::optional<DWORD>(c.effect));
        EXPECT_TRUE(WaitFor([&] { return PasteEnabled(); }, 10000));
    }

    // Marks: the cut entries' rows take another background than their neighbours' (the cursor is
    // put elsewhere, so that no row shows the selection).
    const Names shown = m_session.List();
    const auto spare = std::find(shown.begin(), shown.end(), L"spare.txt");
    ASSERT_NE(spare, shown.end());
    ASSERT_TRUE(zrx::e2e::SetRemoteListCursor(m_zrx.Process(), m_session.ListWindow(), int(spare - shown.begin())));
    // plain.txt was never copied or cut, so its row gives the unmarked background that the others
    // are held against.
    const COLORREF plain = ListRowColour(L"plain.txt");
    ASSERT_NE(plain, CLR_INVALID);
    EXPECT_TRUE(WaitFor([&] { return ListRowColour(L"b.txt") != plain && ListRowColour(L"Sub") != plain; }, 10000));
    EXPECT_EQ(ListRowColour(L"a.txt"), plain);  // copied before, no longer on the clipboard
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-cut-marks-list"));

    zrx::e2e::RemoteTree tree(m_zrx.Process(),
                              zrx::e2e::FindDescendant(m_zrx.Window(), L"SysTreeView32", L"ZRX_FOLDER"));
    HTREEITEM sub = nullptr, other = nullptr;
    // The children may not be in the tree until the folder is expanded, so each try expands it if
    // needed and looks for both again.
    ASSERT_TRUE(WaitFor([&] {
        HTREEITEM folder = tree.Selection();
        if (folder && !tree.Get(folder).Expanded())
            ::SendMessageW(tree.Window(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
        sub = tree.Find(folder, L"Sub");
        other = tree.Find(folder, L"Other");
        return sub && other;
    }, 10000));
    // The rectangle runs from the text almost to the right edge of the tree, so that background
    // outnumbers the letters' pixels.
    auto treeRowColour = [&](HTREEITEM item) {
        RECT text = tree.ScreenRect(item, true);
        RECT client{};
        ::GetClientRect(tree.Window(), &client);
        ::MapWindowPoints(tree.Window(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        return DominantColour(RECT{text.left, text.top, client.right - 8, text.bottom});
    };
    // The two folders are compared with each other: Other was neither cut nor copied and stands
    // for the unmarked look.
    EXPECT_TRUE(WaitFor([&] { return treeRowColour(sub) != treeRowColour(other); }, 10000));
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-cut-marks-tree"));

    // Another program empties the clipboard: the marks go and Paste greys.
    ASSERT_TRUE(EmptyTheClipboard());
    EXPECT_TRUE(WaitFor([&] { return !PasteEnabled(); }, 10000));
    // The colour taken before still serves, as the cursor has stayed on spare.txt.
    EXPECT_TRUE(WaitFor([&] { return ListRowColour(L"b.txt") == plain && ListRowColour(L"Sub") == plain; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return treeRowColour(sub) == treeRowColour(other); }, 10000));
}

TEST_F(ClipboardE2E, AListFromAnotherProgramIsCopiedOrMovedIntoTheFolderOnView)
{
    ASSERT_TRUE(::CreateDirectoryW(m_source.c_str(), nullptr));
    Start();
    struct Case {
        const wchar_t* stem;
        std::optional<DWORD> effect;
        bool moves;
    };
    // A list without an effect must be treated as a copy. Only effect 2 takes the sources away.
    const Case cases[] = {{L"plain", std::nullopt, false}, {L"copied", 5, false}, {L"cut", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(zrx::test::Narrow(c.stem));
        // Each case has names of its own, such as cut.txt and cutFolder, so no case meets a
        // conflict with what an earlier one pasted.
        const std::wstring file = std::wstring(c.stem) + L".txt", folder = std::wstring(c.stem) + L"Folder";
        ASSERT_TRUE(WriteFileBytes(m_source + file, "file of " + zrx::test::Narrow(c.stem)));
        ASSERT_TRUE(::CreateDirectoryW((m_source + folder).c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(m_source + folder + L"\\inner.txt", "inner"));
        ASSERT_NO_FATAL_FAILURE(Paste({m_source + file, m_source + folder + L"\\"}, c.effect));
        EXPECT_TRUE(HasContent(m_data + file, "file of " + zrx::test::Narrow(c.stem)));
        EXPECT_TRUE(HasContent(m_data + folder + L"\\inner.txt", "inner"));
        // The sources are looked at only once the dialog has gone, since a move may remove them
        // after the new content is already readable.
        EXPECT_TRUE(NoCopyDialog());
        EXPECT_EQ(FileExists(m_source + file), !c.moves);
        EXPECT_EQ(FileExists(m_source + folder), !c.moves);
    }
    EXPECT_EQ(Temporaries(m_data), Names{});
}

TEST_F(ClipboardE2E, PastingIntoTheSourceFolderOffersOnlyARenamedCopy)
{
    ASSERT_TRUE(WriteFileBytes(m_data + L"report.txt", "the report"));
    Start();
    ASSERT_NO_FATAL_FAILURE(Paste({m_data + L"report.txt"}, 5));
    HWND prompt = WaitForPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(WindowText(::GetDlgItem(prompt, kName)), L"report.txt");
    // The suggested name puts a number before the extension: report.txt becomes report(2).txt.
    EXPECT_EQ(WindowText(::GetDlgItem(prompt, kRenameLabel)), L"report(2).txt");
    EXPECT_EQ(::SendMessageW(::GetDlgItem(prompt, kRename), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Overwriting a file with itself makes no sense, so only the rename, already chosen, is left,
    // and OK accepts it.
    for (int id : {kNewTime, kOverWrite, kAllSame})
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(prompt, id))) << id;
    PressButton(prompt, IDOK);
    EXPECT_TRUE(HasContent(m_data + L"report(2).txt", "the report"));
    EXPECT_TRUE(NoCopyDialog());
    EXPECT_EQ(ReadFileBytes(m_data + L"report.txt"), "the report");
}

TEST_F(ClipboardE2E, OverWriteWithAllSameReplacesEveryConflictAndTheReportCountsThem)
{
    ASSERT_TRUE(::CreateDirectoryW(m_source.c_str(), nullptr));
    // Three files that exist on both sides with different content, so each would ask its own
    // question. The Fresh folder below has no counterpart and asks none.
    for (const wchar_t* name : {L"x1.txt", L"x2.txt", L"x3.txt"}) {
        ASSERT_TRUE(WriteFileBytes(m_source + name, "new " + zrx::test::Narrow(name)));
        ASSERT_TRUE(WriteFileBytes(m_data + name, "old"));
    }
    ASSERT_TRUE(::CreateDirectoryW((m_source + L"Fresh").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(m_source + L"Fresh\\f.txt", "fresh"));
    // The tests that wait for a report turn this setting on.
    Start({{L"SYSTEM", L"reportaftercopy", L"1"}});

    // The folder stands between the files, so the answer given at x1.txt has to last across it to
    // x2.txt and x3.txt.
    const Names pasted = {m_source + L"x1.txt", m_source + L"Fresh\\", m_source + L"x2.txt", m_source + L"x3.txt"};
    ASSERT_NO_FATAL_FAILURE(Paste(pasted, 5));
    HWND prompt = WaitForPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(WindowText(::GetDlgItem(prompt, kName)), L"x1.txt");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(prompt, kOverWrite)));
    ::SendMessageW(::GetDlgItem(prompt, kNewTime), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageW(::GetDlgItem(prompt, kOverWrite), BM_SETCHECK, BST_CHECKED, 0);
    // Setting the check marks by message does not notify the dialog, so the button is pressed as
    // well.
    PressButton(prompt, kOverWrite);
    // The program is held still while the picture is taken and must be resumed before the next
    // button, or it could not answer.
    m_zrx.Suspend();
    EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-paste-conflict"));
    m_zrx.Resume();
    // Gives the answer for x1.txt and for the conflicts still to come, so no second question is
    // waited for.
    PressButton(prompt, kAllSame);

    HWND report = WaitForReport();
    ASSERT_TRUE(report) << "no copy report";
    for (const wchar_t* name : {L"x1.txt", L"x2.txt", L"x3.txt"})
        EXPECT_EQ(ReadFileBytes(m_data + name), "new " + zrx::test::Narrow(name)) << zrx::test::Narrow(name);
    EXPECT_EQ(ReadFileBytes(m_data + L"Fresh\\f.txt"), "fresh");
    // One folder, Fresh, and four files: the three x files and f.txt. Of these f.txt is new and
    // three are overwritten. The trailing spaces are part of the text.
    EXPECT_EQ(WindowText(::GetDlgItem(report, kCounting)), L"Folder Count : 1    File Count : 4    ");
    EXPECT_EQ(WindowText(::GetDlgItem(report, kCreatedFolders)), L"1");
    EXPECT_EQ(WindowText(::GetDlgItem(report, kNewFiles)), L"1");
    EXPECT_EQ(WindowText(::GetDlgItem(report, kOverwritten)), L"3");
    PressButton(report, IDCANCEL);
    EXPECT_EQ(Temporaries(m_data), Names{});
}

TEST_F(ClipboardE2E, AbortAtAConflictKeepsTheFinishedFilesAndTheReportCountsThem)
{
    // Deterministic: the job waits at the second file's question when Abort comes.
    ASSERT_TRUE(::CreateDirectoryW(m_source.c_str(), nullptr));
    for (const wchar_t* name : {L"a1.txt", L"a2.txt", L"a3.txt"})
        ASSERT_TRUE(WriteFileBytes(m_source + name, "new " + zrx::test::Narrow(name)));
    ASSERT_TRUE(WriteFileBytes(m_data + L"a2.txt", "old"));
    Start({{L"SYSTEM", L"reportaftercopy", L"1"}});

    ASSERT_NO_FATAL_FAILURE(Paste({m_source + L"a1.txt", m_source + L"a2.txt", m_source + L"a3.txt"}, 5));
    HWND prompt = WaitForPrompt();
    ASSERT_TRUE(prompt);
    // a1.txt had no counterpart and is finished by now, so the first question is about a2.txt.
    EXPECT_EQ(WindowText(::GetDlgItem(prompt, kName)), L"a2.txt");
    PressButton(prompt, kAbort);
    HWND report = WaitForReport();
    ASSERT_TRUE(report) << "no copy report";
    // This line counts what was pasted, not what was done: 3 files, though only a1.txt was copied.
    // Without folders the folder part is left out.
    EXPECT_EQ(WindowText(::GetDlgItem(report, kCounting)), L"File Count : 3    ");
    EXPECT_EQ(WindowText(::GetDlgItem(report, kCreatedFolders)), L"0");
    EXPECT_EQ(WindowText(::GetDlgItem(report, kNewFiles)), L"1");
    EXPECT_EQ(WindowText(::GetDlgItem(report, kOverwritten)), L"0");
    PressButton(report, IDCANCEL);
    EXPECT_EQ(ReadFileBytes(m_data + L"a1.txt"), "new a1.txt");
    EXPECT_EQ(ReadFileBytes(m_data + L"a2.txt"), "old");
    EXPECT_FALSE(FileExists(m_data + L"a3.txt"));
    EXPECT_EQ(Temporaries(m_data), Names{});
}

TEST_F(ClipboardE2E, AbortWhileFilesAreCopiedStopsBetweenFiles)
{
    // Many small files give Abort many gaps to land in: 1500 of 4096 bytes, about 6 MB.
    constexpr int kFiles = 1500;
    const std::string content(4096, 'c');
    ASSERT_TRUE(::CreateDirectoryW(m_source.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((m_source + L"Many").c_str(), nullptr));
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(WriteFileBytes(m_source + L"Many\\f" + std::to_wstring(i) + L".bin", content));
    Start({{L"SYSTEM", L"reportaftercopy", L"1"}});

    ASSERT_NO_FATAL_FAILURE(Paste({m_source + L"Many\\"}, 5));
    // The job may be over before the dialog is seen, so a missing dialog is not a failure here.
    HWND dialog = m_session.WaitForDialog(L"ZRX - Copy", kProgress);
    if (dialog)
        PressButton(dialog, kAbort);
    EXPECT_TRUE(NoCopyDialog());

    int copied = 0;
    // How many files were copied depends on timing, so they are counted from the disk, and each
    // one present must be complete.
    for (int i = 0; i < kFiles; ++i) {
        const std::wstring name = L"Many\\f" + std::to_wstring(i) + L".bin";
        if (!FileExists(m_data + name))
            continue;
        ++copied;
        EXPECT_EQ(ReadFileBytes(m_data + name), content) << zrx::test::Narrow(name);  // whole or absent
    }
    // Checked before the skip below, so whole files and no leftovers are required even when the
    // job was not stopped.
    EXPECT_EQ(Temporaries(m_data), Names{});
    // With all 1500 files there, nothing shows that Abort stopped anything, so the rest is skipped
    // and not failed.
    if (!dialog || copied == kFiles)
        GTEST_SKIP() << "the job ended before Abort reached it";
    // The report counts what was done before the stop.
    HWND report = WaitForReport();
    ASSERT_TRUE(report);
    // The one folder is Many itself, made before its files. The number of new files must agree
    // with the count from the disk.
    EXPECT_EQ(WindowText(::GetDlgItem(report, kCreatedFolders)), L"1");
    EXPECT_EQ(WindowText(::GetDlgItem(report, kNewFiles)), std::to_wstring(copied));
    EXPECT_EQ(WindowText(::GetDlgItem(report, kOverwritten)), L"0");
    PressButton(report, IDCANCEL);
}

} // namespace
