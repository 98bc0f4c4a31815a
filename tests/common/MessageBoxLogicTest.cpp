/*
 * Checks the decisions behind the message box without opening a window: its buttons, keys, icon,
 * size and place. One type number carries several choices: the low bits pick the button set, bits
 * 4 to 7 the icon and bits 8 to 11 the default button. The functions build on each other: the
 * button list from MsgBoxButtons goes into MsgBoxKeys and MsgBoxEnterId, and its length limits
 * MsgBoxDefaultIndex.
 */
#include <gtest/gtest.h>

#include "common/MessageBoxLogic.h"

namespace {

using zrx::MsgBoxKey;

// Keeps the order of the buttons, so comparing the list also checks their order from left to
// right.
std::vector<int> Ids(UINT type)
{
    std::vector<int> ids;
    for (const auto& b : zrx::MsgBoxButtons(type))
        ids.push_back(b.id);
    return ids;
}

TEST(MsgBoxLogic, ButtonSetsLeftToRight)
{
    // An escape value of 0 means that Escape has no result. Type 0 has the OK button alone, yet
    // Escape gives 2. Type 7 names no set and has no buttons.
    const struct { UINT type; std::vector<int> ids; int escape; } cases[] = {
        {0, {1}, 2},          {1, {1, 2}, 2},     {2, {3, 4, 5}, 0},  {3, {6, 7, 2}, 2},
        {4, {6, 7}, 0},       {5, {4, 2}, 2},     {6, {2, 10, 11}, 2}, {7, {}, 0},
        {0x24, {6, 7}, 0},    {0x121, {1, 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Ids(c.type), c.ids);
        EXPECT_EQ(zrx::MsgBoxEscapeId(c.type), c.escape);
    }
}

TEST(MsgBoxLogic, ButtonTextsAreTheEnglishDefaults)
{
    auto buttons = zrx::MsgBoxButtons(2);
    // Stops the test here if the list is short, before it is indexed.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].text, L"Abort(&A)");
    EXPECT_EQ(zrx::MsgBoxButtons(6)[1].text, L"TryAgain(&T)");
    // Cancel has no ampersand, so it gets no letter key.
    EXPECT_EQ(zrx::MsgBoxButtons(1)[1].text, L"Cancel");
}

TEST(MsgBoxLogic, DefaultIndexFromBits8To11)
{
    // The index counts from 0: 0x200 asks for the third button and gives 2. An index beyond the
    // buttons present falls back to 0.
    const struct { UINT type; size_t count; size_t index; } cases[] = {
        {0x000, 3, 0}, {0x100, 3, 1}, {0x200, 3, 2}, {0x300, 3, 0 /* no fourth button */},
        {0x100, 1, 0 /* OK box asking for the second button */}, {0x121, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zrx::MsgBoxDefaultIndex(c.type, c.count), c.index) << std::hex << c.type;
}

TEST(MsgBoxLogic, IconFromBits4To7)
{
    EXPECT_EQ(zrx::MsgBoxIconOf(0x10), zrx::MsgBoxIcon::Stop);
    EXPECT_EQ(zrx::MsgBoxIconOf(0x24), zrx::MsgBoxIcon::Question);
    EXPECT_EQ(zrx::MsgBoxIconOf(0x30), zrx::MsgBoxIcon::Exclamation);
    EXPECT_EQ(zrx::MsgBoxIconOf(0x40), zrx::MsgBoxIcon::Information);
    EXPECT_EQ(zrx::MsgBoxIconOf(0x80), zrx::MsgBoxIcon::Application);
    // 0x50 stands for none of the known icons, so no icon is shown.
    EXPECT_EQ(zrx::MsgBoxIconOf(0x50), zrx::MsgBoxIcon::None);
}

// Gives the id of the first entry for this key, or -1 if the table has none.
int KeyId(const std::vector<MsgBoxKey>& keys, WORD key)
{
    for (const auto& k : keys)
        if (k.key == key)
            return k.id;
    return -1;
}

TEST(MsgBoxLogic, KeyTable)
{
    // A -1 under escape means that the key table has no Escape entry; under enter it stands for a
    // box without buttons.
    const struct { UINT type; int enter; int escape; std::vector<std::pair<WORD, int>> letters; } cases[] = {
        {0x24, 6, -1, {{'Y', 6}, {'N', 7}}},
        {0x121, 2, 2, {}},
        {0, 1, 2, {}},
        {2, 3, -1, {{'A', 3}, {'R', 4}, {'I', 5}}},
        {6, 2, 2, {{'T', 10}, {'C', 11}}},
        {7, -1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto buttons = zrx::MsgBoxButtons(c.type);
        size_t defaultIndex = zrx::MsgBoxDefaultIndex(c.type, buttons.size());
        auto keys = zrx::MsgBoxKeys(buttons, zrx::MsgBoxEscapeId(c.type));
        // Enter is no fixed key: it follows the focus (below).
        EXPECT_EQ(KeyId(keys, VK_RETURN), -1);
        // Focus 0 means that no button has the focus, so the default button answers; without any
        // buttons the result is 0.
        EXPECT_EQ(zrx::MsgBoxEnterId(buttons, defaultIndex, 0), c.enter > 0 ? c.enter : 0);
        EXPECT_EQ(KeyId(keys, VK_ESCAPE), c.escape);
        for (auto [key, id] : c.letters)
            EXPECT_EQ(KeyId(keys, key), id) << char(key);
        // Catches surplus entries too: type 6 must have exactly T, C and Escape, so 3, and type
        // 0x24 just Y and N, so 2.
        EXPECT_EQ(keys.size(), c.letters.size() + (c.escape > 0));
    }
}

TEST(MsgBoxLogic, EnterPressesTheFocusedButton)
{
    const struct { UINT type; int focused; int enter; } cases[] = {
        {0x24, 7, 7},     // Tab moved the focus to No
        {0x24, 6, 6},
        {0x24, 0, 6},     // nothing focused: the default button
        {0x24, 2, 6},     // not one of the box's buttons (Cancel is not on a Yes/No box)
        {0x121, 1, 1},
        {0x121, 0, 2},
        {7, 1, 0},        // no buttons at all
    };
    for (const auto& c : cases) {
        auto buttons = zrx::MsgBoxButtons(c.type);
        size_t defaultIndex = zrx::MsgBoxDefaultIndex(c.type, buttons.size());
        EXPECT_EQ(zrx::MsgBoxEnterId(buttons, defaultIndex, c.focused), c.enter)
            << std::hex << c.type << " focus " << c.focused;
    }
}

TEST(MsgBoxLogic, LetterKeysComeFromTheAmpersandOnly)
{
    // Only the first text yields a key. Its small s becomes a capital, as virtual key codes for
    // letters are the capitals; an ampersand at the end or before a digit counts for nothing.
    std::vector<zrx::MsgBoxButton> buttons = {{L"Save(&s)", 20}, {L"Trailing&", 21}, {L"&1 digit", 22}, {L"Plain", 23}};
    auto keys = zrx::MsgBoxKeys(buttons, 0);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key, 'S');
    EXPECT_EQ(keys[0].id, 20);
}

TEST(MsgBoxLogic, ClientSizeTakesTheLargestWidth)
{
    zrx::MsgBoxMetrics m;
    m.cw = 7;
    m.lh = 13;
    m.buttons = 2;
    // In the first row the buttons need 39 + 182 = 221, more than the caption (10 + 100) or the
    // text (10 + 56). The height is at least 32 before the 104 of spacing, so a text 13 high gives
    // 136 and one 60 high gives 164.
    const struct { LONG caption, textW, textH; bool icon; LONG width, height; } cases[] = {
        {10, 10, 13, false, 3 * 13 + 13 * 2 * 7, 32 + 8 * 13},   // buttons decide
        {400, 10, 13, false, 500, 32 + 8 * 13},                   // caption + 100
        {10, 300, 60, false, 300 + 56, 60 + 8 * 13},              // text + 8 cw
        {10, 300, 60, true, 300 + 56 + 14 + 32, 60 + 8 * 13},     // with the icon
    };
    for (const auto& c : cases) {
        m.caption = {c.caption, 13};
        m.text = {c.textW, c.textH};
        m.icon = c.icon;
        SIZE s = zrx::MsgBoxClientSize(m);
        EXPECT_EQ(s.cx, c.width);
        EXPECT_EQ(s.cy, c.height);
    }
}

TEST(MsgBoxLogic, ButtonsLineUpFromTheRight)
{
    zrx::MsgBoxMetrics m;
    m.cw = 7;
    m.lh = 13;
    SIZE client{400, 200};
    // A button is 13 * 7 = 91 wide and 2 * 13 = 26 high. The last one starts at 400 - 91 - 13 =
    // 296, and each one to its left 98 earlier, which leaves a gap of 7; the first of three starts
    // at 100.
    RECT last = zrx::MsgBoxButtonRect(m, client, 2, 3);
    EXPECT_EQ(last.left, 400 - 91 - 13);
    EXPECT_EQ(last.top, 200 - 39);
    EXPECT_EQ(last.right - last.left, 91);
    EXPECT_EQ(last.bottom - last.top, 26);
    RECT first = zrx::MsgBoxButtonRect(m, client, 0, 3);
    EXPECT_EQ(first.left, last.left - 2 * 98);
}

TEST(MsgBoxLogic, Placement)
{
    RECT screen{0, 0, 1280, 1024};
    RECT owner{100, 50, 500, 350};
    SIZE size{200, 100};
    // Centring on the screen gives (1280 - 200) / 2 = 540, on the owner 100 + (400 - 200) / 2 =
    // 200, and without an owner the screen is used instead. Other numbers are offsets from the
    // owner's corner, negative ones included: 100 - 10 = 90. The last row mixes both, as each axis
    // is decided separately.
    const struct { int x, y; bool hasOwner; LONG left, top; } cases[] = {
        {zrx::kMsgBoxCentreScreen, zrx::kMsgBoxCentreScreen, true, 540, 462},
        {zrx::kMsgBoxCentreOwner, zrx::kMsgBoxCentreOwner, true, 200, 150},
        {zrx::kMsgBoxCentreOwner, zrx::kMsgBoxCentreOwner, false, 540, 462},
        {80, 80, true, 180, 130},
        {80, 80, false, 80, 80},
        {-10, zrx::kMsgBoxCentreScreen, true, 90, 462},
    };
    for (const auto& c : cases) {
        POINT at = zrx::PlaceMsgBox(c.x, c.y, size, c.hasOwner ? &owner : nullptr, screen);
        EXPECT_EQ(at.x, c.left) << c.x << "," << c.y;
        EXPECT_EQ(at.y, c.top) << c.x << "," << c.y;
    }
}

} // namespace
