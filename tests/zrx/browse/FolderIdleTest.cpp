#include "zrx/browse/FolderIdle.h"

#include "zrx/browse/FolderDragHover.h"
#include "zrx/core/CommandStates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zrx {
namespace {

FolderNode& Add(FolderNode& parent, const wchar_t* name)
{
    FindRecord r;
    r.name = name;
    r.attributes = FILE_ATTRIBUTE_DIRECTORY;
    return AppendFolderNode(parent, r, false, false);
}

// root: a (a1, a2 (a21)), b, c (c1)
struct Model {
    FolderNode root;
    Model()
    {
        FolderNode& a = Add(root, L"a");
        Add(a, L"a1");
        Add(Add(a, L"a2"), L"a21");
        Add(root, L"b");
        Add(Add(root, L"c"), L"c1");
    }
};

std::vector<std::wstring> Walk(FolderIdleCursor cursor)
{
    std::vector<std::wstring> paths;
    while (cursor.current) {
        paths.push_back(cursor.path);
        AdvanceIdleCursor(cursor);
    }
    return paths;
}

TEST(FolderIdleTest, TheWalkVisitsTheSubtreeInPreOrderWithPaths)
{
    Model m;
    EXPECT_EQ(Walk({&m.root, &m.root, L"R:\\"}),
              (std::vector<std::wstring>{L"R:\\", L"R:\\a\\", L"R:\\a\\a1\\", L"R:\\a\\a2\\", L"R:\\a\\a2\\a21\\",
                                         L"R:\\b\\", L"R:\\c\\", L"R:\\c\\c1\\"}));
    // Below a start node it never climbs to the start's siblings.
    FolderNode* a = m.root.children[0].node.get();
    EXPECT_EQ(Walk({a, a->children[0].node.get(), L"R:\\a\\a1\\"}),
              (std::vector<std::wstring>{L"R:\\a\\a1\\", L"R:\\a\\a2\\", L"R:\\a\\a2\\a21\\"}));
    FolderNode* b = m.root.children[1].node.get();
    EXPECT_EQ(Walk({b, b, L"R:\\b\\"}), (std::vector<std::wstring>{L"R:\\b\\"}));
}

TEST(FolderIdleTest, AStepRefreshesPicturesOverlaysAndCutMarksOnce)
{
    Model m;
    FolderNode* a = m.root.children[0].node.get();
    FolderNode* b = m.root.children[1].node.get();
    b->attributes |= ATTR_LOCKED;
    m.root.attributes |= ATTR_ROOT;
    m.root.image = 8;
    int overlayQuestions = 0;
    FolderIdleServices services;
    services.isShared = [](const std::wstring& p) { return p == L"R:\\a\\"; };
    services.overlaysEnabled = [] { return true; };
    services.overlayIndex = [&](const std::wstring& p) {
        ++overlayQuestions;
        return p == L"R:\\c\\" ? 7 : 0;
    };
    services.cutMark = [](const std::wstring& p) -> std::optional<bool> { return p == L"R:\\a\\a1\\"; };
    FolderIdleCursor cursor{&m.root, &m.root, L"R:\\"};
    int steps = 0;
    while (FolderIdleStepHere(cursor, 0, services, nullptr))
        ++steps;
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(m.root.image, 8);  // the root item keeps the root's picture
    EXPECT_EQ(a->image, kImageSharedFolder);
    EXPECT_EQ(b->image, kImageLockedFolder);
    EXPECT_EQ(m.root.children[2].node->overlay, 7);
    EXPECT_TRUE(a->children[0].node->cutMark);
    EXPECT_FALSE(a->cutMark);
    EXPECT_TRUE(a->attributes & ATTR_CHECKED);
    EXPECT_EQ(overlayQuestions, 8);

    // Checked nodes are passed over by the next walk.
    cursor = {&m.root, &m.root, L"R:\\"};
    while (FolderIdleStepHere(cursor, 0, services, nullptr)) {
    }
    EXPECT_EQ(overlayQuestions, 8);

    // Overlays off: none asked; the folder selector's view has no cut marks.
    FolderFacts facts = ComputeFolderFacts(L"R:\\c\\", false, 1, [&] {
        FolderIdleServices s = services;
        s.overlaysEnabled = [] { return false; };
        return s;
    }());
    EXPECT_EQ(facts.overlay, 0);
    EXPECT_FALSE(facts.cut.has_value());
    EXPECT_EQ(overlayQuestions, 8);
}

TEST(FolderIdleTest, DragHoverScrollsAndOpensOnTheLoopClock)
{
    int a = 1, b = 2;
    DragHover hover;
    DragHoverInput in;
    in.elapsed = 100;
    // Resting in the bottom margin: one line every 500 ms.
    in.edge = 1;
    int lines = 0;
    for (int turn = 0; turn < 12; ++turn)
        lines += hover.Turn(in).scrollLines;
    EXPECT_EQ(lines, 2);
    in.edge = -1;
    EXPECT_EQ(hover.Turn(in).scrollLines, 0);  // 200 + 100 carried over
    in.autoScroll = 0;
    for (int turn = 0; turn < 20; ++turn)
        EXPECT_EQ(hover.Turn(in).scrollLines, 0);

    // Resting over a closed folder for autofolderopen opens it, once the countdown has run out.
    hover.Reset();
    in = DragHoverInput{};
    in.elapsed = 100;
    in.hotItem = &a;
    const void* opened = nullptr;
    int turns = 0;
    while (!opened && turns < 100) {
        opened = hover.Turn(in).expand;
        ++turns;
    }
    EXPECT_EQ(opened, &a);
    EXPECT_EQ(turns, 12);  // remembered, ten steps of 100, then the open
    // Another folder starts over; an open one is left alone.
    in.hotItem = &b;
    in.hotExpanded = true;
    for (int turn = 0; turn < 30; ++turn)
        EXPECT_EQ(hover.Turn(in).expand, nullptr);
    in.autoOpen = 0;
    in.hotExpanded = false;
    for (int turn = 0; turn < 30; ++turn)
        EXPECT_EQ(hover.Turn(in).expand, nullptr);

    EXPECT_EQ(DragScrollMargin(-12, 96), 16);
    EXPECT_EQ(DragScrollMargin(20, 96), 20);
}

} // namespace
} // namespace zrx
