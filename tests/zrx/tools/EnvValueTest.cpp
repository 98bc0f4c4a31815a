/*
 * Checks the rows that the Env Value dialog shows: one function splits an environment block into
 * rows, the other makes a row for each program variable from the shared table. The second test
 * empties the value it has set there.
 */
#include "zrx/tools/EnvValueDialog.h"

#include <gtest/gtest.h>

#include "zrx/tools/CommandVariables.h"

namespace zrx {
namespace {

TEST(EnvValueTest, EnvironmentRowsLeaveOutHiddenAndUnderscoreEntries)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the nulls inside the literal; a plain pointer would end at the first
    // one.
    std::wstring_view block = L"=C:=C:\\\0PATH=C:\\Windows\0_=x.exe\0A=1=2\0EMPTY=\0\0"sv;
    std::vector<VariableRow> rows = EnvironmentRows(block);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, L"%PATH%");
    EXPECT_EQ(rows[0].value, L"C:\\Windows");
    EXPECT_EQ(rows[1].name, L"%A%");
    EXPECT_EQ(rows[1].value, L"1=2");  // the first '=' ends the name
    EXPECT_EQ(rows[2].name, L"%EMPTY%");
    EXPECT_EQ(rows[2].value, L"");
    // The second argument caps the number of rows, so two of the three are returned.
    EXPECT_EQ(EnvironmentRows(block, 2).size(), 2u);
    EXPECT_TRUE(EnvironmentRows(L"\0\0"sv).empty());
}

TEST(EnvValueTest, ProgramRowsNameEachVariableWithDoubledPercentSigns)
{
    SetCommandVariable(kVarExeDir, L"C:\\Prog\\");
    // The callback supplies a description for a bare name without percent signs.
    std::vector<VariableRow> rows =
        ProgramVariableRows([](const wchar_t* name) { return std::wstring(name) == L"EXEDIR" ? L"Program" : L""; });
    ASSERT_EQ(rows.size(), static_cast<size_t>(kCommandVariableCount));
    EXPECT_EQ(rows[0].name, L"%%OS%%");
    EXPECT_EQ(rows[kVarExeDir].name, L"%%EXEDIR%%");
    EXPECT_EQ(rows[kVarExeDir].value, L"C:\\Prog\\");
    EXPECT_EQ(rows[kVarExeDir].description, L"Program");
    EXPECT_EQ(rows[kVarUserAll].name, L"%%USERALL%%");
    SetCommandVariable(kVarExeDir, L"");
}

} // namespace
} // namespace zrx
