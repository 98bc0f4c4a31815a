/*
 * Builds a menu bar, translates it with a table and reads the item texts back. A key is the
 * position of a bar item followed by the mnemonics met on the way down to an item, so 0FD is
 * Delete in File at position 0. The tests find the items again by position alone, which keeps the
 * check independent of the keys. Translation also stores the command id of each matched item in
 * its table entry, so the table passed in is changed and can be searched by id afterwards.
 */
#include <gtest/gtest.h>

#include "common/Language.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"

namespace {

// The shape of the program's main menu, with a few ids to follow the items by.
enum : UINT { kOpen = 1001, kDelete = 1002, kDeep = 1003, kExtension = 1301, kSize = 1302, kOptionItem = 1601,
              kRun = 1701 };

// A null text makes a separator. The caller has to attach the returned menu to another one, which
// then destroys it along with itself.
HMENU Popup(std::initializer_list<std::pair<UINT, const wchar_t*>> items)
{
    HMENU menu = ::CreatePopupMenu();
    for (const auto& [id, text] : items) {
        if (text)
            ::AppendMenuW(menu, MF_STRING, id, text);
        else
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    return menu;
}

// The order of the bar items is part of the test, because their positions go into the keys: File
// is 0, Folder 2, View 3, Option 5 and Misc 7.
zrx::UniqueMenu BuildMainMenu()
{
    HMENU bar = ::CreateMenu();
    // The separator takes position 2, so "Plain item" lands at 3 and is reached by the path {0,
    // 3}.
    HMENU file = Popup({{kOpen, L"Open(&O)"}, {kDelete, L"Delete(&D)..."}, {0, nullptr}});
    ::AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{kDeep, L"Deep(&P)"}})), L"Plain item");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File(&F)");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{1101, L"Cut(&T)"}})), L"Edit(&E)");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{1201, L"Up(&U)"}})), L"Folder(&O)");
    HMENU view = ::CreatePopupMenu();
    ::AppendMenuW(view, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{kExtension, L"Extension(&E)"}, {kSize, L"Size(&S)"}})),
                  L"View Item(&C)");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"View(&V)");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{1501, L"Run(&R)"}})), L"Tool(&T)");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{kOptionItem, L"Settings(&S)"}})), L"Option(&O)");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{1801, L"About(&A)"}})), L"Help(&H)");
    // A bar item without a mnemonic hands its position on to its items.
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{kRun, L"Go(&G)"}})), L"Misc");
    // Every popup hangs below the bar by now, so owning the bar alone is enough to release them
    // all.
    return zrx::UniqueMenu(bar);
}

// Follows a path of positions and returns the text of the item at its end. The descent lags one
// step behind: for {3, 0, 0} it enters submenu 3, then submenu 0, and reads item 0 there, which is
// Extension.
std::wstring ItemText(HMENU menu, std::initializer_list<int> path)
{
    HMENU current = menu;
    int last = -1;
    for (auto it = path.begin(); it != path.end(); ++it) {
        // On the first round there is no position yet, so the first number applies to the bar
        // itself.
        if (last >= 0)
            current = ::GetSubMenu(current, last);
        last = *it;
    }
    wchar_t text[256] = {};
    ::GetMenuStringW(current, static_cast<UINT>(last), text, 256, MF_BYPOSITION);
    return text;
}

// The numbers start at 0, which lets a test see which entries were matched to an item.
zrx::LangTable Table(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries)
{
    zrx::LangTable table;
    for (const auto& [key, value] : entries)
        table.entries.push_back({key, 0, value});
    return table;
}

TEST(TranslateMenu, KeysFollowPositionsAndMnemonics)
{
    zrx::UniqueMenu menu = BuildMainMenu();
    ASSERT_TRUE(menu);
    zrx::LangTable table = Table({
        {L"0FD", L"Remove(&R)..."},
        {L"3vce", L"Suffix(&X)"},    // keys compare without case
        {L"5O", L"Preferences(&P)"},  // not "2O": Folder has the same mnemonic
        {L"0FP", L"Deeper(&P)"},      // through "Plain item", which keeps the key 0F
        {L"7G", L"Start(&S)"},        // "Misc" at position 7 passes "7"
        {L"3V", L"Look(&L)"},
        {L"9Z", L"nothing there"},
    });
    // Keys go by the mnemonics the menu had before translation. "3V" turns View into "Look(&L)",
    // and yet "3vce" still has to find Extension below it.
    zrx::TranslateMenu(menu.get(), &table);

    struct Expect { std::initializer_list<int> path; const wchar_t* text; };
    const Expect expects[] = {
        {{0, 1}, L"Remove(&R)..."},
        {{0, 0}, L"Open(&O)"},
        {{0, 3}, L"Plain item"},
        {{0, 3, 0}, L"Deeper(&P)"},
        {{3}, L"Look(&L)"},
        {{3, 0}, L"View Item(&C)"},
        {{3, 0, 0}, L"Suffix(&X)"},
        {{3, 0, 1}, L"Size(&S)"},
        {{2}, L"Folder(&O)"},
        {{5}, L"Preferences(&P)"},
        {{5, 0}, L"Settings(&S)"},
        {{7}, L"Misc"},
        {{7, 0}, L"Start(&S)"},
    };
    for (const Expect& e : expects)
        EXPECT_EQ(ItemText(menu.get(), e.path), e.text) << zrx::test::Narrow(e.text);

    // Matched entries now hold the command ids. "9Z" keeps its 0, since the bar ends at position
    // 7.
    EXPECT_EQ(zrx::FindLangEntry(&table, L"0FD")->number, static_cast<int>(kDelete));
    EXPECT_EQ(zrx::FindLangEntry(&table, L"3VCE")->number, static_cast<int>(kExtension));
    EXPECT_EQ(zrx::FindLangEntry(&table, L"7G")->number, static_cast<int>(kRun));
    EXPECT_EQ(zrx::FindLangEntry(&table, L"9Z")->number, 0);
    // With a null key the search goes by number instead.
    EXPECT_EQ(zrx::FindLangEntry(&table, nullptr, kDelete)->key, L"0FD");

    // The new text's own mnemonic is what the item answers to from now on.
    EXPECT_EQ(zrx::MenuMnemonic(ItemText(menu.get(), {0, 1})), L'R');
}

TEST(TranslateMenu, NoTableLeavesTheMenu)
{
    zrx::UniqueMenu menu = BuildMainMenu();
    zrx::TranslateMenu(menu.get(), nullptr);
    EXPECT_EQ(ItemText(menu.get(), {0, 1}), L"Delete(&D)...");
}

TEST(TranslateMenu, LongItemTextKeepsItsMnemonic)
{
    zrx::UniqueMenu menu(::CreateMenu());
    // The mnemonic comes at the very end of 51 characters, so reading the text into too short a
    // buffer would lose it and "0EP" would match nothing.
    HMENU popup = Popup({{42, L"Copy the full path name of every selected entry(&P)"}});
    ::AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"Edit(&E)");
    zrx::LangTable table = Table({{L"0EP", L"Pfad kopieren(&P)"}});
    zrx::TranslateMenu(menu.get(), &table);
    EXPECT_EQ(ItemText(menu.get(), {0, 0}), L"Pfad kopieren(&P)");
}

} // namespace
