/*
 * Tests the work done for the file list in idle time: looking up icons, overlays and type names,
 * and scrolling while something is dragged near an edge. Fake icon sources record the paths they
 * are asked for, so the tests can also prove that a lookup did not happen. An idle pass is set on
 * a list, stepped until it answers false, and its results are then taken and applied to the
 * entries.
 */
#include "zrx/browse/FileIdle.h"

#include "support/FileEntryFixtures.h"
#include "testkit/TestKit.h"
#include "zrx/browse/FilePane.h"
#include "zrx/core/CommandStates.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// One list of asked paths per source. The counts keep growing while several sources share one
// object.
struct Calls {
    std::vector<std::wstring> byType, own, overlay;
};

// The sources hold a reference to calls, which must therefore outlive them. The fixed answers 100,
// 200 and 6 reveal which source a result came from.
IconSources Fake(Calls& calls, bool handlers)
{
    IconSources sources;
    sources.byType = [&calls](const std::wstring& path, DWORD, int& icon, std::wstring& type) {
        calls.byType.push_back(path);
        icon = 100;
        type = L"Text Document";
        return true;
    };
    sources.ownIcon = [&calls](const std::wstring& path) {
        calls.own.push_back(path);
        return 200;
    };
    sources.overlay = [&calls](const std::wstring& path, DWORD) {
        calls.overlay.push_back(path);
        return 6;
    };
    sources.overlayHandlers = [handlers] { return handlers; };
    sources.cutMarked = [](const std::wstring& path) { return path.ends_with(L"cut.txt"); };
    sources.folderImage = [](const std::wstring& path, bool locked) { return locked ? 27 : 26; };
    return sources;
}

TEST(FileIdleTest, IconsByTypeOwnIconsOnlyForTheirKindsAndOverlaysOnlyWithHandlers)
{
    Calls calls;
    IconSources none = Fake(calls, false);
    IconResult text = RefreshEntryIcon(L"C:\\d\\", L"a.txt", FILE_ATTRIBUTE_ARCHIVE, 3, {true, true}, none);
    EXPECT_EQ(text.arrayIndex, 3);
    EXPECT_EQ(text.image, kImageFile);
    EXPECT_EQ(text.ownIcon, 100);  // the type's icon from the cache
    EXPECT_EQ(text.typeName, L"Text Document");
    EXPECT_EQ(text.overlay, 0);
    EXPECT_TRUE(calls.own.empty());
    EXPECT_TRUE(calls.overlay.empty());  // no handler registered: not asked

    // The upper-case extension still counts as a program, and its own icon 200 takes the place of
    // the type's 100. The source receives the path in its long form, with the prefix.
    IconResult program = RefreshEntryIcon(L"C:\\d\\", L"Tool.EXE", 0, 4, {true, true}, none);
    EXPECT_EQ(program.ownIcon, 200);
    ASSERT_EQ(calls.own.size(), 1u);
    EXPECT_EQ(calls.own[0], L"\\\\?\\C:\\d\\Tool.EXE");

    // These sources write to the same calls object. The overlay count therefore reaches 1 here and
    // must stay at 1 after the next lookup, which has overlays switched off.
    IconSources handlers = Fake(calls, true);
    IconResult overlaid = RefreshEntryIcon(L"C:\\d\\", L"cut.txt", 0, 5, {true, true}, handlers);
    EXPECT_EQ(overlaid.overlay, 6);
    EXPECT_TRUE(overlaid.cutMark);
    IconResult switchedOff = RefreshEntryIcon(L"C:\\d\\", L"a.txt", 0, 5, {true, false}, handlers);
    EXPECT_EQ(switchedOff.overlay, 0);
    EXPECT_EQ(calls.overlay.size(), 1u);

    // Without `fileicon` the picture stays the plain file image.
    IconResult plain = RefreshEntryIcon(L"C:\\d\\", L"Tool.exe", 0, 6, {false, true}, none);
    EXPECT_EQ(plain.ownIcon, -1);
    EXPECT_EQ(plain.image, kImageFile);
    EXPECT_EQ(calls.own.size(), 1u);

    // Folders get their picture from folderImage and have no own icon, which -1 stands for.
    IconResult folder = RefreshEntryIcon(L"C:\\d\\", L"shared", FILE_ATTRIBUTE_DIRECTORY, 7, {true, true}, none);
    EXPECT_EQ(folder.image, 26);
    EXPECT_EQ(folder.ownIcon, -1);
    IconResult locked =
        RefreshEntryIcon(L"C:\\d\\", L"locked", FILE_ATTRIBUTE_DIRECTORY | ATTR_LOCKED, 8, {true, true}, none);
    EXPECT_EQ(locked.image, 27);

    for (const wchar_t* name : {L"x.exe", L"x.ico", L"x.lnk", L"X.LNK", L"x.cur"})
        EXPECT_TRUE(HasOwnIcon(name)) << test::Narrow(name);
    // The last extension decides, and a bare "exe" without a dot is not one.
    for (const wchar_t* name : {L"x.txt", L"exe", L"x.exe.txt", L"x"})
        EXPECT_FALSE(HasOwnIcon(name)) << test::Narrow(name);
}

