/*
 * Checks which menu commands are enabled for an entry and a focus, and how view commands flip bits
 * in the view settings. ComputeCommandStates takes the attributes of the current entry, or nothing
 * if there is none, and a CommandContext; States turns its list into a map for lookup by id.
 * ApplyViewToggle changes a ViewValues in place, and ViewMenuChecks works out the check marks from
 * such a value.
 */
#include "zrx/core/CommandIds.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/ViewToggles.h"

#include <gtest/gtest.h>

#include <map>

namespace zrx {
namespace {

// A repeated id would overwrite its earlier state here without a sign, which is why the coverage
// test also counts the list itself.
std::map<UINT, bool> States(std::optional<DWORD> entry, const CommandContext& context)
{
    std::map<UINT, bool> map;
    for (const CommandState& s : ComputeCommandStates(entry, context))
        map[s.id] = s.enabled;
    return map;
}

constexpr DWORD kFile = FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;

TEST(CommandStatesTest, Table)
{
    // The values go by position: tree focus, list focus, number selected in the list, at the root,
    // and a last flag that is false just in the case of the unlistable folder.
    CommandContext list{false, true, 1, false, true};
    CommandContext tree{true, false, 0, false, true};
    CommandContext treeAtRoot{true, false, 0, true, true};
    CommandContext listMany{false, true, 3, false, true};
    // A row names just the commands it cares about. The optional entry keeps "no entry" apart from
    // attributes of 0: the first disables IDM_DELETE, the second enables it.
    const struct {
        const char* name;
        std::optional<DWORD> entry;
        CommandContext context;
        std::map<UINT, bool> expected;
    } cases[] = {
        {"file in the list", kFile, list,
         {{IDM_NEW_FOLDER, true}, {IDM_PARENT_FOLDER, true}, {IDM_CHILD_FOLDER, false}, {IDM_DELETE, true},
          {IDM_COPY, true}, {IDM_SELECT_ALL, true}, {IDM_FILE_EXECUTE, true}, {IDM_FILE_PROPERTY, true}}},
        {"folder in the list", kFolder, list,
         {{IDM_CHILD_FOLDER, true}, {IDM_FILE_EXECUTE, false}, {IDM_FILE_PROPERTY, true}}},
        {"three selected", kFile, listMany, {{IDM_FILE_EXECUTE, false}, {IDM_FILE_PROPERTY, false}, {IDM_DELETE, true}}},
        {"locked folder node", kFolder | ATTR_LOCKED, tree,
         {{IDM_NEW_FOLDER, false}, {IDM_DELETE_FOLDER, false}, {IDM_SELECT_ALL, false}, {IDM_FILE_FIND, false},
          {IDM_SIZE_VIEW, false}, {IDM_FILE_PROPERTY, true}, {IDM_CHILD_FOLDER, false}}},
        {"root node", kFolder | ATTR_ROOT, treeAtRoot,
         {{IDM_PARENT_FOLDER, false}, {IDM_DELETE_FOLDER, false}, {IDM_RENAME, false}, {IDM_NEW_FOLDER, true}}},
        {"none", std::nullopt, list,
         {{IDM_DELETE, false}, {IDM_CUT, false}, {IDM_ATTRIBUTE, false}, {IDM_FILE_EXECUTE, false},
          {IDM_FILE_PROPERTY, false}, {IDM_CHILD_FOLDER, false}, {IDM_NEW_FOLDER, true}, {IDM_SELECT_REVERSE, true}}},
        {"zero is a plain unlocked file", 0u, list, {{IDM_DELETE, true}, {IDM_FILE_EXECUTE, true}}},
        {"unlistable folder, tree focus", kFolder, CommandContext{true, false, 0, false, false},
         {{IDM_FILE_PROPERTY, false}, {IDM_DELETE_FOLDER, true}}},
    };
    for (const auto& c : cases) {
        auto states = States(c.entry, c.context);
        // at() throws for an id that is not in the map, so a command without a state fails the
        // test instead of passing as disabled.
        for (const auto& [id, enabled] : c.expected)
            EXPECT_EQ(states.at(id), enabled) << c.name << " id " << id;
    }
}

TEST(CommandStatesTest, TableCoversEveryListedCommandOnce)
{
    auto states = ComputeCommandStates(std::nullopt, {});
    // Fifteen list entries and fifteen different ids in the map together show that no command
    // occurs twice.
    EXPECT_EQ(states.size(), 15u);
    EXPECT_EQ(States(std::nullopt, {}).size(), 15u);
}

TEST(ViewTogglesTest, BitsAndChecks)
{
    // Each row gives the bit a command sets when both values start at 0; a command touches one of
    // the two values and leaves the other at 0.
    const struct { UINT id; uint32_t item, type; } cases[] = {
        {IDM_VIEW_EXTENSION, 1, 0}, {IDM_VIEW_SIZE, 2, 0},     {IDM_VIEW_DATE, 4, 0},
        {IDM_VIEW_TIME, 8, 0},      {IDM_VIEW_ATTRIBUTE, 16, 0}, {IDM_VIEW_LOCKED, 0, 0x20000000},
        {IDM_VIEW_SYSTEM, 0, 4},    {IDM_VIEW_HIDDEN, 0, 2},
    };
    for (const auto& c : cases) {
        ViewValues values{0, 0};
        ASSERT_TRUE(ApplyViewToggle(c.id, values));
        EXPECT_EQ(values.viewitem, c.item) << c.id;
        EXPECT_EQ(values.viewtype, c.type) << c.id;
        // The same command again must clear its bit: for IDM_VIEW_SYSTEM, viewtype goes from 0 to
        // 4 and back to 0.
        ApplyViewToggle(c.id, values);
        EXPECT_EQ(values.viewitem | values.viewtype, 0u) << c.id;
    }
    ViewValues values;
    EXPECT_FALSE(ApplyViewToggle(IDM_SORT_FIRST, values));
    // 15 is 1 + 2 + 4 + 8, so the time column is checked while the attribute column, bit 16, is
    // not. 0x20000006 holds the locked, system and hidden bits, so the last entry is checked too.
    auto checks = ViewMenuChecks(ViewValues{15, 0x20000006});
    ASSERT_EQ(checks.size(), 8u);
    EXPECT_EQ(checks[3], (MenuCheck{IDM_VIEW_TIME, true}));
    EXPECT_EQ(checks[4], (MenuCheck{IDM_VIEW_ATTRIBUTE, false}));
    EXPECT_EQ(checks[7], (MenuCheck{IDM_VIEW_HIDDEN, true}));
}

} // namespace
} // namespace zrx
