/*
 * Writes small language files into temporary folders, selects one and checks the sections, texts,
 * font, code page and language id read from it. The choice goes by the number at the end of the
 * file name. Selecting sets process-wide state that the lookups then read, so it has to come
 * first, and tests that select run under a fixture that releases it. Where a file, section or key
 * is missing, a text lookup gives the caller's default and a table lookup gives null. The helpers
 * for escapes, mnemonics and code pages are tested on their own, without a file.
 */
#include <gtest/gtest.h>

#include "common/Language.h"
#include "testkit/TestKit.h"

using zrx::test::TempDir;

namespace {

// Language files are UTF-16LE with a byte-order mark, as a translator's editor saves them.
void WriteUnicodeIni(const std::wstring& path, const std::wstring& text)
{
    // These two bytes are the byte-order mark for UTF-16LE, so the low byte of each character has
    // to come first below.
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded.
    ASSERT_TRUE(zrx::test::WriteFileBytes(path, bytes));
}

// A path without a backslash comes back whole, because npos + 1 wraps round to 0.
std::wstring FileName(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

struct LanguageReset : ::testing::Test {
    void TearDown() override { zrx::ReleaseLanguage(); }
};

TEST(LangUnescape, Rules)
{
    // C++ doubles each backslash, so the second case is really an a, two backslashes and a b.
    struct Case { const wchar_t* raw; const wchar_t* expected; };
    const Case cases[] = {
        {L"Line one\\nLine two", L"Line one\nLine two"},
        {L"a\\\\b", L"ab"},          // a doubled backslash vanishes entirely
        {L"end\\", L"end"},          // a trailing backslash is dropped
        {L"tab\\there", L"tabhere"},  // any other escape goes with its character
        {L"\\n\\n", L"\n\n"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zrx::UnescapeLangText(c.raw), c.expected) << zrx::test::Narrow(c.raw);
}

TEST(LangCodePage, Effective)
{
    // A configured code page wins, 0 passes the choice on to the OEM code page, and 437 is the
    // last resort.
    EXPECT_EQ(zrx::EffectiveCodePage(1252, 932), 1252u);
    EXPECT_EQ(zrx::EffectiveCodePage(0, 932), 932u);
    EXPECT_EQ(zrx::EffectiveCodePage(0, 0), 437u);
}

TEST(LangMnemonic, StripAndPeek)
{
    struct Case { const wchar_t* text; wchar_t mnemonic; const wchar_t* stripped; };
    // Stripping removes everything from "(&" onwards, so "Delete(&D)..." loses its dots too.
    // "Odd(&" has no character after the ampersand and "Save && Quit" has no bracket, so both stay
    // whole.
    const Case cases[] = {
        {L"File(&F)", L'F', L"File"},
        {L"Delete(&D)...", L'D', L"Delete"},
        {L"Plain", 0, L"Plain"},
        {L"Odd(&", 0, L"Odd(&"},
        {L"Save && Quit", 0, L"Save && Quit"},
    };
    for (const Case& c : cases) {
        // StripMnemonic shortens the string it is given, so the mnemonic is first peeked at while
        // the text is still complete.
        std::wstring text = c.text;
        EXPECT_EQ(zrx::MenuMnemonic(text), c.mnemonic) << zrx::test::Narrow(c.text);
        EXPECT_EQ(zrx::StripMnemonic(text), c.mnemonic);
        EXPECT_EQ(text, c.stripped);
    }
}

struct ChoiceCase {
    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
    // 0 means that nothing was configured and the OEM code page decides.
    unsigned configured;
    unsigned oem;
    const wchar_t* expectedFile;  // null: none
    unsigned expectedCodePage;
};

TEST_F(LanguageReset, ChoiceByCodePage)
{
    // The number in the name has to match as a whole: 9320 does not serve for 932. With neither
    // the wanted page nor 437 at hand, as with German_1252.ini alone, no file is chosen and the
    // code page is reported as 437.
    const ChoiceCase cases[] = {
        {{L"English_437.ini", L"Japanese_932.ini"}, {}, 0, 932, L"Japanese_932.ini", 932},
        {{L"English_437.ini", L"Japanese_932.ini"}, {}, 437, 932, L"English_437.ini", 437},
        {{L"German_1252.ini"}, {}, 0, 932, nullptr, 437},
        {{L"English_437.ini"}, {}, 0, 932, L"English_437.ini", 437},  // falls back to 437
        {{L"English_437.ini"}, {}, 0, 0, L"English_437.ini", 437},    // no OEM code page
        {{L"English_437.ini", L"Japanese_9320.ini"}, {}, 0, 932, L"English_437.ini", 437},
        // A folder with a matching name is no language file.
        {{L"English_437.ini"}, {L"Old_932.ini"}, 0, 932, L"English_437.ini", 437},
        {{}, {}, 0, 932, nullptr, 437},
    };
    for (const ChoiceCase& c : cases) {
        // Each case gets a fresh folder, but the language is not released in between. A failed
        // selection therefore has to clear the previous one: the third case follows a success and
        // expects an empty file name.
        TempDir dir(L"lang");
        for (const std::wstring& name : c.files)
            WriteUnicodeIni(dir / name, L"[LANGUAGE]\r\nlang=0\r\n");
        for (const std::wstring& name : c.folders)
            ASSERT_TRUE(::CreateDirectoryW((dir / name).c_str(), nullptr));

        bool found = zrx::SelectLanguage(dir.path(), c.configured, c.oem);
        SCOPED_TRACE(c.expectedFile ? zrx::test::Narrow(c.expectedFile) : "none");
        EXPECT_EQ(found, c.expectedFile != nullptr);
        EXPECT_EQ(zrx::LanguageCodePage(), c.expectedCodePage);
        if (c.expectedFile) {
            EXPECT_EQ(FileName(zrx::LanguageFile()), c.expectedFile);
            // rfind with position 0 looks only at the start of the path, so this tests for the
            // long-path prefix.
            EXPECT_EQ(zrx::LanguageFile().rfind(L"\\\\?\\", 0), std::wstring::npos) << "kept as a plain path";
        } else {
            EXPECT_TRUE(zrx::LanguageFile().empty());
        }
    }
}

TEST_F(LanguageReset, NoFileGivesDefaults)
{
    TempDir dir(L"lang");
    ASSERT_FALSE(zrx::SelectLanguage(dir.path(), 0, 932));
    EXPECT_EQ(zrx::MenuTable(), nullptr);
    EXPECT_EQ(zrx::CommonTable(), nullptr);
    EXPECT_EQ(zrx::ReadLangSection(L"MENU"), nullptr);
    EXPECT_EQ(zrx::LangText(L"STATUS", L"free", L"Free"), L"Free");
    EXPECT_EQ(zrx::LangCommon(L"foldertitle", L"FOLDER"), L"FOLDER");
    // With no language chosen, the id is the neutral one.
    EXPECT_EQ(zrx::LanguageId(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
}

TEST_F(LanguageReset, SectionRules)
{
    TempDir dir(L"lang");
    // Stored keys are cut to 31 characters, so this one loses its last nine.
    const std::wstring longKey = L"abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40 characters
    // The section mixes good lines with ones to be skipped: a comment, a line without an equals
    // sign and a key without a value. Blanks before a key are dropped. The last two sections exist
    // but hold no usable entry.
    WriteUnicodeIni(dir / L"Test_932.ini",
                    L"[MENU]\r\n"
                    L"0F=File one\r\n"
                    L";0E=commented out\r\n"
                    L"no equals sign here\r\n"
                    L"0O=\r\n"
                    L"  \t3V=View\\nTwo\r\n"
                    L"" + longKey + L"=long\r\n"
                    L"0FD=Remove(&R)...\r\n"
                    L"[EMPTY]\r\n"
                    L"[COMMENTS]\r\n"
                    L";x=y\r\n");
    ASSERT_TRUE(zrx::SelectLanguage(dir.path(), 932, 437));

    zrx::LangTable* menu = zrx::MenuTable();
    ASSERT_NE(menu, nullptr);
    std::vector<std::wstring> keys;
    for (const zrx::LangEntry& entry : menu->entries)
        keys.push_back(entry.key);
    // The entries keep the order of the file, and skipped lines leave no gap.
    const std::vector<std::wstring> expected = {L"0F", L"3V", longKey.substr(0, 31), L"0FD"};
    EXPECT_EQ(keys, expected);

    // The search ignores case, and the value has already been unescaped.
    EXPECT_EQ(zrx::FindLangEntry(menu, L"3v")->value, L"View\nTwo");
    ASSERT_NE(zrx::FindLangEntry(menu, longKey.c_str()), nullptr) << "the program's long key finds the cut one";
    EXPECT_EQ(zrx::FindLangEntry(menu, L"0E"), nullptr);
    EXPECT_EQ(zrx::FindLangEntry(menu, L"0O"), nullptr);
    EXPECT_EQ(zrx::FindLangEntry(nullptr, L"0F"), nullptr);

    // The result points into the table itself, so the number set here is found by the search that
    // follows.
    zrx::FindLangEntry(menu, L"0FD")->number = 1234;
    EXPECT_EQ(zrx::FindLangEntry(menu, nullptr, 1234)->key, L"0FD");

    // A section without entries gives null just like a missing one, so callers never get an empty
    // table.
    EXPECT_EQ(zrx::ReadLangSection(L"EMPTY"), nullptr);
    EXPECT_EQ(zrx::ReadLangSection(L"COMMENTS"), nullptr);
    EXPECT_EQ(zrx::ReadLangSection(L"MISSING"), nullptr);
}

TEST_F(LanguageReset, TextsFontsAndLanguageId)
{
    TempDir dir(L"lang");
    // The numbers are decimal: 17 is 0x11, and sublanguage 1 is shifted up ten bits to 0x400. The
    // "free" text ends in a single backslash, and "play" is longer than the default limit.
    WriteUnicodeIni(dir / L"Japanese_932.ini",
                    L"[LANGUAGE]\r\nlang=17\r\nsublang=1\r\n"
                    L"[DEFAULTFONT]\r\nfacename=MS UI Gothic\r\nheight=-12\r\n"
                    L"[COMMON]\r\nok=\u306f\u3044\r\nfoldertitle=\u30d5\u30a9\u30eb\u30c0\r\n"
                    L"[STATUS]\r\nfree=\u7a7a\u304d\\n\u5bb9\u91cf\\\r\nplay=" + std::wstring(300, L'x') + L"\r\n");
    ASSERT_TRUE(zrx::SelectLanguage(dir.path(), 0, 932));

    // Japanese is LANG_JAPANESE (0x11) with SUBLANG_DEFAULT: 0x0411, as the system expects it.
    EXPECT_EQ(zrx::LanguageId(), 0x0411);
    EXPECT_EQ(zrx::DefaultFontFace(), L"MS UI Gothic");
    // The height keeps its sign; in Windows fonts a negative one means character height rather
    // than cell height.
    EXPECT_EQ(zrx::DefaultFontHeight(), -12);

    EXPECT_EQ(zrx::LangCommon(L"foldertitle", L"FOLDER"), L"\u30d5\u30a9\u30eb\u30c0");
    EXPECT_EQ(zrx::LangCommon(L"filecount", L"File Count"), L"File Count");

    // The escaped break becomes a real one and the trailing backslash is gone.
    EXPECT_EQ(zrx::LangText(L"STATUS", L"free", L"Free"), L"\u7a7a\u304d\n\u5bb9\u91cf");
    EXPECT_EQ(zrx::LangText(L"STATUS", L"missing", L"Default"), L"Default");
    EXPECT_EQ(zrx::LangText(L"NOSECTION", L"free", L"Free"), L"Free");
    // Lookups stay within the caller's size: 255 characters by default, 31 for captions.
    EXPECT_EQ(zrx::LangText(L"STATUS", L"play", L"Playing..."), std::wstring(255, L'x'));
    // The size counts the closing zero, so 32 leaves 31 characters.
    EXPECT_EQ(zrx::LangText(L"STATUS", L"play", L"Playing...", 32), std::wstring(31, L'x'));
    // The limit applies to the default text as well: 7 leaves the six characters of "A long".
    EXPECT_EQ(zrx::LangText(L"STATUS", L"missing", L"A long default text", 7), L"A long");
}

} // namespace