TEST(FileIdleTest, ThePassVisitsEachUncheckedEntryOnceAndEnds)
{
    FileList list;
    list.Build(test::ScanOf({{L"a.txt"}, {L"b.txt"}, {L"c.txt"}}));
    // An entry already checked is still stepped over but not looked up: three steps, yet only
    // a.txt and c.txt reach byType.
    list.At(1)->attributes |= ATTR_CHECKED;
    Calls calls;
    // The pass uses these shared sources, which refer to the local calls object. They have to be
    // reset before the test ends.
    FileIconSources() = Fake(calls, false);
    FileIdlePass pass;
    EXPECT_FALSE(pass.HasWork());
    pass.Set(list, L"C:\\d\\");
    EXPECT_TRUE(pass.HasWork());
    int steps = 0;
    while (pass.Step(list, {true, true}))
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(pass.HasWork());
    EXPECT_EQ(calls.byType, (std::vector<std::wstring>{L"C:\\d\\a.txt", L"C:\\d\\c.txt"}));
    std::vector<IconResult> results = pass.TakeResults();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].fullName, L"c.txt");
    // Taking the results empties them, so none is applied twice.
    EXPECT_TRUE(pass.TakeResults().empty());

    // Applying marks the entry checked and tells whether it looks different.
    FileEntry& c = *list.At(2);
    EXPECT_TRUE(ApplyIconResult(c, results[1]));
    EXPECT_TRUE(c.attributes & ATTR_CHECKED);
    EXPECT_EQ(c.typeName, L"Text Document");
    // The same result again changes nothing, so no repaint is called for.
    EXPECT_FALSE(ApplyIconResult(c, results[1]));

    pass.Set(list, L"C:\\d\\");
    pass.Cancel();
    EXPECT_FALSE(pass.Step(list, {true, true}));
    FileList empty;
    pass.Set(empty, L"C:\\d\\");
    EXPECT_FALSE(pass.HasWork());
    ResetFileIconSources();
}

TEST(FileIdleTest, AutoScrollWhileDraggingNearAnEdge)
{
    // The accumulator carries the waiting time from call to call. At 500 ms one column is due and
    // 500 is taken off: 400 + 150 = 550 leaves 50. In the last step 100 + 1000 = 1100 would pay
    // for two columns, but one is scrolled and 600 stays.
    struct Step {
        uint64_t elapsed;
        int x;
        int direction;
        uint64_t accumulator;
    } steps[] = {
        {100, 5, 0, 100},    // left margin, not yet 500 ms
        {300, 5, 0, 400},
        {150, 5, -1, 50},    // 550: one column left, 50 carried over
        {100, 200, 0, 0},    // outside the margins: back to 0
        {600, 390, 1, 100},  // right margin
        {1000, 399, 1, 600}, // one column per turn; the rest carries over
    };
    uint64_t accumulator = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(AutoScrollStep(accumulator, s.elapsed, s.x, 400, 16, 500), s.direction) << s.x;
        EXPECT_EQ(accumulator, s.accumulator);
    }
    accumulator = 0;
    EXPECT_EQ(AutoScrollStep(accumulator, 10000, 0, 400, 16, 0), 0);  // switched off
    // A negative height counts as points: 12 * 96 / 72 = 16 pixels, and 24 at 144 dpi. A positive
    // one is taken as pixels.
    EXPECT_EQ(ScrollMarginFor(-12, 96), 16);
    EXPECT_EQ(ScrollMarginFor(-12, 144), 24);
    EXPECT_EQ(ScrollMarginFor(20, 96), 20);
}

} // namespace
} // namespace zrx
