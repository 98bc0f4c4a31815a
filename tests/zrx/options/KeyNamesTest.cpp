// The key-name table and the texts made from it.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "zrx/options/KeyCombo.h"

namespace zrx {
namespace {

// Walks the table once with a single index: a marker row opens a group and the rows up to the next
// marker are its keys. The count of 164 is made of 14 markers and 150 keys.
TEST(KeyNames, GroupsInOrderWithTheirKeys)
{
    struct Group {
        uint32_t marker;
        size_t keys;
        const wchar_t *first, *last;
    };
    // The markers are single bits, doubling from 0x10000 to 0x20000000, so that groups can be
    // combined in a mask. They all lie above 0xFFFF, which keeps them apart from key codes.
    const Group groups[] = {
        {0x10000, 26, L"A", L"Z"},         {0x20000, 10, L"0", L"9"},
        {0x40000, 7, L"BS", L"Del"},       {0x80000, 18, L"*", L"_"},
        {0x100000, 12, L"F1", L"F12"},     {0x200000, 12, L"F13", L"F24"},
        {0x400000, 6, L"TAB", L"ScrollLock"}, {0x800000, 7, L"SELECT", L"PSc/SRq"},
        {0x1000000, 9, L"Shift", L"DOWN"}, {0x2000000, 11, L"NumLock", L"NUM-9"},
        {0x4000000, 6, L"LSHIFT", L"RMENU"}, {0x8000000, 3, L"LBUTTON", L"MBUTTON"},
        {0x10000000, 12, L"L-Windows", L"OEM_CLEAR"}, {0x20000000, 11, L"CAPS", L"FINAL"},
    };
    std::span<const KeyName> rows = KeyNames();
    ASSERT_EQ(rows.size(), 164u);
    size_t at = 0;
    for (const Group& group : groups) {
        SCOPED_TRACE(group.marker);
        ASSERT_LT(at, rows.size());
        EXPECT_EQ(rows[at].code, group.marker);
        EXPECT_STREQ(rows[at].name, L"");
        ++at;
        size_t begin = at;
        // A code above 0xFFFF is the next group's marker and ends this one; the bound on the index
        // ends the last group.
        while (at < rows.size() && rows[at].code <= 0xFFFF) {
            EXPECT_GT(rows[at].code, 0u);
            EXPECT_STRNE(rows[at].name, L"");
            EXPECT_LE(wcslen(rows[at].name), 15u) << "names hold 16 wide characters with their end";
            ++at;
        }
        // Must stop the test on a mismatch, because the next two checks index the group's first
        // and last rows and need it to be non-empty.
        ASSERT_EQ(at - begin, group.keys);
        EXPECT_STREQ(rows[begin].name, group.first);
        EXPECT_STREQ(rows[at - 1].name, group.last);
    }
    EXPECT_EQ(at, rows.size());
}

TEST(KeyText, NamesWithAndWithoutModifiers)
{
    struct Case {
        uint16_t key, modifiers;
        const wchar_t* text;
    };
    // Modifier 4 gives [Shift], 8 gives [Ctrl] and 12 gives both, Ctrl first, with one plus sign
    // before the key. Without a key name the text is empty even if modifiers are set, so {0xFF,
    // 12} gives no lone [Ctrl][Shift]. Key codes may exceed a byte, as 0x11A does.
    const Case cases[] = {
        {0x2E, 0, L"[Del]"},
        {0x43, 8, L"[Ctrl]+[C]"},
        {0x58, 12, L"[Ctrl][Shift]+[X]"},
        {0x74, 4, L"[Shift]+[F5]"},
        {0xBD, 0, L"[-]"},
        {0xDC, 8, L"[Ctrl]+[\\]"},
        {0xF0, 0, L"[CAPS]"},
        {0x19, 0, L"[ALT+\u6F22\u5B57]"},
        {0x11A, 0, L"[\u30AB\u30BF\u30AB\u30CA]"},
        {0, 8, L""},     // no key
        {0x07, 0, L""},  // not in the table
        {0xFF, 12, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyText(c.key, c.modifiers), c.text) << std::hex << c.key << " " << c.modifiers;
}

TEST(KeyPairText, JoinsTheCombinationsThatHaveText)
{
    struct Case {
        KeyPair pair;
        const wchar_t* text;
    };
    // A KeyCombo takes its modifiers first and its key second, the reverse of KeyText's arguments.
    // The separator appears only when both halves have text: with key 0 or the unlisted key 0x07
    // on one side, the other half stands alone.
    const Case cases[] = {
        {{KeyCombo{8, 0x43}, KeyCombo{0, 0x58}}, L"[Ctrl]+[C] / [X]"},
        {{KeyCombo{0, 0x2E}, KeyCombo{0, 0x44}}, L"[Del] / [D]"},
        {{KeyCombo{0, 0}, KeyCombo{0, 0x58}}, L"[X]"},
        {{KeyCombo{4, 0x70}, KeyCombo{8, 0}}, L"[Shift]+[F1]"},
        {{KeyCombo{0, 0x07}, KeyCombo{8, 0x43}}, L"[Ctrl]+[C]"},
        {{KeyCombo{8, 0x07}, KeyCombo{0, 0}}, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyPairText(c.pair), c.text);
}

struct ListItem {
    std::wstring text;
    LRESULT data;
    // Lets whole vectors of items be compared in one expectation.
    bool operator==(const ListItem&) const = default;
};

std::vector<ListItem> Items(HWND combo)
{
    std::vector<ListItem> items;
    LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXT is given no buffer size, so the buffer must be large enough beforehand: a
        // name of at most 15 characters with its two brackets and the end takes 18.
        wchar_t text[64] = {};
        ::SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.push_back({text, ::SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)});
    }
    return items;
}

TEST(FillKeyList, AppendsTheKeysOfTheGroupsInTheMask)
{
    // The style has no CBS_SORT, so the items stay in the order in which they were appended, which
    // the comparisons below rely on. The window is created without WS_VISIBLE and needs no parent.
    UniqueWindow combo(::CreateWindowExW(0, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, 100, 200,
                                         nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(combo);

    // The return value is the number of keys added. Each item shows the bracketed name and carries
    // the key code as its item data.
    EXPECT_EQ(FillKeyList(combo.get(), 0x40000), 7);
    EXPECT_EQ(Items(combo.get()), (std::vector<ListItem>{{L"[BS]", 0x08}, {L"[Enter]", 0x0D}, {L"[Pause]", 0x13},
                                                          {L"[Esc]", 0x1B}, {L"[SPACE]", 0x20}, {L"[INS]", 0x2D},
                                                          {L"[Del]", 0x2E}}));

    ::SendMessageW(combo.get(), CB_RESETCONTENT, 0, 0);
    // 0x30000 is 0x10000 and 0x20000 together, hence 26 + 10 items.
    EXPECT_EQ(FillKeyList(combo.get(), 0x30000), 36);  // letters and digits together
    std::vector<ListItem> items = Items(combo.get());
    ASSERT_EQ(items.size(), 36u);
    EXPECT_EQ(items.front(), (ListItem{L"[A]", 0x41}));
    // The letters take indexes 0 to 25, so the first digit is at 26.
    EXPECT_EQ(items[26], (ListItem{L"[0]", 0x30}));

    ::SendMessageW(combo.get(), CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(FillKeyList(combo.get(), 0x20000000), 11);
    EXPECT_EQ(Items(combo.get())[8], (ListItem{L"[\u30AB\u30BF\u30AB\u30CA]", 0x11A}));

    ::SendMessageW(combo.get(), CB_RESETCONTENT, 0, 0);
    // The list has just been emptied, so the final count of 0 shows that neither of these two
    // calls added an item.
    EXPECT_EQ(FillKeyList(combo.get(), 0), 0);
    EXPECT_EQ(FillKeyList(combo.get(), 0x8000), 0) << "a mask below every marker selects nothing";
    EXPECT_EQ(::SendMessageW(combo.get(), CB_GETCOUNT, 0, 0), 0);
}

} // namespace
} // namespace zrx
