/*
 * Checks how colour records travel between ini files, the application's colour table and the
 * dialogs that draw with them. Reading tests use the fixture files, while tests that write use a
 * temporary folder. Most expected records start from a known record and change just the fields the
 * file should touch, so comparing the whole record also catches a stray change. Tests that load or
 * apply colours through AppColors() change a table shared by the whole process, so no test should
 * count on the state another one left.
 */
#include <gtest/gtest.h>

#include "common/ColorText.h"
#include "common/UiContext.h"
#include "testkit/TestKit.h"
#include "zrx/options/ColorSets.h"
#include "zrx/options/ColorTable.h"
#include "zrx/options/Colors.h"

namespace {

using zrx::ColorRecord;
using zrx::test::SourceDir;

std::wstring Fixtures()
{
    return SourceDir() + L"tests\\zrx\\options\\fixtures\\";
}

// A record whose every value is recognisable, so untouched fields show.
ColorRecord Marked()
{
    ColorRecord record;
    // Entry i is a grey with 100 + i in all three channels: entry 0 is 0x646464, entry 1 is
    // 0x656565. The sum must stay below 256 or it would spill into the next channel.
    for (int i = 0; i < zrx::kColorCount; ++i)
        record.colors[i] = 0x010101u * static_cast<uint32_t>(100 + i);
    record.clipboardMarkFolder = 11;
    record.clipboardMarkFile = 22;
    record.invertTripleAtb = 33;
    return record;
}

TEST(ColorRecord, LoadsPresentKeysAndKeepsTheRest)
{
    ColorRecord record = Marked();
    zrx::LoadColourRecord(Fixtures() + L"ColorSet\\Partial.ini", record);
    ColorRecord expected = Marked();
    expected.colors[0] = zrx::MakeColor(10, 20, 30);
    expected.colors[4] = zrx::MakeColor(0, 255, 0);
    expected.colors[8] = 0;  // present but not a colour text: black
    expected.clipboardMarkFile = 50;
    EXPECT_EQ(record, expected);  // color09 is empty: kept
}

TEST(ColorRecord, KeysBeyondTheTableAreIgnored)
{
    ColorRecord record = Marked();
    zrx::LoadColourRecord(Fixtures() + L"ColorSet\\Extra.ini", record);
    ColorRecord expected = Marked();
    // Entry 16 is the one change allowed; a key beyond the table that landed in another field
    // would break the comparison.
    expected.colors[16] = zrx::MakeColor(1, 1, 1);
    EXPECT_EQ(record, expected);
}

TEST(ColorRecord, MissingFileChangesNothing)
{
    ColorRecord record = Marked();
    zrx::LoadColourRecord(Fixtures() + L"NoSuchFile.ini", record);
    EXPECT_EQ(record, Marked());
}

TEST(ColorRecord, WritesAndReadsBack)
{
    zrx::test::TempDir dir(L"colors");
    ColorRecord written = Marked();
    ASSERT_TRUE(zrx::WriteColorRecord(dir / L"ZRX.ini", written));
    // Reading starts from the defaults and not from Marked(), so a field the writer left out would
    // keep its default and show as a difference.
    ColorRecord read = zrx::DefaultColorRecord();
    zrx::LoadColourRecord(dir / L"ZRX.ini", read);
    EXPECT_EQ(read, written);
    wchar_t text[64] = {};
    ::GetPrivateProfileStringW(L"COLOR", L"color01", L"", text, 64, (dir / L"ZRX.ini").c_str());
    // Entry 1 holds 100 + 1 in each channel, so this also pins that the number in the key is the
    // index of the entry, counted from 0.
    EXPECT_STREQ(text, L"RGB(101,101,101)");
}

TEST(ColorRecord, DefaultsAreNotBlack)
{
    ColorRecord record = zrx::DefaultColorRecord();
    // Compares backgrounds with the text colour, since text in the colour of its background could
    // not be read.
    EXPECT_NE(record.colors[zrx::kColorListBack], record.colors[zrx::kColorText]);
    EXPECT_NE(record.colors[zrx::kColorTreeBack], record.colors[zrx::kColorText]);
    EXPECT_EQ(record.clipboardMarkFolder, 75);
    EXPECT_EQ(record.clipboardMarkFile, 75);
    EXPECT_EQ(record.invertTripleAtb, 1);
}

struct SourceCase {
    const wchar_t* name;
    const wchar_t* expectedFile;  // relative to the fixtures; "" = the global file
};

class ColorSource : public testing::TestWithParam<SourceCase> {};

TEST_P(ColorSource, PicksTheFile)
{
    std::wstring global = Fixtures() + L"Global.ini";
    // An empty expectedFile selects the global path, as a fixture-relative name cannot express it
    // here.
    std::wstring expected = *GetParam().expectedFile ? Fixtures() + GetParam().expectedFile : global;
    EXPECT_EQ(zrx::ColorSourceFile(global, Fixtures() + L"ColorSet", GetParam().name), expected);
}

// Only a name with a set file of its own leads away from the global file; an empty name and names
// without a usable set fall back to it.
INSTANTIATE_TEST_SUITE_P(Cases, ColorSource, testing::Values(
    SourceCase{L"", L""},
    SourceCase{L"Partial", L"ColorSet\\Partial.ini"},
    SourceCase{L"Missing", L""},
    SourceCase{L"UserDefine", L""}));

TEST(ColorSets, ListsTheSetFilesWithoutExtension)
{
    zrx::test::TempDir dir(L"sets");
    zrx::test::WriteFileBytes(dir / L"Night.ini", "[COLOR]\r\n");
    zrx::test::WriteFileBytes(dir / L"Paper.ini", "[COLOR]\r\n");
    zrx::test::WriteFileBytes(dir / L"readme.txt", "x");
    // A 33-character name must be left out although its extension fits, and so must the folder
    // created next, whose name ends in .ini.
    zrx::test::WriteFileBytes(dir / (std::wstring(33, L'L') + L".ini"), "x");
    ::CreateDirectoryW((dir / L"Folder.ini").c_str(), nullptr);
    std::vector<std::wstring> names = zrx::ListColorSets(dir.path());
    // The order in which a folder is listed is not part of the contract, so the names are sorted
    // before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Night", L"Paper"}));
    EXPECT_TRUE(zrx::ListColorSets(dir / L"NoColorSetFolder").empty());
}

TEST(ColorSets, FirstChoiceIsNoSetWhateverItsText)
{
    std::vector<std::wstring> names{L"Night", L"Paper"};
    // Choice n stands for names[n - 1], as choice 0 means no set. With two names, 3 and -1 are out
    // of range and give an empty name instead of reading outside the vector.
    EXPECT_EQ(zrx::ColorSetNameForChoice(0, names), L"");
    EXPECT_EQ(zrx::ColorSetNameForChoice(1, names), L"Night");
    EXPECT_EQ(zrx::ColorSetNameForChoice(2, names), L"Paper");
    EXPECT_EQ(zrx::ColorSetNameForChoice(3, names), L"");
    EXPECT_EQ(zrx::ColorSetNameForChoice(-1, names), L"");
}

TEST(ColorSets, ChoosingUserDefineAndOkSavesAnEmptyName)
{
    zrx::test::TempDir dir(L"save");
    std::wstring global = dir / L"ZRX.ini";
    ::WritePrivateProfileStringW(L"COLOR", L"colorset", L"Night", global.c_str());
    std::vector<std::wstring> names{L"Night"};
    ColorRecord record = zrx::AppColors().Record();
    zrx::LoadColorSetChoice(0, names, global, dir.path(), record);
    zrx::SaveAndApplyColours(global, record, zrx::ColorSetNameForChoice(0, names));
    // The file held "Night" before, so an empty name proves that the save overwrote it; the source
    // check below then lands on the global file.
    EXPECT_EQ(zrx::ReadColorSetName(global), L"");
    EXPECT_EQ(zrx::ColorSourceFile(global, dir.path(), zrx::ReadColorSetName(global)), global);
}

TEST(ColorSets, StartupWithAMissingSetFileTakesTheGlobalColoursOverTheDefaults)
{
    // Global.ini names the set "Missing", which has no file.
    std::wstring name = zrx::LoadColors(Fixtures() + L"Global.ini", Fixtures() + L"ColorSet\\");
    // The stored name comes back even though its file is missing; only the source of the colours
    // falls back.
    EXPECT_EQ(name, L"Missing");
    ColorRecord expected = zrx::DefaultColorRecord();
    expected.colors[4] = zrx::MakeColor(200, 201, 202);
    expected.invertTripleAtb = 0;
    EXPECT_EQ(zrx::AppColors().Record(), expected);
}

TEST(ColorSets, StartupWithASetOverlaysItOnTheDefaults)
{
    zrx::test::TempDir dir(L"start");
    std::wstring global = dir / L"ZRX.ini";
    ::WritePrivateProfileStringW(L"COLOR", L"colorset", L"Partial", global.c_str());
    ::WritePrivateProfileStringW(L"COLOR", L"color05", L"RGB(9,9,9)", global.c_str());  // not the source
    zrx::LoadColors(global, Fixtures() + L"ColorSet");
    // Entry 5 stays at its default here: the global file's value for it must not leak in once a
    // set file is the source.
    ColorRecord expected = zrx::DefaultColorRecord();
    expected.colors[0] = zrx::MakeColor(10, 20, 30);
    expected.colors[4] = zrx::MakeColor(0, 255, 0);
    expected.colors[8] = 0;
    expected.clipboardMarkFile = 50;
    EXPECT_EQ(zrx::AppColors().Record(), expected);
    // Entry 4 is (0, 255, 0) and the file mark is 50 percent: 255 * 50 / 100 is 127.5, cut to 127.
    EXPECT_EQ(zrx::AppColors().FileCutMarkColor(), zrx::MakeColor(0, 127, 0));
}

TEST(ColorSets, SaveWritesTheSetsColoursAndName)
{
    zrx::test::TempDir dir(L"ok");
    std::wstring global = dir / L"ZRX.ini";
    std::vector<std::wstring> names{L"Partial"};
    ColorRecord record = zrx::DefaultColorRecord();
    zrx::LoadColorSetChoice(1, names, global, Fixtures() + L"ColorSet", record);
    zrx::SaveAndApplyColours(global, record, zrx::ColorSetNameForChoice(1, names));
    EXPECT_EQ(zrx::ReadColorSetName(global), L"Partial");
    ColorRecord read = zrx::DefaultColorRecord();
    // Fills the colours with a value unlike the saved ones, so an entry missing from the file
    // would show after loading.
    read.colors.fill(0x123456);
    zrx::LoadColourRecord(global, read);
    EXPECT_EQ(read, record);
}

// The colour writers go through the settings gateway: a file they create is Unicode, so a set
// name outside the ANSI code page survives.
TEST(ColorSets, WritersCreateUnicodeFiles)
{
    zrx::test::TempDir dir(L"unicode");
    const std::wstring record = dir / L"Record.ini";
    ASSERT_TRUE(zrx::WriteColorRecord(record, Marked()));
    // FF FE is the byte order mark of UTF-16 little endian, which the profile functions need to
    // see to treat a file as Unicode.
    EXPECT_EQ(zrx::test::ReadFileBytes(record).substr(0, 2), std::string("\xFF\xFE"));

    const std::wstring global = dir / L"ZRX.ini";
    const std::wstring name = L"\u591c\u306e\u8272";  // "colours of the night"
    zrx::SaveAndApplyColours(global, zrx::DefaultColorRecord(), name);
    EXPECT_EQ(zrx::test::ReadFileBytes(global).substr(0, 2), std::string("\xFF\xFE"));
    EXPECT_EQ(zrx::ReadColorSetName(global), name);
    // Puts the shared table back to the defaults for the tests that follow.
    zrx::ApplyColourRecord(zrx::DefaultColorRecord());
}

// Dialogs opened after the colours change mark their selections in the new entry 15.
TEST(ColorSets, DialogKitSelectionFollowsEntry15)
{
    zrx::test::TempDir dir(L"select");
    ColorRecord record = zrx::DefaultColorRecord();
    record.colors[zrx::kColorSelectBack] = zrx::MakeColor(1, 2, 3);
    zrx::ApplyColourRecord(record);
    // The first half goes through ApplyColourRecord alone and the second through the saving path,
    // so both must pass the colour on to the dialogs.
    EXPECT_EQ(zrx::Ui().selectionColour, zrx::MakeColor(1, 2, 3));
    record.colors[zrx::kColorSelectBack] = zrx::MakeColor(200, 100, 50);
    zrx::SaveAndApplyColours(dir / L"ZRX.ini", record, L"");
    EXPECT_EQ(zrx::EditLookColours(false).selectedBackground, zrx::MakeColor(200, 100, 50));
    EXPECT_EQ(zrx::ComboLookColours().selectedBackground, zrx::MakeColor(200, 100, 50));
    zrx::ApplyColourRecord(zrx::DefaultColorRecord());
}

TEST(ColorTable, DerivesCutMarksFromEntries0And4)
{
    zrx::ColorTable table;
    ColorRecord record = zrx::DefaultColorRecord();
    record.colors[0] = 0xFFFFFF;
    record.colors[4] = 0x804020;
    record.clipboardMarkFolder = 75;
    record.clipboardMarkFile = 200;
    table.Apply(record);
    // 75 percent of 255 is 191.25, cut to 191 in each channel.
    EXPECT_EQ(table.FolderCutMarkColor(), zrx::MakeColor(191, 191, 191));
    // At 200 percent each channel doubles and stops at 255: 0x20 becomes 0x40, 0x40 becomes 0x80,
    // and 0x80 would be 0x100 but stays at 0xFF.
    EXPECT_EQ(table.FileCutMarkColor(), 0xFF8040u);
}

TEST(ColorTable, SettingAnEntryAgainDropsBothCachedObjects)
{
    zrx::ColorTable table;
    ColorRecord record = table.Record();
    HBRUSH brush = table.Brush(6);
    HPEN pen = table.Pen(6);
    ASSERT_TRUE(brush && pen);
    EXPECT_EQ(table.Brush(6), brush);  // cached
    // Gives entry 7 a cached brush as a control, to show later that only the changed entry lost
    // its objects.
    table.Brush(7);
    // Flipping all bits of the red byte changes the entry whatever its default is.
    record.colors[6] ^= 0x0000FF;
    // The result has one bit for each changed entry, so entry 6 alone gives 0x40.
    EXPECT_EQ(table.ApplyChanged(record), 1u << 6);
    EXPECT_FALSE(table.Entry(6).HasCachedObjects());
    // Both old handles are checked before Brush(6) is asked for again, because the system may give
    // a new object the value of a deleted handle.
    EXPECT_EQ(::GetObjectType(brush), 0u);  // deleted
    EXPECT_EQ(::GetObjectType(pen), 0u);
    EXPECT_TRUE(table.Entry(7).HasCachedObjects());  // unchanged entry keeps its brush
    LOGBRUSH logBrush{};
    ::GetObjectW(table.Brush(6), sizeof logBrush, &logBrush);
    EXPECT_EQ(logBrush.lbColor, record.colors[6]);
    EXPECT_EQ(table.Entry(6).Red(), zrx::ColorRed(record.colors[6]));
}

} // namespace
