/*
 * Checks the menu stored in ZRX.exe, first as it is loaded and then after translation through a
 * language file written by the test. The fixture loads a fresh menu for each test and releases the
 * language state afterwards. The translation test has to choose the language file before it calls
 * TranslateMenu, and then looks at both the menu texts and the entries of MenuTable.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "common/Language.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"

namespace {

// Returns the text with its & marks, cut to 127 characters; the zeroed buffer makes a missing item
// come back empty.
std::wstring ItemText(HMENU menu, UINT position)
{
    wchar_t text[128] = {};
    ::GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
    return text;
}

// Menu 1000 as the program carries it, translated through a language file.
class MainMenu : public testing::Test {
protected:
    void SetUp() override
    {
        // Mapped as data only: the resources can be read, but none of the program's code runs.
        m_program.reset(::LoadLibraryExW((zrx::test::DistDir() + L"ZRX.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(m_program) << "ZRX.exe not laid out";
        m_menu.reset(::LoadMenuW(m_program.get(), MAKEINTRESOURCEW(1000)));
        ASSERT_TRUE(m_menu);
    }
    void TearDown() override { zrx::ReleaseLanguage(); }

    zrx::UniqueModule m_program;
    zrx::UniqueMenu m_menu;
};

TEST_F(MainMenu, HasTheDocumentedBarAndKeys)
{
    HMENU bar = m_menu.get();
    ASSERT_EQ(::GetMenuItemCount(bar), 7);
    EXPECT_EQ(ItemText(bar, 0), L"File(&F)");
    EXPECT_EQ(ItemText(bar, 3), L"View(&V)");
    EXPECT_EQ(ItemText(bar, 4), L"Tool(&T)");
    EXPECT_EQ(ItemText(bar, 6), L"Help(&H)");
    HMENU file = ::GetSubMenu(bar, 0);
    EXPECT_EQ(ItemText(file, 0), L"Delete(&D)...");
    EXPECT_EQ(::GetMenuItemID(file, 0), 1110u);
    HMENU viewItem = ::GetSubMenu(::GetSubMenu(bar, 3), 0);
    EXPECT_EQ(ItemText(::GetSubMenu(bar, 3), 0), L"View Item(&C)");
    EXPECT_EQ(ItemText(viewItem, 0), L"Extension(&E)");
    EXPECT_EQ(::GetMenuItemID(viewItem, 0), 1411u);
    // The help entries live in the first popup of the seventh menu.
    EXPECT_EQ(::GetMenuItemID(::GetSubMenu(::GetSubMenu(bar, 6), 0), 0), 1921u);
}

TEST_F(MainMenu, TranslatesByPositionAndMnemonicKeys)
{
    zrx::test::TempDir dir(L"menu");
    std::string ini =
        "\xFF\xFE";  // UTF-16LE, as the program writes its own files
    // A key is the bar position followed by the mnemonics down the path: 3VCE is position 3, View
    // (V), View Item (C), Extension (E). 9ZZ matches no item.
    std::wstring text = L"[MENU]\r\n0FD=Remove(&R)...\r\n3VCE=Ext Column(&X)\r\n3V=Look(&L)\r\n9ZZ=Nothing\r\n";
    ini.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    ASSERT_TRUE(zrx::test::WriteFileBytes(dir / L"Test_932.ini", ini));
    ASSERT_TRUE(zrx::ChooseLanguageFile(dir.path(), 932));

    zrx::TranslateMenu(m_menu.get(), zrx::MenuTable());
    HMENU bar = m_menu.get();
    EXPECT_EQ(ItemText(::GetSubMenu(bar, 0), 0), L"Remove(&R)...");
    // The file has no entry for this item, so it keeps its original text.
    EXPECT_EQ(ItemText(::GetSubMenu(bar, 0), 1), L"Rename(&N)...");
    EXPECT_EQ(ItemText(bar, 3), L"Look(&L)");
    // The popup keeps its key from its old mnemonic, whatever its new text says.
    EXPECT_EQ(ItemText(::GetSubMenu(::GetSubMenu(bar, 3), 0), 0), L"Ext Column(&X)");

    // The lower-case key still finds 0FD, and the entry now carries the command number of its menu
    // item.
    zrx::LangEntry* remove = zrx::FindLangEntry(zrx::MenuTable(), L"0fd");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->number, 1110);
    zrx::LangEntry* ext = zrx::FindLangEntry(zrx::MenuTable(), nullptr, 1411);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->key, L"3VCE");
    // The unmatched entry stays in the table, with number 0.
    EXPECT_EQ(zrx::FindLangEntry(zrx::MenuTable(), L"9ZZ")->number, 0);
}

} // namespace
