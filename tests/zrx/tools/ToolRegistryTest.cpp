// The tool table from the tool folders, the list file, the settings a tool is written back with,
// and the key pairs of "shortcutkey".
#include "zrx/tools/ToolRegistry.h"

#include "common/Language.h"
#include "zrx/core/App.h"
#include "zrx/core/IniFile.h"
#include "zrx/tools/CommandVariables.h"

#include "support/ToolFixtures.h"
#include "testkit/TestKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zrx {
namespace {

using test::IniValue;

// The text of a settings file as the profile routines wrote it (UTF-16 after its byte-order mark).
std::wstring RawIniText(const std::wstring& file)
{
    std::string bytes = test::ReadFileBytes(file);
    // Without the mark the bytes are taken as narrow text. With it, two bytes make one wchar_t on
    // Windows, so the length is halved after the mark is skipped.
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return test::Widen(bytes);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

// The second combination defaults to zeros, which stands for no second key.
KeyPair Pair(uint16_t m1, uint16_t k1, uint16_t m2 = 0, uint16_t k2 = 0) { return {KeyCombo{m1, k1}, KeyCombo{m2, k2}}; }

TEST(KeyPairText, FormatsModifiersInTheHighWord)
{
    // Ctrl is 0x0008 in the high word and 'C' is 0x43 in the low word, which gives 0x00080043.
    // Below, Ctrl and Shift combine to 0x000C.
    EXPECT_EQ(FormatKeyPair(Pair(kKeyCtrl, 'C')), L"0x00080043,0x00000000");
    EXPECT_EQ(FormatKeyPair(Pair(0, 0x46, kKeyCtrl | kKeyShift, 0x2E)), L"0x00000046,0x000C002E");
}

TEST(KeyPairText, ParsesEachItemOrGivesZero)
{
    // The two items are judged apart, so a bad one becomes zero without spoiling its neighbour.
    // Blanks around an item, a capital X and small hex digits are accepted.
    struct Case {
        const wchar_t* text;
        KeyPair expected;
    } cases[] = {
        {L"0x00000046", Pair(0, 0x46)},
        {L"0x00000046,0x0000002E", Pair(0, 0x46, 0, 0x2E)},
        {L" \t0X0008004a , 0x2e", Pair(kKeyCtrl, 0x4A, 0, 0x2E)},
        {L"46,0x2E", Pair(0, 0, 0, 0x2E)},           // no prefix: 0
        {L"0x46zz,junk", Pair(0, 0x46, 0, 0)},       // the first other character ends the number
        {L"0x00000000,0x00000000", Pair(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        // Starts from a pair that no row expects, so a parser that leaves an item untouched is
        // caught.
        KeyPair pair = Pair(kKeyShift, 'Q', kKeyShift, 'W');
        EXPECT_TRUE(ParseKeyPair(c.text, pair)) << test::Narrow(c.text);
        EXPECT_EQ(pair, c.expected) << test::Narrow(c.text);
    }
    // Empty text is the one input here that is refused, and then the caller's pair must stay as it
    // was.
    KeyPair kept = Pair(kKeyCtrl, 'C');
    EXPECT_FALSE(ParseKeyPair(L"", kept));
    EXPECT_EQ(kept, Pair(kKeyCtrl, 'C'));
}

TEST(KeyPairText, ReadsAndWritesOnlyWhatChanged)
{
    test::TempDir dir(L"keypair");
    std::wstring file = dir / L"tool.ini";
    KeyPair pair = Pair(kKeyCtrl, 'C');
    // The file does not exist yet. The read reports false and leaves the pair alone, so a caller
    // can put its default there beforehand.
    EXPECT_FALSE(ReadKeyPair(L"EXECUTE", L"shortcutkey", pair, file));
    EXPECT_EQ(pair, Pair(kKeyCtrl, 'C'));

    EXPECT_TRUE(WriteKeyPair(L"EXECUTE", L"shortcutkey", Pair(0, 0x74), file));
    std::string written = test::ReadFileBytes(file);
    // The same pair, stored in another letter case, is not written again.
    ::WritePrivateProfileStringW(L"EXECUTE", L"shortcutkey", L"0x00000074,0X00000000", file.c_str());
    // Taken after the spelling was changed by hand. Equal bytes later on prove that WriteKeyPair
    // compares the keys and not the text, and left the file alone.
    std::string stored = test::ReadFileBytes(file);
    EXPECT_FALSE(WriteKeyPair(L"EXECUTE", L"shortcutkey", Pair(0, 0x74), file));
    EXPECT_EQ(test::ReadFileBytes(file), stored);

    EXPECT_TRUE(ReadKeyPair(L"EXECUTE", L"shortcutkey", pair, file));
    EXPECT_EQ(pair, Pair(0, 0x74));
    EXPECT_FALSE(written.empty());
}

TEST(ToolText, KeepsALeadingQuoteThroughTheFile)
{
    test::TempDir dir(L"tooltext");
    std::wstring file = dir / L"tool.ini";
    // The profile routines strip a pair of quotes that encloses a value, so text starting with a
    // quote is stored behind an "@" that the reader takes off again. "@home" has no quote after
    // the sign and must come back whole.
    struct Case {
        const wchar_t* value;
        const char* stored;
    } cases[] = {
        {L"\"C:\\a b\\x.exe\" \"%%SELECT%%\"", "cmdline=@\"C:\\a b\\x.exe\" \"%%SELECT%%\""},
        {L"'one' 'two'", "cmdline=@'one' 'two'"},
        {L"plain %%SELECT%%", "cmdline=plain %%SELECT%%"},
        {L"@home", "cmdline=@home"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteToolText(file, L"EXECUTE", L"cmdline", c.value));
        // Looks at the file itself, because a read through the profile routines could hide what
        // was really stored.
        std::wstring raw = RawIniText(file);
        EXPECT_NE(raw.find(test::Widen(c.stored)), std::wstring::npos) << c.stored;
        EXPECT_EQ(ReadToolText(file, L"EXECUTE", L"cmdline"), c.value) << c.stored;
    }
}

TEST(ToolListFile, ReadsLinesWhateverTheirEnds)
{
    test::TempDir dir(L"toollist");
    std::wstring file = dir / L"UseTool.list";
    // Byte 0xE9 at the end of the sample is the expected letter under code page 1252 and may be
    // another one elsewhere.
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the prefix's ANSI code page is not 1252";
    // A line feed ends a line and a carriage return is dropped wherever it stands, so "So\rnora"
    // becomes "Sonora". The empty line gives no name, and the last line counts without a line end.
    ASSERT_TRUE(test::WriteFileBytes(file, std::string("Lirra\r\nHex\nSo\rnora\r\n\r\nPict\xE9")));
    std::vector<std::wstring> names = ReadToolList(file);
    std::vector<std::wstring> expected = {L"Lirra", L"Hex", L"Sonora", L"Pict\u00E9"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(ReadToolList(dir / L"missing.list").empty());
}

TEST(ToolListFile, WritesANewListOverTheOld)
{
    test::TempDir dir(L"toollist");
    std::wstring file = dir / L"UseTool.list";
    // The old content is 22 bytes and the new one 12, so a write that did not cut the file would
    // leave old text at the end.
    ASSERT_TRUE(test::WriteFileBytes(file, std::string("Old\r\nLonger old list\r\n")));
    ASSERT_TRUE(WriteToolList(file, {L"Lirra", L"Hex"}));
    EXPECT_EQ(test::ReadFileBytes(file), "Lirra\r\nHex\r\n");
    // No side file may stay behind in the tool folder.
    EXPECT_FALSE(test::FileExists(file + L".new"));
    EXPECT_EQ(ReadToolList(file), (std::vector<std::wstring>{L"Lirra", L"Hex"}));
}

class ToolRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The settings tests hand over a tool name without its folder, so the program paths have
        // to point into this test's directory.
        App().paths = MakeProgramPaths(dir.path() + L"ZRX.exe");
        toolFolder = dir.path() + L"Tool\\";
    }
    void TearDown() override
    {
        // Tools are unloaded while the table still lists them; setting the count to 0 first would
        // hide the records from that step.
        UnloadTools(false);
        Tools().count = 0;
        // The language is shared by the whole process, so a test that chose 932 must not pass it
        // on to the next one.
        SelectLanguage(dir.path() + L"NoLanguage\\", 437, 437);
    }
    // Makes a tool that can be registered: it has a name and a path. Level 0 writes no level key
    // at all, which covers the default. The returned path ends in a backslash.
    std::wstring Make(const std::wstring& folder, int level, std::initializer_list<IniValue> more = {})
    {
        std::wstring path = test::MakeToolFolder(dir.path(), folder,
                                                 {{L"APPLICATION", L"name", folder}, {L"EXECUTE", L"path", folder + L".dll"}});
        if (level)
            ::WritePrivateProfileStringW(L"APPLICATION", L"shortcutlevel", std::to_wstring(level).c_str(),
                                         (path + L"tool.ini").c_str());
        // Written last, so a value given here replaces the default of the same key, such as the
        // path.
        for (const IniValue& value : more)
            ::WritePrivateProfileStringW(value.section, value.key, value.value.c_str(), (path + L"tool.ini").c_str());
        return path;
    }
    // A language folder with a file for code page 932.
    std::wstring LanguageFolderWith932()
    {
        std::wstring folder = dir.path() + L"Language\\";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        test::WriteFileBytes(folder + L"Japanese_932.ini", std::string("[LANGUAGE]\r\nname=Japanese\r\n"));
        return folder;
    }
    std::vector<std::wstring> TableOrder()
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < Tools().count; ++i)
            names.push_back(Tools().records[i].folderName);
        return names;
    }
    // The folders in the file system's order, those of one level kept together in it.
    std::vector<std::wstring> ExpectedOrder(const std::vector<std::pair<std::wstring, int>>& levels)
    {
        std::vector<std::pair<int, std::wstring>> order;
        // Windows does not promise one listing order for all file systems, so the expected order
        // is taken from the real listing. Folders without an entry in levels are left out.
        for (const std::wstring& name : test::ListedFolders(toolFolder))
            for (const auto& [folder, level] : levels)
                if (folder == name)
                    order.emplace_back(level, name);
        // The sort must be stable, or folders of equal level could change places. With Beta and
        // Alpha at 5, Gamma and Delta at 0 and an alphabetical listing, the result is Delta,
        // Gamma, Alpha, Beta.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::wstring> names;
        for (const auto& entry : order)
            names.push_back(entry.second);
        return names;
    }

    test::TempDir dir{L"toolreg"};
    std::wstring toolFolder;
};

TEST_F(ToolRegistryTest, RegistersNamedToolsWithAPathSortedStablyByLevel)
{
    Make(L"Beta", 5);
    Make(L"Alpha", 5);
    Make(L"Gamma", 0);
    Make(L"Delta", 0);
    // This folder and the next two must stay out of the table: one for its leading underscore, one
    // for lacking a name and one for lacking a path.
    Make(L"_Deleted", 0);
    test::MakeToolFolder(dir.path(), L"NoName", {{L"EXECUTE", L"path", L"x.dll"}});
    test::MakeToolFolder(dir.path(), L"NoPath", {{L"APPLICATION", L"name", L"NoPath"}});
    LoadTools(toolFolder);
    EXPECT_EQ(TableOrder(), ExpectedOrder({{L"Beta", 5}, {L"Alpha", 5}, {L"Gamma", 0}, {L"Delta", 0}}));
}

TEST_F(ToolRegistryTest, FillsTheRecordFromTheFolder)
{
    // Code page 932 is what makes the loader look for "Tool_932.ini" beside the settings file.
    ASSERT_TRUE(SelectLanguage(LanguageFolderWith932(), 932, 437));
    std::wstring folder = Make(L"Viewer", 3,
                               {{L"APPLICATION", L"tips", L"Text Viewer"},
                                {L"EXECUTE", L"path", L"%%THIS%%Lirra.dll"},
                                {L"EXECUTE", L"cmdline", L"@\"%%SELECT%%\""},
                                {L"EXECUTE", L"shortcutkey", L"0x00080054,0x00000000"},
                                {L"APPLICATION", L"icon", L"7"}});
    ::WritePrivateProfileStringW(L"APPLICATION", L"tips", L"Local Viewer", (folder + L"Tool_932.ini").c_str());
    LoadTools(toolFolder);
    ASSERT_EQ(Tools().count, 1);
    const ToolRecord& record = Tools().records[0];
    EXPECT_EQ(record.name, L"Viewer");
    // path keeps the text as written, so it can be saved again unchanged, while program has the
    // variable replaced by the tool's own folder.
    EXPECT_EQ(record.path, L"%%THIS%%Lirra.dll");
    EXPECT_EQ(record.program, folder + L"Lirra.dll");
    EXPECT_EQ(record.commandLine, L"\"%%SELECT%%\"");
    EXPECT_EQ(record.tips, L"Text Viewer");
    EXPECT_EQ(record.localTips, L"Local Viewer");
    EXPECT_EQ(record.settingsFile, folder + L"tool.ini");
    EXPECT_EQ(record.languageFile, folder + L"Tool_932.ini");
    // The high word 0x0008 is Ctrl and the low word 0x54 is 'T'.
    EXPECT_EQ(record.shortcutKey, Pair(kKeyCtrl, 'T'));
    EXPECT_EQ(record.shortcutLevel, 3);
    EXPECT_EQ(record.iconIndex, 7);
    // Loading alone places no tool on the bar.
    EXPECT_EQ(record.commandId, 0u);
    EXPECT_EQ(ToolSettingsPath(record), folder + L"tool.ini");
}

TEST_F(ToolRegistryTest, TakesTheFirst32FoldersBeforeSorting)
{
    std::vector<std::pair<std::wstring, int>> levels;
    for (int i = 0; i < 34; ++i) {
        wchar_t name[8];
        swprintf(name, 8, L"T%02d", i);
        // Levels fall from 40 for T00 to 7 for T33. Sorting before the cut would therefore lose
        // T00 and T01, whereas cutting first loses the two folders listed last.
        Make(name, 40 - i);
        levels.emplace_back(name, 40 - i);
    }
    std::vector<std::wstring> listed = test::ListedFolders(toolFolder);
    ASSERT_EQ(listed.size(), 34u);
    std::vector<std::pair<std::wstring, int>> first32;
    // Keeps the entries whose folder is among the first 32 listed. The size check above makes
    // begin() + 32 a valid position.
    for (const auto& entry : levels)
        if (std::find(listed.begin(), listed.begin() + 32, entry.first) != listed.begin() + 32)
            first32.push_back(entry);
    LoadTools(toolFolder);
    EXPECT_EQ(TableOrder(), ExpectedOrder(first32));
}

TEST_F(ToolRegistryTest, WritesAToolsSettingsIntoANewUnicodeFile)
{
    ASSERT_TRUE(SelectLanguage(LanguageFolderWith932(), 932, 437));
    std::wstring folder = toolFolder + L"Fresh\\";
    ::CreateDirectoryW(toolFolder.c_str(), nullptr);
    // CreateDirectoryW does not create missing parents, so the tool folder itself has to exist
    // before this call.
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    ToolEditBuffer buffer;
    buffer.name = L"Fresh";
    buffer.tips = L"Fresh tool";
    buffer.localTips = L"\u65B0\u3057\u3044";
    buffer.icon = L"%%THIS%%fresh.ico";
    buffer.path = L"%%THIS%%fresh.exe";
    buffer.commandLine = L"\"%%SELECT%%\"";
    buffer.shortcutKey = Pair(kKeyShift, 0x70);
    ASSERT_TRUE(WriteToolSettings(buffer));
    std::string bytes = test::ReadFileBytes(folder + L"tool.ini");
    ASSERT_GE(bytes.size(), 2u);
    // The profile routines keep a file in UTF-16 only if it already starts with this mark. Without
    // it they would write ANSI text, and characters outside the code page would be lost.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");

    LoadTools(toolFolder);
    ASSERT_EQ(Tools().count, 1);
    const ToolRecord& record = Tools().records[0];
    EXPECT_EQ(record.tips, L"Fresh tool");
    EXPECT_EQ(record.localTips, L"\u65B0\u3057\u3044");
    EXPECT_EQ(record.icon, buffer.icon);
    EXPECT_EQ(record.commandLine, buffer.commandLine);
    EXPECT_EQ(record.shortcutKey, buffer.shortcutKey);
    // The stored form still has its "@", while the record above has the plain command line.
    EXPECT_EQ(IniReadString(folder + L"tool.ini", L"EXECUTE", L"cmdline", L"", 100), L"@\"%%SELECT%%\"");
}

TEST_F(ToolRegistryTest, WithCodePage437TheLocalTitleIsNotWritten)
{
    // The local title is filled in below, so the missing language file is due to the code page and
    // not to empty text.
    SelectLanguage(dir.path() + L"NoLanguage\\", 437, 437);
    test::MakeToolFolder(dir.path(), L"Plain", {});
    ToolEditBuffer buffer;
    buffer.name = L"Plain";
    buffer.tips = L"Plain";
    buffer.localTips = L"Local";
    buffer.path = L"plain.exe";
    ASSERT_TRUE(WriteToolSettings(buffer));
    EXPECT_FALSE(test::FileExists(toolFolder + L"Plain\\Tool_437.ini"));
}

TEST_F(ToolRegistryTest, SwapKeepsEachPositionsLevel)
{
    Make(L"One", 1);
    Make(L"Two", 2);
    Make(L"Three", 3);
    LoadTools(toolFolder);
    // The tools change places but the levels stay with the positions: Two takes level 1 and One
    // takes level 2. Since this is written out, sorting on the next load gives the same order.
    SwapTools(0, 1, true);
    EXPECT_EQ(TableOrder(), (std::vector<std::wstring>{L"Two", L"One", L"Three"}));
    EXPECT_EQ(Tools().records[0].shortcutLevel, 1);
    EXPECT_EQ(Tools().records[1].shortcutLevel, 2);
    LoadTools(toolFolder);
    EXPECT_EQ(TableOrder(), (std::vector<std::wstring>{L"Two", L"One", L"Three"}));
}

TEST_F(ToolRegistryTest, SwapOfEqualLevelsSurvivesAReload)
{
    for (const wchar_t* name : {L"Ant", L"Bee", L"Cat"})
        Make(name, 5);
    LoadTools(toolFolder);
    // Taken from the table, as the order of equal levels depends on the file system.
    std::vector<std::wstring> order = TableOrder();
    // All three levels are 5, so exchanging levels would change nothing on disk and a reload would
    // bring the old order back. The write has to store something that tells the tools apart.
    SwapTools(1, 2, true);
    std::swap(order[1], order[2]);
    EXPECT_EQ(TableOrder(), order);
    LoadTools(toolFolder);
    EXPECT_EQ(TableOrder(), order);
    // Without writing, only the table changes.
    SwapTools(0, 1, false);
    LoadTools(toolFolder);
    EXPECT_EQ(TableOrder(), order);
}

} // namespace
} // namespace zrx
