/*
 * Exercises reading, changing and writing settings on ini files in temporary folders.
 * ReadSettingsInto fills an object the caller owns from a global and an instance path.
 * ReadSettings fills the shared settings, and the writers, ChangeSetting and the setters that take
 * no path work on the files it was given, so it has to run before them. Results are checked both
 * in memory and by reading the file back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testkit/TestKit.h"
#include "zrx/core/IniFile.h"
#include "zrx/core/Settings.h"

using zrx::test::ReadFileBytes;
using zrx::test::TempDir;
using zrx::test::WriteFileBytes;

namespace {

// A few values of every kind, enough to tell defaults from what a file gave.
struct Snapshot {
    // Take and the expected value fill these members by position, so changing the order here
    // without changing both would silently compare the wrong settings.
    std::wstring imageset, referencefolder, startup;
    std::int32_t intelisort, inteliscroll, dialogopendelay, maxextlength, clipboardmarkfile, historycount;
    std::int32_t driveShowromalways, libraryShowactive, separator, scaler, x;
    std::uint32_t viewitem, viewtype, sortmode;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const zrx::AppSettings& s)
{
    return {s.imageset, s.referencefolder.Snapshot(), s.startup, s.intelisort, s.inteliscroll, s.dialogopendelay, s.maxextlength,
            s.clipboardmarkfile, s.historycount, s.drive.showromalways, s.library.showactive, s.separator, s.scaler,
            s.x, s.viewitem, s.viewtype, s.sortmode};
}

TEST(Settings, DefaultsWithoutUsableFiles)
{
    // The second 1 is inteliscroll, which holds only because major version 6 is passed below. 300
    // and 200 are the two splitters, and CW_USEDEFAULT stands for a position that was never
    // stored.
    const Snapshot expected{L"Default", L".git .svn", L"", 1, 1, 1000, 8, 75, 16, 1, 1, 300, 200, CW_USEDEFAULT,
                            15, 0x20000006, 0x21};
    struct Case { const char* name; std::string bytes; };
    // Keys that are present but have no text must give the defaults as well: viewitem= yields 15,
    // not 0.
    const Case cases[] = {
        {"missing", {}},
        {"empty", ""},
        {"bom only", "\xFF\xFE"},
        {"garbage", std::string("\x00\x01\x7F\xFE\xFF[[[=\r\n=\n[SYSTEM\nintelisort\n", 36)},
        {"empty values", "[FILE]\r\nviewitem=\r\nviewtype=\r\n[WINDOW]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir(L"settings");
        // The missing row has the same empty bytes as the empty row, so only its name tells that
        // no files are to be created.
        if (std::string_view(c.name) != "missing") {
            ASSERT_TRUE(WriteFileBytes(dir / L"ZRX.ini", c.bytes));
            ASSERT_TRUE(WriteFileBytes(dir / L"App1.ini", c.bytes));
        }
        zrx::AppSettings settings;
        zrx::ReadSettingsInto(settings, dir / L"ZRX.ini", dir / L"App1.ini", 6);
        EXPECT_TRUE(Take(settings) == expected);
    }
}

TEST(Settings, WheelForwardingDefaultFollowsTheSystem)
{
    TempDir dir(L"settings");
    zrx::AppSettings settings;
    // The version changes only the default: 5 and 6 give 1, 10 and 11 give 0. The settings object
    // is reused, so each read must set the default afresh and not keep the previous result.
    for (auto [major, expected] : {std::pair{5, 1}, {6, 1}, {10, 0}, {11, 0}}) {
        zrx::ReadSettingsInto(settings, dir / L"ZRX.ini", dir / L"App1.ini", major);
        EXPECT_EQ(settings.inteliscroll, expected) << major;
    }
    // A stored value wins over the default, which would be 0 for version 10.
    ASSERT_TRUE(WriteFileBytes(dir / L"ZRX.ini", "[SYSTEM]\r\ninteliscroll=1\r\n"));
    zrx::ReadSettingsInto(settings, dir / L"ZRX.ini", dir / L"App1.ini", 10);
    EXPECT_EQ(settings.inteliscroll, 1);
}

TEST(Settings, ValuesFromTheFiles)
{
    TempDir dir(L"settings");
    // App1.ini is deliberately not written, so the [WINDOW] section here shows which values fall
    // back to the global file.
    ASSERT_TRUE(WriteFileBytes(dir / L"ZRX.ini",
                               "[SYSTEM]\r\nimageset=Dark\r\nintelisort=0\r\ncodepage=932\r\n"
                               "[DISPLAY]\r\nmaxextlength=1000\r\ndialogopendelay=0\r\n"
                               "[FILE]\r\nviewitem=RGB(1,2,3\r\nviewtype=15\r\nsortmode=0x00000012\r\n"
                               "fontfacename=Courier\r\nfontheight=-13\r\n"
                               "[COLOR]\r\nclipboardmarkfile=33\r\n"
                               "[DRIVE]\r\nshowromalways=0\r\n[USER]\r\nshowactive=0\r\n"
                               "[WINDOW]\r\nx=50\r\ny=60\r\nseparator=999\r\n"));
    zrx::AppSettings s;
    zrx::ReadSettingsInto(s, dir / L"ZRX.ini", dir / L"App1.ini", 6);
    EXPECT_EQ(s.imageset, L"Dark");
    EXPECT_EQ(s.intelisort, 0);
    EXPECT_EQ(s.codepage, 932);
    EXPECT_EQ(s.maxextlength, 253);  // held to what the options dialog allows
    EXPECT_EQ(s.dialogopendelay, 0);
    // The missing parenthesis does no harm: 1 + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_EQ(s.viewitem, 197121u);
    // The text 15 has neither a 0x prefix nor the RGB form, so it reads as 0, neither 15 nor the
    // default.
    EXPECT_EQ(s.viewtype, 0u);
    EXPECT_EQ(s.sortmode, 0x12u);
    EXPECT_EQ(s.file.fontfacename, L"Courier");
    EXPECT_EQ(s.file.fontheight, -13);
    // The font given under [FILE] must not spill over into the folder font.
    EXPECT_EQ(s.folder.fontfacename, L"");
    EXPECT_EQ(s.clipboardmarkfile, 33);
    EXPECT_EQ(s.drive.showromalways, 0);
    EXPECT_EQ(s.drive.showactive, 0);
    EXPECT_EQ(s.user.showactive, 0);
    // The 0 under [USER] does not reach library, which keeps its default of 1.
    EXPECT_EQ(s.library.showactive, 1);
    EXPECT_EQ(s.x, 50);   // placement falls back to the global file...
    EXPECT_EQ(s.y, 60);
    EXPECT_EQ(s.separator, 300);  // ...the splitters do not
}

TEST(Settings, ViewValuesInLowerCaseHexadecimal)
{
    TempDir dir(L"settings");
    // A parser that knew only upper-case hexadecimal letters would stop at the first f and read
    // 0x00ff00 as 0.
    ASSERT_TRUE(WriteFileBytes(dir / L"ZRX.ini", "[FILE]\r\nviewitem=0x00ff00\r\nviewtype=0x2000000f\r\nsortmode=0x0000002a\r\n"));
    zrx::AppSettings s;
    zrx::ReadSettingsInto(s, dir / L"ZRX.ini", dir / L"App1.ini", 6);
    EXPECT_EQ(s.viewitem, 0xFF00u);
    EXPECT_EQ(s.viewtype, 0x2000000Fu);
    EXPECT_EQ(s.sortmode, 0x2Au);
}

TEST(Settings, ColourIntegersComeFromTheColourSet)
{
    TempDir dir(L"settings");
    ASSERT_TRUE(::CreateDirectoryW((dir / L"ColorSet").c_str(), nullptr));
    // Naming a colour set redirects the colour integers to ColorSet\Night.ini beside the global
    // file, so clipboardmarkfile becomes 10 and the 33 stored here is ignored.
    ASSERT_TRUE(WriteFileBytes(dir / L"ZRX.ini", "[COLOR]\r\ncolorset=Night\r\nclipboardmarkfile=33\r\ninverttripleatb=0\r\n"));
    ASSERT_TRUE(WriteFileBytes(dir / L"ColorSet\\Night.ini", "[COLOR]\r\nclipboardmarkfile=10\r\n"));
    zrx::AppSettings s;
    zrx::ReadSettingsInto(s, dir / L"ZRX.ini", dir / L"App1.ini", 6);
    EXPECT_EQ(s.colorset, L"Night");
    EXPECT_EQ(s.clipboardmarkfile, 10);
    EXPECT_EQ(s.inverttripleatb, 1);  // the colour set lacks it: default, not the global file's
    // With no colour set named, the global file itself is the source.
    EXPECT_EQ(zrx::ColorSourceFile(dir / L"ZRX.ini", L""), dir / L"ZRX.ini");
}

TEST(Settings, EachInstanceReadsItsOwnFile)
{
    TempDir dir(L"settings");
    // App1.ini is a decoy: none of its values may turn up while App2.ini or App3.ini is the
    // instance file.
    ASSERT_TRUE(WriteFileBytes(dir / L"App1.ini", "[WINDOW]\r\nseparator=111\r\nscaler=11\r\nx=1\r\n[SYSTEM]\r\nstartup=C:\\one\r\n"));
    ASSERT_TRUE(WriteFileBytes(dir / L"App2.ini", "[WINDOW]\r\nseparator=222\r\n"));
    ASSERT_TRUE(WriteFileBytes(dir / L"ZRX.ini", "[WINDOW]\r\nx=-20\r\nscaler=33\r\n"));

    zrx::AppSettings s;
    zrx::ReadSettingsInto(s, dir / L"ZRX.ini", dir / L"App2.ini", 6);
    EXPECT_EQ(s.separator, 222);
    // The global scaler=33 is passed over because splitters come only from the instance file, so
    // the default 200 stands. The position does fall back, which gives x = -20 below.
    EXPECT_EQ(s.scaler, 200);
    EXPECT_EQ(s.x, -20);
    EXPECT_EQ(s.instancestartup, L"");

    // App3.ini does not exist. The object still holds 222 from the previous read, so getting 300
    // proves that a read restores the defaults first.
    zrx::ReadSettingsInto(s, dir / L"ZRX.ini", dir / L"App3.ini", 6);
    EXPECT_EQ(s.separator, 300);
}

TEST(Settings, WindowValues)
{
    TempDir dir(L"settings");
    const std::wstring instance = dir / L"App1.ini";
    const std::wstring global = dir / L"ZRX.ini";
    ASSERT_TRUE(WriteFileBytes(instance, "[WINDOW]\r\nx=-15\r\nxsize=640px\r\nysize=\r\n"));
    ASSERT_TRUE(WriteFileBytes(global, "[WINDOW]\r\nx=5\r\ny=77\r\nysize=480\r\n"));
    struct Case { const wchar_t* key; int expected; };
    // The instance file wins for a key it has, the global file is asked next, and CW_USEDEFAULT
    // means that neither has it. Text after the digits is dropped, so 640px gives 640.
    const Case cases[] = {
        {L"x", -15}, {L"y", 77}, {L"xsize", 640},
        {L"ysize", 0},  // present but empty in the instance file: it is there, and reads as 0
        {L"missing", CW_USEDEFAULT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zrx::ReadWindowValue(instance, global, c.key), c.expected) << zrx::test::Narrow(c.key);
}

TEST(Settings, WritersUseTheirFormats)
{
    TempDir dir(L"settings");
    const std::wstring global = dir / L"ZRX.ini";
    zrx::ReadSettings(global, dir / L"App1.ini", 6);

    // View values are stored as 0x and eight upper-case digits, so 0x1F becomes 0x0000001F. Plain
    // decimal would not survive a round trip, since the reader takes it as 0.
    ASSERT_TRUE(zrx::WriteViewValue(L"viewtype", 0x20000006));
    EXPECT_EQ(zrx::IniReadString(global, L"FILE", L"viewtype", L"", 31), L"0x20000006");
    zrx::AppSettings s;
    s.viewitem = 0x1F;
    s.sortmode = 0x12;
    zrx::WriteViewValues(s);
    EXPECT_EQ(zrx::IniReadString(global, L"FILE", L"viewitem", L"", 31), L"0x0000001F");
    EXPECT_EQ(zrx::ReadSettings(global, dir / L"App1.ini", 6).sortmode, 0x12u);

    // Ordinary settings are written as signed decimal, unlike the view values above.
    const zrx::SettingRecord record = zrx::MakeSettingRecord(L"DISPLAY", L"dialogopendelay", -5);
    ASSERT_TRUE(zrx::WriteSetting(record));
    EXPECT_EQ(zrx::IniReadString(global, L"DISPLAY", L"dialogopendelay", L"", 31), L"-5");

    // The rectangle holds edges while the file holds sizes: 110 - 10 = 100 wide and 220 - 20 = 200
    // high.
    RECT rect{10, 20, 110, 220};
    zrx::WritePlacementValues(dir / L"App1.ini", rect, 280, 190);
    const std::pair<const wchar_t*, const wchar_t*> placement[] = {
        {L"x", L"10"}, {L"y", L"20"}, {L"xsize", L"100"}, {L"ysize", L"200"}, {L"separator", L"280"}, {L"scaler", L"190"}};
    for (const auto& [key, text] : placement)
        EXPECT_EQ(zrx::IniReadString(dir / L"App1.ini", L"WINDOW", key, L"", 31), text);
    // These two bytes are the UTF-16 little-endian byte order mark, so the writer created the file
    // as Unicode text.
    EXPECT_EQ(ReadFileBytes(dir / L"App1.ini").substr(0, 2), "\xFF\xFE");
}

TEST(Settings, RecordsCutLongNames)
{
    const std::wstring longKey(40, L'k');
    zrx::SettingRecord record = zrx::MakeSettingRecord(L"SYSTEM", longKey, 1);
    // Converting from a plain character pointer stops at the terminator, so this also checks that
    // the cut key is still terminated after its 31 characters.
    EXPECT_EQ(std::wstring(record.key), longKey.substr(0, 31));
    EXPECT_EQ(std::wstring(record.section), L"SYSTEM");
}

TEST(Settings, RecordsFollowTheTablesAndChanges)
{
    TempDir dir(L"settings");
    const std::wstring global = dir / L"ZRX.ini";
    ASSERT_TRUE(WriteFileBytes(global, "[SYSTEM]\r\nnetworkwaitdelay=250\r\n"));
    zrx::ReadSettings(global, dir / L"App1.ini", 6);

    const std::vector<zrx::SettingRecord>& records = zrx::SettingRecords();
    ASSERT_FALSE(records.empty());
    // The records are refreshed by ReadSettings: the first one carries the 250 from the file.
    EXPECT_EQ(std::wstring(records.front().key), L"networkwaitdelay");
    EXPECT_EQ(records.front().value, 250);
    EXPECT_EQ(zrx::FindSettingRecord(L"COLOR", L"clipboardmarkfile"), nullptr) << "written by the colour dialog";

    EXPECT_FALSE(zrx::ChangeSetting(L"SYSTEM", L"intelisort", 1)) << "unchanged values are not written";
    // The fallback 7 differs from both the old and the new value, so getting it back proves that
    // the key was not written.
    EXPECT_EQ(zrx::IniReadInt(global, L"SYSTEM", L"intelisort", 7), 7);
    EXPECT_TRUE(zrx::ChangeSetting(L"SYSTEM", L"intelisort", 0));
    EXPECT_EQ(zrx::Settings().intelisort, 0);
    EXPECT_EQ(zrx::IniReadInt(global, L"SYSTEM", L"intelisort", 7), 0);
    EXPECT_TRUE(zrx::ChangeSetting(L"DRIVE", L"showactive", 1));
    EXPECT_EQ(zrx::Settings().drive.showactive, 1);
    EXPECT_EQ(zrx::Settings().library.showactive, 1);
    // An unknown key also answers false, so false does not by itself mean that the setting already
    // had the value.
    EXPECT_FALSE(zrx::ChangeSetting(L"SYSTEM", L"nosuchkey", 5));
}

TEST(Settings, ReferenceFolderIsTakenAsAWholeCopy)
{
    TempDir dir(L"settings");
    const std::wstring global = dir / L"ZRX.ini";
    ASSERT_TRUE(WriteFileBytes(global, "[ICONOVERLAY]\r\nreferencefolder=.hg .git\r\n"));
    zrx::ReadSettings(global, dir / L"App1.ini", 6);
    EXPECT_EQ(zrx::ReferenceFolderSnapshot(), L".hg .git");
    EXPECT_FALSE(zrx::SetReferenceFolder(L".hg .git")) << "unchanged: nothing to write";
    // 5 + 300 = 305 characters are offered and 256 are kept, in memory and in the file alike.
    EXPECT_TRUE(zrx::SetReferenceFolder(L".svn " + std::wstring(300, L'x')));
    EXPECT_EQ(zrx::ReferenceFolderSnapshot().size(), 256u);
    // The limit of 1024 is well above 256, so the length found is due to the setter and not to
    // this read.
    EXPECT_EQ(zrx::IniReadString(global, L"ICONOVERLAY", L"referencefolder", L"", 1024).size(), 256u);

    // Worker threads take copies while the options dialog changes it: each copy is one whole value.
    const std::wstring a(200, L'a'), b = L".git .svn .hg";
    // Set before the readers start, because the long value left from above is neither a nor b and
    // would be counted as torn.
    zrx::Settings().referencefolder.Set(b);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, taken{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!done) {
                std::wstring copy = zrx::ReferenceFolderSnapshot();
                // The two values differ in length and in their letters, so a mixture of them
                // equals neither and is counted.
                torn += copy != a && copy != b;
                ++taken;
            }
        });
    // Until the readers have run alongside (a loaded machine may start them late).
    for (int i = 0; i < 2000 || taken < 100; ++i)
        zrx::Settings().referencefolder.Set(i % 2 ? a : b);
    // The readers loop until they see this, so it has to be set before they are joined.
    done = true;
    // Destroying a thread that is still joinable ends the program, and the readers use locals of
    // this test by reference, so each must finish here.
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(taken.load(), 0);
}

TEST(Settings, StartupFolderRoundTripsJapanese)
{
    TempDir dir(L"settings");
    const std::wstring global = dir / L"ZRX.ini";
    const std::wstring instance = dir / L"App2.ini";
    zrx::ReadSettings(global, instance, 6);

    // Characters outside ASCII show that the path is stored without loss.
    const std::wstring japanese = L"C:\\\u65e5\u672c\u8a9e\\\u30c7\u30fc\u30bf\\";
    EXPECT_TRUE(zrx::SetStartupFolder(zrx::kStartupInstance, japanese));
    EXPECT_FALSE(zrx::SetStartupFolder(zrx::kStartupInstance, japanese)) << "same path: nothing to write";
    EXPECT_TRUE(zrx::SetStartupFolder(zrx::kStartupGlobal, L"D:\\Data\\"));
    EXPECT_FALSE(zrx::SetStartupFolder(zrx::kStartupGlobal, L"d:\\DATA\\")) << "case is not a difference";
    // An unknown target number is refused with the same answer as an unchanged path.
    EXPECT_FALSE(zrx::SetStartupFolder(3, L"E:\\"));
    EXPECT_EQ(ReadFileBytes(instance).substr(0, 2), "\xFF\xFE");

    // Reading again from disk shows that each path landed in its own file and came back whole.
    zrx::AppSettings& s = zrx::ReadSettings(global, instance, 6);
    EXPECT_EQ(s.instancestartup, japanese);
    EXPECT_EQ(s.startup, L"D:\\Data\\");
}

} // namespace
