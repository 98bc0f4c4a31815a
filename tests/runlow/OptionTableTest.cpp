/*
 * Feeds whole option lines to OptionTable::Parse and compares what comes out. The table-driven
 * cases flatten each parsed table to name and value pairs, so that quoting, splitting and length
 * limits can be stated as plain data. The separate tests cover what such a list shows poorly: the
 * cap on the number of entries and the lookup by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runlow/OptionTable.h"

namespace {

using zrx::runlow::OptionTable;
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Pairs keep order and duplicates, so two bare arguments stay visible as two @ entries.
Pairs Parsed(std::u16string_view line)
{
    Pairs pairs;
    OptionTable table = OptionTable::Parse(line);
    for (const auto& option : table.Options())
        pairs.emplace_back(option.name, option.value);
    return pairs;
}

struct ParseCase {
    const char* what;
    std::u16string line;
    Pairs expected;
};

class OptionTableParse : public testing::TestWithParam<ParseCase> {};

TEST_P(OptionTableParse, YieldsTheOptionsInOrder)
{
    EXPECT_EQ(Parsed(GetParam().line), GetParam().expected) << GetParam().what;
}

// These lie on both sides of the limits: a name of 31 or a value of 261 characters is kept, one
// character more drops the whole option.
const std::u16string k31(31, u'n');
const std::u16string k32(32, u'n');
const std::u16string k261(261, u'v');
const std::u16string k262(262, u'v');

// In `/C=[a[b]c] /W=d` the value ends at the first closing bracket and is `a[b`; the left-over `c`
// is skipped up to the next space, where /W starts.
INSTANTIATE_TEST_SUITE_P(Lines, OptionTableParse, testing::Values(
    ParseCase{"empty line", u"", {}},
    ParseCase{"only spaces", u"   ", {}},
    ParseCase{"plain value", u"/P=notepad.exe", {{u"P", u"notepad.exe"}}},
    ParseCase{"flag without value", u"/X /P=a", {{u"X", u""}, {u"P", u"a"}}},
    ParseCase{"equals with nothing after", u"/P= /C=x", {{u"P", u""}, {u"C", u"x"}}},
    ParseCase{"equals at the end", u"/P=", {{u"P", u""}}},
    ParseCase{"double quotes keep spaces", u"/P=\"C:\\Program Files\\a.exe\" /S=1",
        {{u"P", u"C:\\Program Files\\a.exe"}, {u"S", u"1"}}},
    ParseCase{"single quotes keep double quotes", u"/C='\"two words\" x'",
        {{u"C", u"\"two words\" x"}}},
    ParseCase{"brackets keep spaces and both quotes", u"/C=[\"a b\" 'c d'] /M=Token",
        {{u"C", u"\"a b\" 'c d'"}, {u"M", u"Token"}}},
    ParseCase{"brackets end at the first closing bracket", u"/C=[a[b]c] /W=d",
        {{u"C", u"a[b"}, {u"W", u"d"}}},
    ParseCase{"rest of the token after a value is skipped", u"/P=\"a b\"junk /C=1",
        {{u"P", u"a b"}, {u"C", u"1"}}},
    ParseCase{"unclosed quote runs to the end", u"/P=\"a b /C=1", {{u"P", u"a b /C=1"}}},
    ParseCase{"unclosed bracket runs to the end", u"/C=[x y", {{u"C", u"x y"}}},
    ParseCase{"bare arguments go under @", u"first \"two words\" /P=a",
        {{u"@", u"first"}, {u"@", u"two words"}, {u"P", u"a"}}},
    ParseCase{"bare argument in single quotes is split", u"'a b'", {{u"@", u"'a"}, {u"@", u"b'"}}},
    ParseCase{"many spaces between tokens", u"  /A=1    /B=2  ", {{u"A", u"1"}, {u"B", u"2"}}},
    ParseCase{"equals inside a value", u"/C=a=b", {{u"C", u"a=b"}}},
    ParseCase{"slash alone", u"/ /P=a", {{u"", u""}, {u"P", u"a"}}},
    ParseCase{"name of 31 characters is kept", u"/" + k31 + u"=x", {{k31, u"x"}}},
    ParseCase{"name of 32 characters is dropped, parsing goes on", u"/" + k32 + u"=x /P=a",
        {{u"P", u"a"}}},
    ParseCase{"value of 261 characters is kept", u"/C=" + k261, {{u"C", k261}}},
    ParseCase{"value of 262 characters is dropped", u"/C=\"" + k262 + u"\" /P=a", {{u"P", u"a"}}},
    ParseCase{"over-long bare argument is dropped", k262 + u" /P=a", {{u"P", u"a"}}},
    ParseCase{"non-ASCII text passes through", u"/P=\u30C6\u30B9\u30C8.exe",
        {{u"P", u"\u30C6\u30B9\u30C8.exe"}}}));

TEST(OptionTable, StopsWhenTheTableIsFull)
{
    std::u16string line;
    // Makes twelve options, /A=1 to /L=1. K, the eleventh, must be found and L must not, so the
    // table holds eleven and keeps the earliest.
    for (char16_t c = u'A'; c < u'A' + 12; ++c)
        line += u"/" + std::u16string(1, c) + u"=1 ";
    auto table = OptionTable::Parse(line);
    ASSERT_EQ(table.Options().size(), OptionTable::kMaxOptions);
    EXPECT_NE(table.Find(u"K"), nullptr);
    EXPECT_EQ(table.Find(u"L"), nullptr);
}

TEST(OptionTable, BareArgumentsTakeTableRoom)
{
    // The eleven bare arguments a to k fill the table by themselves, which leaves no room for /P.
    auto table = OptionTable::Parse(u"a b c d e f g h i j k /P=x");
    EXPECT_EQ(table.Options().size(), OptionTable::kMaxOptions);
    EXPECT_EQ(table.Find(u"P"), nullptr);
}

TEST(OptionTable, FindsNamesInAnyCaseAndTakesTheFirst)
{
    // `/runAS` must answer to `RunAs`, and of the two p options the first wins. `RunA` is only the
    // beginning of a name and must not match.
    auto table = OptionTable::Parse(u"/runAS=1 /p=first /P=second");
    ASSERT_NE(table.Find(u"RunAs"), nullptr);
    ASSERT_NE(table.Find(u"P"), nullptr);
    EXPECT_EQ(table.Find(u"P")->value, u"first");
    EXPECT_EQ(table.Find(u"RunA"), nullptr);
}

} // namespace
