/*
 * Checks how option values become a launch mode, a show command, a command line or an error code,
 * by calling each rule directly and comparing its result with a table or a literal. The rules for
 * mode and show command take an option by pointer, where null means it was not given. Two small
 * helpers build such options and pointers from the tables.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runlow/LaunchRules.h"

namespace {

using namespace zrx::runlow;

std::optional<Option> Value(std::u16string text) { return Option{u"X", std::move(text)}; }
// The pointer leads into the optional passed in, so that must outlive the call.
const Option* Ptr(const std::optional<Option>& option) { return option ? &*option : nullptr; }

TEST(LaunchRules, ModeByValueInAnyCase)
{
    struct Case { std::optional<Option> mode; Mode expected; };
    // An absent option means Plain, but an empty value is Invalid. A trailing space is not
    // trimmed.
    const Case cases[] = {
        {std::nullopt, Mode::Plain},
        {Value(u"RunAs"), Mode::RunAs},
        {Value(u"runas"), Mode::RunAs},
        {Value(u"TOKEN"), Mode::Token},
        {Value(u""), Mode::Invalid},
        {Value(u"Elevate"), Mode::Invalid},
        {Value(u"RunAs "), Mode::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModeOf(Ptr(c.mode)), c.expected)
            << (c.mode ? std::string(c.mode->value.begin(), c.mode->value.end()) : "absent");
}

TEST(LaunchRules, ShowCommandReadsLeadingDigits)
{
    struct Case { std::optional<Option> show; int expected; };
    // Absent gives 10 and empty gives 0. "5x9" stops at the x, and a number too large is held at
    // 2147483647.
    const Case cases[] = {
        {std::nullopt, 10},
        {Value(u"3"), 3},
        {Value(u"07"), 7},
        {Value(u"5x9"), 5},
        {Value(u""), 0},
        {Value(u"-1"), 0},
        {Value(u"99999999999999999999"), 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowCommandOf(Ptr(c.show)), c.expected);
}

TEST(LaunchRules, RunAsQuotesAPathWithASpaceOnce)
{
    struct Case { std::u16string program; std::u16string expected; };
    const Case cases[] = {
        {u"C:\\Tools\\a.exe", u"/trustlevel:0x20000 C:\\Tools\\a.exe"},
        {u"C:\\Program Files\\a.exe", u"/trustlevel:0x20000 \"C:\\Program Files\\a.exe\""},
        {u"\"C:\\Program Files\\a.exe\"", u"/trustlevel:0x20000 \"C:\\Program Files\\a.exe\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunAsParameters(c.program), c.expected);
}

TEST(LaunchRules, TokenCommandLineStartsWithTheQuotedProgram)
{
    // The program is quoted even without a space, and empty parameters leave no trailing space.
    EXPECT_EQ(TokenCommandLine(u"C:\\My Tools\\a.exe", u"\"two words\" x"),
        u"\"C:\\My Tools\\a.exe\" \"two words\" x");
    EXPECT_EQ(TokenCommandLine(u"C:\\a.exe", u""), u"\"C:\\a.exe\"");
}

TEST(LaunchRules, ShellResultsBecomeNonZeroSystemErrors)
{
    struct Case { std::intptr_t result; std::uint32_t expected; };
    // 0 becomes 14, since an error of 0 would read as success.
    const Case cases[] = {
        {0, 14}, {2, 2}, {3, 3}, {5, 5}, {11, 11},
        {26, 32}, {27, 1155}, {29, 1156}, {31, 1155}, {32, 1157},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellResultError(c.result), c.expected) << c.result;
}

} // namespace
