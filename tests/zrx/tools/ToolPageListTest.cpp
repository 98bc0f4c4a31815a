// The "Use Tools" list of the Tool page: add, remove, up, down, and what a reload keeps.
#include "zrx/tools/ToolPageList.h"

#include <gtest/gtest.h>

#include "testkit/TestKit.h"

namespace zrx {
namespace {

using Folders = std::vector<std::wstring>;

TEST(ToolUseList, EditsAnswerTheRowToSelect)
{
    enum class Op { Add, Remove, Up, Down };
    // folder is used by Add alone and index by the other three. select is the row the list answers
    // with, where -1 means that nothing is left to select or that the edit was refused.
    struct Case {
        Folders start;
        Op op;
        int index;
        const wchar_t* folder;
        Folders after;
        int select;
    };
    // Remove answers with the row that moved into the gap, or the new last row: taking 1 out of
    // three gives 1, taking 2 gives 1, and taking the sole row gives -1. Refused edits leave the
    // list as it was.
    const Case cases[] = {
        {{}, Op::Add, -1, L"A", {L"A"}, 0},
        {{L"A", L"B"}, Op::Add, -1, L"C", {L"A", L"B", L"C"}, 2},
        {{L"A", L"B"}, Op::Add, -1, L"b", {L"A", L"B"}, -1},  // placed once, letter case aside
        {{L"A", L"B", L"C"}, Op::Remove, 1, nullptr, {L"A", L"C"}, 1},
        {{L"A", L"B", L"C"}, Op::Remove, 2, nullptr, {L"A", L"B"}, 1},
        {{L"A"}, Op::Remove, 0, nullptr, {}, -1},
        {{L"A"}, Op::Remove, 1, nullptr, {L"A"}, -1},
        {{L"A", L"B", L"C"}, Op::Up, 2, nullptr, {L"A", L"C", L"B"}, 1},
        {{L"A", L"B", L"C"}, Op::Up, 0, nullptr, {L"A", L"B", L"C"}, -1},
        {{L"A", L"B", L"C"}, Op::Down, 0, nullptr, {L"B", L"A", L"C"}, 1},
        {{L"A", L"B", L"C"}, Op::Down, 2, nullptr, {L"A", L"B", L"C"}, -1},
        {{L"A", L"B", L"C"}, Op::Down, -1, nullptr, {L"A", L"B", L"C"}, -1},
    };
    for (const Case& c : cases) {
        ToolUseList list(c.start);
        // No case expects -2, so an operation that the switch misses would fail the check.
        int select = -2;
        switch (c.op) {
        case Op::Add: select = list.Add(c.folder); break;
        case Op::Remove: select = list.Remove(c.index); break;
        case Op::Up: select = list.MoveUp(c.index); break;
        case Op::Down: select = list.MoveDown(c.index); break;
        }
        EXPECT_EQ(list.Folders(), c.after) << int(c.op) << " " << c.index;
        EXPECT_EQ(select, c.select) << int(c.op) << " " << c.index;
    }
}

TEST(ToolUseList, TheBarTakesTenTools)
{
    ToolUseList list;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(list.Add(L"T" + std::to_wstring(i)), i);
    // CanAdd and Add must agree at the limit, since a tool offered for adding would otherwise be
    // refused.
    EXPECT_FALSE(list.CanAdd(L"T10"));
    EXPECT_EQ(list.Add(L"T10"), -1);
    EXPECT_EQ(list.Count(), 10);
}

// Records keep the order of the arguments; a command id of 0 means not placed.
ToolTable TableOf(std::initializer_list<std::pair<const wchar_t*, UINT>> tools)
{
    ToolTable table;
    for (auto [folder, command] : tools) {
        ToolRecord& record = table.records[size_t(table.count++)];
        record.folderName = folder;
        record.commandId = command;
    }
    return table;
}

TEST(ToolUseList, PlacedToolsComeInBarOrderAndAReloadDropsTheGoneOnes)
{
    ToolTable table = TableOf({{L"Text", 9002}, {L"Binary", 0}, {L"Picture", 9000}, {L"Sound", 9001}});
    // The command ids 9000, 9001 and 9002 decide the order, and Binary with 0 is left out.
    EXPECT_EQ(PlacedToolFolders(table), (Folders{L"Picture", L"Sound", L"Text"}));
    EXPECT_EQ(FindToolRecord(table, L"SOUND"), 3);
    EXPECT_EQ(FindToolRecord(table, L"Gone"), -1);

    ToolUseList list(Folders{L"Text", L"Deleted", L"binary", L"Picture"});
    list.KeepRegistered(table);
    // A tool stays because its folder is in the table, whatever its command id: Binary has 0 and
    // is kept. Order and spelling remain those of the list, hence "binary".
    EXPECT_EQ(list.Folders(), (Folders{L"Text", L"binary", L"Picture"}));
}

} // namespace
} // namespace zrx
