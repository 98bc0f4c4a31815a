/*
 * Feeds literal command lines to ParseCommandLine and compares the records it fills with expected
 * pairs of key and value. An option such as /k=v1 is stored under its key and a bare word under
 * "@", in the order of the line. A record over a length limit is dropped whole, and parsing goes
 * on with the next token. FindCommandLineArg is then tried on tables made by the same parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zrx/core/CommandLine.h"

namespace {

using Records = std::vector<std::pair<std::wstring, std::wstring>>;

Records Stored(const zrx::CommandLineTable& table)
{
    Records out;
    for (const auto& arg : table) {
        // A filled record has valid set to 1. The first other value ends the list, so records
        // behind a gap would not be seen.
        if (arg.valid != 1)
            break;
        out.emplace_back(arg.key, arg.value);
    }
    return out;
}

struct ParseCase {
    const char* name;
    std::wstring line;
    Records expected;
};

TEST(ParseCommandLine, Table)
{
    // The lengths lie on both sides of each limit: a key of 31 characters is kept and one of 32
    // dropped, a value of 261 is kept and one of 262 dropped.
    const std::wstring longName(32, L'n');
    const std::wstring name31(31, L'n');
    const std::wstring longValue(262, L'v');
    const std::wstring value261(261, L'v');
    // Brackets and quotes let a value hold spaces and are themselves removed: /x=[a b] other gives
    // x with "a b", then "@" with "other". Quotes inside brackets are plain text.
    const ParseCase cases[] = {
        {"empty", L"", {}},
        {"spaces only", L"   ", {}},
        {"quoted path, bracket option, word",
         L"\"C:\\My Files\" /x=[a b] other",
         {{L"@", L"C:\\My Files"}, {L"x", L"a b"}, {L"@", L"other"}}},
        {"flag option", L"/debug", {{L"debug", L""}}},
        {"double-quoted value", L"/name=\"two words\" next", {{L"name", L"two words"}, {L"@", L"next"}}},
        {"single-quoted value", L"/name='it is' next", {{L"name", L"it is"}, {L"@", L"next"}}},
        {"quotes inside brackets stay", L"/v=[say \"hi\"]", {{L"v", L"say \"hi\""}}},
        {"plain value ends at a space", L"/k=v1 v2", {{L"k", L"v1"}, {L"@", L"v2"}}},
        {"empty value", L"/k= x", {{L"k", L""}, {L"@", L"x"}}},
        {"text glued to a closing quote belongs to nothing", L"\"a b\"cd e", {{L"@", L"a b"}, {L"@", L"e"}}},
        {"unclosed quote runs to the end", L"\"C:\\a b", {{L"@", L"C:\\a b"}}},
        {"empty quoted positional", L"\"\" x", {{L"@", L""}, {L"@", L"x"}}},
        {"31-character name kept", L"/" + name31 + L"=1", {{name31, L"1"}}},
        {"32-character name dropped, next token kept", L"/" + longName + L"=\"a b\" after", {{L"@", L"after"}}},
        {"261-character value kept", L"/k=" + value261, {{L"k", value261}}},
        {"262-character value dropped", L"/k=" + longValue + L" after", {{L"@", L"after"}}},
        {"262-character positional dropped", L"\"" + longValue + L"\" after", {{L"@", L"after"}}},
        {"261-character positional kept", value261, {{L"@", value261}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Stored(zrx::ParseCommandLine(c.line)), c.expected);
    }
}

TEST(ParseCommandLine, KeepsOnlyTheFirstTenRecordsAndMarksTheEnd)
{
    // Builds the words a0 to a13; the last four, a10 to a13, find no room.
    std::wstring line;
    for (int i = 0; i < 14; ++i)
        line += L"a" + std::to_wstring(i) + L" ";
    auto table = zrx::ParseCommandLine(line);
    Records records = Stored(table);
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records.front().second, L"a0");
    EXPECT_EQ(records.back().second, L"a9");
    // The marker sits one place behind the last record, so even a full table needs an eleventh
    // entry for it.
    EXPECT_EQ(table[10].valid, zrx::kArgEndMarker);

    auto shorter = zrx::ParseCommandLine(L"one two");
    EXPECT_EQ(shorter[2].valid, zrx::kArgEndMarker);
}

TEST(ParseCommandLine, EveryCallStartsFromAnEmptyTable)
{
    // The result is dropped on purpose: if its four records carried over, the next call would
    // return more than z.
    zrx::ParseCommandLine(L"a b c d");
    EXPECT_TRUE(Stored(zrx::ParseCommandLine(L"z")) == (Records{{L"@", L"z"}}));
}

TEST(FindCommandLineArg, FirstMatchIgnoringCase)
{
    // The two options differ only in the case of their key, so the lookup for "mode" could match
    // either; the earlier one, with value a, has to win.
    auto table = zrx::ParseCommandLine(L"/Mode=a first /MODE=b second");
    const auto* mode = zrx::FindCommandLineArg(table, L"mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->value, L"a");
    const auto* positional = zrx::FindCommandLineArg(table, L"@");
    ASSERT_NE(positional, nullptr);
    EXPECT_EQ(positional->value, L"first");
    EXPECT_EQ(zrx::FindCommandLineArg(table, L"missing"), nullptr);
    // An empty line stores no positional record, so even "@" is not found.
    EXPECT_EQ(zrx::FindCommandLineArg(zrx::ParseCommandLine(L""), L"@"), nullptr);
}

} // namespace
