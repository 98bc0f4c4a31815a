/*
 * Checks a character filter for edit fields with tables of input and expected output, for single
 * typed characters and for whole pasted texts. A filter is made of an optional list of allowed
 * characters, an optional list of replacements paired with it by position, and a file-name flag
 * that takes precedence over both. For a typed character, a result of 0 means that it is dropped.
 * The cases share no state, so they can be added or reordered freely.
 */
#include <gtest/gtest.h>

#include "common/EditLookFilter.h"

namespace {

using zrx::EditFilter;

// The two lists must keep the same length, since a character without a partner in the second is
// dropped. For example, 'b' is at index 17 of the first list, where the second has 'B'.
EditFilter Hex()
{
    // Digits and A-F pass as they are; a-f become A-F.
    return {L"0123456789ABCDEFabcdef", L"0123456789ABCDEFABCDEF", false};
}

TEST(EditLookFilter, Table)
{
    // An absent list lets everything through, while an empty one allows nothing but control keys
    // such as backspace. In "aXa" the typed 'a' is found at 0 and 2, and the later place picks '3'
    // from "123". The replacement with a zero inside gives its length, as the literal would
    // otherwise end at that zero.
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
    // Backspace and a character outside ASCII are among those that have to pass.
    for (wchar_t c : std::wstring(L".a _-()[]\x3042\b"))
        EXPECT_EQ(zrx::FilterEditChar(names, c), c) << int(c);
    // File-name mode wins over the character list.
    EditFilter both{L"abc", std::nullopt, true};
    // 'z' is not in the list "abc" and passes all the same, because the list is not consulted.
    EXPECT_EQ(zrx::FilterEditChar(both, L'z'), L'z');
    EXPECT_EQ(zrx::FilterEditChar(both, L':'), 0);
}

// Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z arrive as control characters; they are commands of the
// field, not text, and pass every filter.
TEST(EditLookFilter, CommandKeysPassEveryFilter)
{
    // The third filter maps its characters to zero, so even a filter that drops its whole list has
    // to let the commands through.
    const EditFilter filters[] = {
        Hex(),
        {std::wstring(), std::nullopt, false},
        {L"ab", std::wstring(L"\0\0", 2), false},
        {std::nullopt, std::nullopt, true},
        {},
    };
    for (const EditFilter& filter : filters)
        for (wchar_t c : {L'\x01', L'\x03', L'\x16', L'\x18', L'\x1A'})
            EXPECT_EQ(zrx::FilterEditChar(filter, c), c) << int(c);
    // Other control characters stay subject to the filter.
    EXPECT_EQ(zrx::FilterEditChar(Hex(), L'\x02'), 0);
    EXPECT_EQ(zrx::FilterEditChar(Hex(), L'\t'), 0);
}

// Pasted text meets the same rules as typed text, character by character.
TEST(EditLookFilter, PastedTextTable)
{
    const EditFilter names{std::nullopt, std::nullopt, true};
    // Unlike typed keys, pasted control characters are dropped, backspace and Ctrl+V included. The
    // literal for that case is split after \x16, because the 3 that follows would otherwise be
    // read as part of the escape. The first case goes through as x, x, g and the colon dropped, 1
    // kept, b and f raised, which leaves "1BF".
    const struct {
        const char* name;
        EditFilter filter;
        std::wstring text;
        bool multiLine;
        std::wstring inserted;
    } cases[] = {
        {"hex replaces and drops", Hex(), L"xx1bg:f", false, L"1BF"},
        {"empty allowed drops all", {std::wstring(), std::nullopt, false}, L"abc", false, L""},
        {"replacement zero drops", {L"ab", std::wstring(L"A\0", 2), false}, L"abab", false, L"AA"},
        {"names drop the nine", names, L"a:b?c*d\"e<f>g|h/i\\j.txt", false, L"abcdefghij.txt"},
        {"names keep spaces and dots", names, L" my file.tar.gz", false, L" my file.tar.gz"},
        {"a single line ends at the first break", Hex(), L"1a\r\n2b", false, L"1A"},
        {"a single line ends at a bare line feed", names, L"one\ntwo", false, L"one"},
        {"multi-line keeps its breaks", Hex(), L"1a\r\n2b", true, L"1A\r\n2B"},
        {"control characters are no text", Hex(), std::wstring(L"1\b2\x16" L"3\x01\t4"), false, L"1234"},
        {"names drop tabs", names, L"a\tb", false, L"ab"},
        {"no filter keeps the text", {}, L"a:b", false, L"a:b"},
        {"empty text", Hex(), L"", false, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zrx::FilterEditText(c.filter, c.text, c.multiLine), c.inserted) << c.name;
}

// An empty list counts as a filter because it blocks text; only a missing list without the
// file-name flag does not.
TEST(EditLookFilter, OnlyAListOrFileNameModeFilters)
{
    EXPECT_FALSE(zrx::IsEditFiltered({}));
    EXPECT_TRUE(zrx::IsEditFiltered(Hex()));
    EXPECT_TRUE(zrx::IsEditFiltered({std::wstring(), std::nullopt, false}));
    EXPECT_TRUE(zrx::IsEditFiltered({std::nullopt, std::nullopt, true}));
}

} // namespace
