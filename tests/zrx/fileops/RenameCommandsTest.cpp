/*
 * Runs states of the list and the tree through PickNewFolderParent and compares the folder in
 * which a new one would be made.
 */
#include "zrx/fileops/RenameCommands.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(RenameCommandsTest, NewFolderStartsInTheSelectedFolderOrTheShownOne)
{
    const std::optional<std::wstring> none;
    // The focused list's cursor folder comes first, then the listed folder, then the tree's. A
    // locked choice gives no parent at all and does not fall through to the next. Paths come back
    // with a closing backslash even when given without, as D:\Tree shows.
    struct Case {
        const char* what;
        NewFolderSources sources;
        std::optional<std::wstring> parent;
    } cases[] = {
        {"a folder at the list's cursor", {true, L"C:\\Work\\", NameEntry{L"Sub", true}, false, L"C:\\Work\\", false},
         L"C:\\Work\\Sub\\"},
        {"the list without the focus", {false, L"C:\\Work", NameEntry{L"Sub", true}, false, L"C:\\Work\\", false},
         L"C:\\Work\\"},
        {"a file at the cursor", {true, L"C:\\Work\\", NameEntry{L"a.txt", false}, false, L"", false}, L"C:\\Work\\"},
        {"the parent entry", {true, L"C:\\Work\\", NameEntry{L"..", true}, false, L"", false}, L"C:\\Work\\"},
        {"a locked folder at the cursor", {true, L"C:\\Work\\", NameEntry{L"Sub", true}, true, L"", false}, none},
        {"nothing listed: the tree's folder", {true, L"", std::nullopt, false, L"D:\\Tree", false}, L"D:\\Tree\\"},
        {"a locked tree folder", {false, L"", std::nullopt, false, L"D:\\Tree\\", true}, none},
        {"no folder at all", {false, L"", std::nullopt, false, L"", false}, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickNewFolderParent(c.sources), c.parent) << c.what;
}

} // namespace
} // namespace zrx
