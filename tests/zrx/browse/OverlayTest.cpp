/*
 * Checks how an overlay table is filled, drawn from, registered and freed, with a fake machine in
 * place of the shell. Load puts five standard records at 0 to 4 and packs the handlers that answer
 * behind them, up to 16 records in all. The filled count then bounds what IconToDraw hands out,
 * and the table owns its icons until Free. The last test loads from the real shell system, so it
 * can only check limits.
 */
#include <gtest/gtest.h>

#include "testkit/TestKit.h"
#include "zrx/browse/Overlay.h"

namespace {

using namespace zrx;

// Builds a 16 by 16 icon of one colour. An AND row is two bytes, so 16 rows use 32 of the 64;
// their zero bits and the alpha of 255 make every pixel opaque.
UniqueIcon MakeIcon(COLORREF color)
{
    BYTE andMask[32 * 2] = {};
    BYTE xorMask[16 * 16 * 4];
    for (int i = 0; i < 16 * 16; ++i) {
        xorMask[i * 4 + 0] = GetBValue(color);
        xorMask[i * 4 + 1] = GetGValue(color);
        xorMask[i * 4 + 2] = GetRValue(color);
        xorMask[i * 4 + 3] = 255;
    }
    return UniqueIcon(::CreateIcon(nullptr, 16, 16, 1, 32, andMask, xorMask));
}

// A machine with `count` registered handlers; those named in `dead` cannot be created.
class FakeOverlays final : public OverlaySystem {
public:
    int handlers = 0;
    std::vector<std::wstring> dead;
    bool shareIcon = true;
    int queried = 0;

    UniqueIcon StandardOverlayIcon(int which) override
    {
        return which == 1 && shareIcon ? MakeIcon(RGB(0, 0, 200)) : UniqueIcon();
    }
    std::vector<Handler> RegisteredHandlers() override
    {
        std::vector<Handler> out;
        for (int i = 0; i < handlers; ++i)
            out.push_back({L"handler" + std::to_wstring(i), L"{clsid-" + std::to_wstring(i) + L"}"});
        return out;
    }
    std::wstring Description(const std::wstring& classId) override { return L"about " + classId; }
    std::wstring ServerPath(const std::wstring&) override { return L"C:\\x.dll"; }
    bool QueryHandler(const std::wstring& classId, HandlerInfo& info) override
    {
        // Counted before the dead check, so handlers that fail to answer count too.
        ++queried;
        for (const std::wstring& d : dead)
            if (classId == d)
                return false;
        info.iconFile = L"C:\\icons.dll";
        info.iconIndex = 7;
        info.priority = 3;
        return true;
    }
    UniqueIcon ExtractSmallIcon(const std::wstring&, int) override { return MakeIcon(RGB(200, 0, 0)); }
};

TEST(OverlayTable, FillsStandardRecordsThenHandlers)
{
    FakeOverlays system;
    system.handlers = 2;
    OverlayTable table;
    EXPECT_EQ(table.Load(system), 7);
    EXPECT_EQ(table.Record(1).name, L"Share");
    EXPECT_EQ(table.Record(4).name, L"Default");
    EXPECT_TRUE(table.Record(1).smallIcon);
    EXPECT_FALSE(table.Record(2).smallIcon);
    EXPECT_EQ(table.Record(5).name, L"handler0");
    EXPECT_EQ(table.Record(6).classId, L"{clsid-1}");
    EXPECT_EQ(table.Record(6).description, L"about {clsid-1}");
    EXPECT_EQ(table.Record(6).priority, 3);
    EXPECT_TRUE(table.Record(6).smallIcon);
}

TEST(OverlayTable, KeepsOnlyTheFirstElevenHandlers)
{
    FakeOverlays system;
    system.handlers = 14;
    OverlayTable table;
    EXPECT_EQ(table.Load(system), 16);
    EXPECT_EQ(table.Record(15).name, L"handler10");
    // 14 handlers are registered, but 5 + 11 fills the table, so the last three are not even
    // queried.
    EXPECT_EQ(system.queried, 11);
}

TEST(OverlayTable, SkipsHandlersThatDoNotAnswer)
{
    FakeOverlays system;
    system.handlers = 3;
    system.dead = {L"{clsid-0}"};
    OverlayTable table;
    // Three handlers with one dead give 5 + 2 = 7, and the others close the gap: handler1 takes
    // record 5.
    EXPECT_EQ(table.Load(system), 7);
    EXPECT_EQ(table.Record(5).name, L"handler1");
    EXPECT_EQ(table.Record(6).name, L"handler2");
}

TEST(OverlayTable, DrawsOnlyHandlerOverlaysBelowTheFilledCount)
{
    FakeOverlays system;
    system.handlers = 2;  // filled 7
    OverlayTable table;
    table.Load(system);
    // 0 to 4 are the standard records, 7 is the first index past the filled count, and 16 lies
    // past the last record.
    for (int index : {0, 1, 2, 3, 4, 7, 8, 15, 16, -1})
        EXPECT_EQ(table.IconToDraw(index), nullptr) << index;
    EXPECT_EQ(table.IconToDraw(5), table.Record(5).smallIcon.get());
    EXPECT_NE(table.IconToDraw(6), nullptr);
}

TEST(OverlayTable, RegistersItsIconsAsOverlayImages)
{
    FakeOverlays system;
    system.handlers = 2;
    OverlayTable table;
    table.Load(system);
    UniqueImageList list(::ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 32));
    ::ImageList_Add(list.get(), nullptr, nullptr);
    int before = ::ImageList_GetImageCount(list.get());
    // Only records with an icon add an image, and the fake supplies a standard icon for 1 alone,
    // so 1 + 2 = 3.
    EXPECT_EQ(table.RegisterOverlayImages(list.get()), 3);  // Share and the two handlers
    EXPECT_EQ(::ImageList_GetImageCount(list.get()), before + 3);
    // The raw handle is copied before Free, so that it can be probed once the table has let go of
    // the icon.
    HICON share = table.Record(1).smallIcon.get();
    table.Free();
    EXPECT_EQ(table.Filled(), 0);
    ICONINFO info{};
    EXPECT_FALSE(::GetIconInfo(share, &info));  // destroyed with the table
}

TEST(OverlayTable, RealSystemLoadsWithoutHandlers)
{
    // Declared first, so it is destroyed last, after the shell system and the table.
    ComScope com;
    OverlayTable table;
    std::unique_ptr<OverlaySystem> system = MakeShellOverlaySystem();
    int filled = table.Load(*system);
    EXPECT_GE(filled, 5);
    EXPECT_LE(filled, 16);
    table.Free();
}

} // namespace
