/*
 * Checks the path of a font choice from an ini section to a GDI font. The tests write small ini
 * files into a temporary folder, read them back as a face name and height, let missing or unusable
 * values fall back to a language default and then to the normal font, and create fonts from the
 * outcome. Base() supplies the normal font's description, and Describe() turns a font handle back
 * into one so that its fields can be compared. LoadFonts fills the set returned by AppFonts(),
 * which outlives a test, so the startup test releases it at its end.
 */
#include <gtest/gtest.h>

#include "testkit/TestKit.h"
#include "zrx/options/Fonts.h"

namespace {

using zrx::FontChoice;

// One ini file's text and the choice it must give; nullopt means that the section holds no usable
// choice.
struct ReadCase {
    const char* ini;
    std::optional<FontChoice> expected;
};

class FontRead : public testing::TestWithParam<ReadCase> {};

TEST_P(FontRead, ReadsFaceAndHeight)
{
    zrx::test::TempDir dir(L"font");
    // The section asked for is FILE in every case, so the row with a [FOLDER] section tests a file
    // that lacks it.
    zrx::test::WriteFileBytes(dir / L"ZRX.ini", GetParam().ini);
    EXPECT_EQ(zrx::ReadFontChoice(L"FILE", dir / L"ZRX.ini"), GetParam().expected);
}

// A choice needs both a face name and a height other than 0: an empty height, a height of 0 or a
// missing name rejects it as a whole. The sign of the height is kept, as -13 and 16 show. The face
// name of 36 characters is not rejected but cut to its first 32, ending in 012345.
INSTANTIATE_TEST_SUITE_P(Cases, FontRead, testing::Values(
    ReadCase{"[FILE]\r\nfontfacename=Tahoma\r\nfontheight=-13\r\n", FontChoice{L"Tahoma", -13}},
    ReadCase{"[FILE]\r\nfontfacename=Tahoma\r\nfontheight=16\r\n", FontChoice{L"Tahoma", 16}},
    ReadCase{"[FILE]\r\nfontfacename=Tahoma\r\nfontheight=\r\n", std::nullopt},
    ReadCase{"[FILE]\r\nfontfacename=Tahoma\r\nfontheight=0\r\n", std::nullopt},
    ReadCase{"[FILE]\r\nfontheight=12\r\n", std::nullopt},
    ReadCase{"[FOLDER]\r\nfontfacename=Tahoma\r\nfontheight=12\r\n", std::nullopt},
    ReadCase{"[FILE]\r\nfontfacename=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\r\nfontheight=12\r\n",
             FontChoice{L"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 12}}));

TEST(FontChoice, WrittenIntoAUnicodeFile)
{
    zrx::test::TempDir dir(L"font");
    const std::wstring file = dir / L"ZRX.ini";
    const FontChoice gothic{L"\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", -12};  // a face name outside the ANSI code page
    ASSERT_TRUE(zrx::WriteFontChoice(L"FOLDER", file, gothic));
    // FF FE is the byte-order mark of UTF-16 little-endian, which lets the file hold a face name
    // that an ANSI file could lose.
    EXPECT_EQ(zrx::test::ReadFileBytes(file).substr(0, 2), std::string("\xFF\xFE"));
    EXPECT_EQ(zrx::ReadFontChoice(L"FOLDER", file), gothic);
}

TEST(PaneFont, FallsBackToTheLanguageDefaultThenTheNormalFont)
{
    FontChoice language{L"Segoe UI", -12};
    // A complete choice of the pane wins as a whole; neither the language default nor the height
    // -9 is mixed in.
    EXPECT_EQ(zrx::ResolvePaneFont(FontChoice{L"Tahoma", -11}, language, -9), (FontChoice{L"Tahoma", -11}));
    EXPECT_EQ(zrx::ResolvePaneFont(std::nullopt, language, -9), language);
    // A language default with height 0 still gives its face name and takes the height from the
    // last argument, -9. Without a face name, as in the next check, its height of -12 is of no use
    // and there is no choice at all.
    EXPECT_EQ(zrx::ResolvePaneFont(std::nullopt, FontChoice{L"Segoe UI", 0}, -9), (FontChoice{L"Segoe UI", -9}));
    EXPECT_EQ(zrx::ResolvePaneFont(std::nullopt, FontChoice{L"", -12}, -9), std::nullopt);
}

LOGFONTW Base()
{
    LOGFONTW base{};
    base.lfHeight = -11;
    base.lfWeight = FW_NORMAL;
    // Italic stands out from the zeroed fields, so a test can tell that a created font took its
    // remaining attributes from this description.
    base.lfItalic = TRUE;
    base.lfCharSet = DEFAULT_CHARSET;
    wcscpy(base.lfFaceName, L"Tahoma");
    return base;
}

LOGFONTW Describe(HFONT font)
{
    // Zeroed first: if the handle is null, GetObjectW writes nothing and the caller compares an
    // empty face name and height 0.
    LOGFONTW out{};
    ::GetObjectW(font, sizeof out, &out);
    return out;
}

TEST(DialogFonts, MakesTheTrioFromOneChoice)
{
    zrx::PaneFonts fonts;
    fonts.SetBase(Base());
    ASSERT_TRUE(fonts.CreateDialogFonts(FontChoice{L"Courier New", -16}));
    LOGFONTW normal = Describe(fonts.DialogFont());
    LOGFONTW large = Describe(fonts.LargeDialogFont());
    LOGFONTW bold = Describe(fonts.BoldDialogFont());
    EXPECT_STREQ(normal.lfFaceName, L"Courier New");
    EXPECT_EQ(normal.lfHeight, -16);
    EXPECT_EQ(normal.lfItalic, TRUE);  // copied from the normal font
    EXPECT_STREQ(large.lfFaceName, L"Courier New");
    // The large font is a quarter higher: -16 * 125 / 100 = -20.
    EXPECT_EQ(large.lfHeight, -20);
    EXPECT_EQ(bold.lfHeight, -16);
    // The bold font differs from the normal one in weight, not in height; the normal font's own
    // weight must stay untouched by it.
    EXPECT_EQ(bold.lfWeight, 600);
    EXPECT_EQ(normal.lfWeight, FW_NORMAL);
}

TEST(DialogFonts, WithoutAChoiceUsesTheNormalFont)
{
    zrx::PaneFonts fonts;
    fonts.SetBase(Base());
    ASSERT_TRUE(fonts.CreateDialogFonts(std::nullopt));
    EXPECT_STREQ(Describe(fonts.DialogFont()).lfFaceName, L"Tahoma");
    // The exact result is -13.75; integer division drops the fraction towards zero.
    EXPECT_EQ(Describe(fonts.LargeDialogFont()).lfHeight, -13);  // -11 * 125 / 100
}

TEST(PaneFonts, StartupReadsEachSection)
{
    zrx::test::TempDir dir(L"fonts");
    zrx::test::WriteFileBytes(dir / L"ZRX.ini",
        "[FOLDER]\r\nfontfacename=Arial\r\nfontheight=-14\r\n"
        "[FILE]\r\nfontfacename=Arial\r\nfontheight=0\r\n");
    zrx::LoadFonts(dir / L"ZRX.ini", Base(), FontChoice{L"Courier New", -10});
    zrx::PaneFonts& fonts = zrx::AppFonts();
    EXPECT_EQ(fonts.FolderChoice(), (FontChoice{L"Arial", -14}));
    EXPECT_EQ(fonts.FileChoice(), (FontChoice{L"Courier New", -10}));    // height 0: language default
    EXPECT_EQ(fonts.DialogChoice(), (FontChoice{L"Courier New", -10}));  // no [DIALOG]
    EXPECT_STREQ(Describe(fonts.FolderFont()).lfFaceName, L"Arial");
    EXPECT_EQ(Describe(fonts.FileFont()).lfHeight, -10);
    // Release drops the fonts, so the getter returns null afterwards and no handles stay in the
    // shared set.
    fonts.Release();
    EXPECT_EQ(fonts.FileFont(), nullptr);
}

} // namespace

namespace {

TEST(PaneFont, LoadsFromItsSectionOrTheLanguageDefault)
{
    zrx::test::TempDir dir(L"panefont");
    zrx::test::WriteFileBytes(dir / L"ZRX.ini", "[FOLDER]\r\nfontfacename=Arial\r\nfontheight=-15\r\n[FILE]\r\nfontfacename=Arial\r\nfontheight=\r\n");
    zrx::UniqueFont folder = zrx::LoadPaneFont(L"FOLDER", dir / L"ZRX.ini", Base(), FontChoice{L"Courier New", -10});
    zrx::UniqueFont file = zrx::LoadPaneFont(L"FILE", dir / L"ZRX.ini", Base(), FontChoice{L"Courier New", -10});
    // With an empty language default as well, nothing is left to choose from, and the font keeps
    // the face and height of Base().
    zrx::UniqueFont plain = zrx::LoadPaneFont(L"FILE", dir / L"ZRX.ini", Base(), FontChoice{});
    EXPECT_EQ(Describe(folder.get()).lfHeight, -15);
    EXPECT_STREQ(Describe(file.get()).lfFaceName, L"Courier New");
    EXPECT_STREQ(Describe(plain.get()).lfFaceName, L"Tahoma");
    EXPECT_EQ(Describe(plain.get()).lfHeight, -11);
}

} // namespace
