#include <gtest/gtest.h>

#include "common/EditLookFilter.h"

namespace {

using zrx::EditFilter;

EditFilter Hex()
{
    // Digits and A-F pass as they are; a-f become A-F.
    return {L"0123456789ABCDEFabcdef", L"0123456789ABCDEFABCDEF", false};
}

TEST(EditLookFilter, Table)
{
    const struct { const char* name; EditFilter filter; wchar_t typed; wchar_t passed; } cases[] = {
        {"hex lower case", Hex(), L'b', L'B'},
        {"hex upper case", Hex(), L'C', L'C'},
        {"hex digit", Hex(), L'7', L'7'},
        {"hex other", Hex(), L'g', 0},
        {"hex backspace", Hex(), L'\b', L'\b'},
        {"hex enter", Hex(), L'\r', L'\r'},
        {"no filter", {}, L'g', L'g'},
        {"empty allowed drops all", {std::wstring(), std::nullopt, false}, L'a', 0},
        {"empty allowed keeps backspace", {std::wstring(), std::nullopt, false}, L'\b', L'\b'},
        {"allowed without replacement", {L"xyz", std::nullopt, false}, L'y', L'y'},
        {"last occurrence decides", {L"aXa", L"123", false}, L'a', L'3'},
        {"replacement zero drops", {L"ab", std::wstring(L"A\0", 2), false}, L'b', 0},
        {"replacement shorter drops", {L"abc", L"AB", false}, L'c', 0},
        {"replacement shorter keeps the rest", {L"abc", L"AB", false}, L'b', L'B'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zrx::FilterEditChar(c.filter, c.typed), c.passed) << c.name;
}

TEST(EditLookFilter, FileNameModeDropsTheNineCharacters)
{
    EditFilter names{std::nullopt, std::nullopt, true};
    for (wchar_t c : std::wstring(L"\"*/:<>?\\|"))
        EXPECT_EQ(zrx::FilterEditChar(names, c), 0) << int(c);
    for (wchar_t c : std::wstring(L".a _-()[]\x3042\b"))
        EXPECT_EQ(zrx::FilterEditChar(names, c), c) << int(c);
    // File-name mode wins over the character list.
    EditFilter both{L"abc", std::nullopt, true};
    EXPECT_EQ(zrx::FilterEditChar(both, L'z'), L'z');
    EXPECT_EQ(zrx::FilterEditChar(both, L':'), 0);
}

} // namespace
