/*
 * Tests the logic behind the browse bars: reading the output of the net command, the layout lines
 * of the bands, the path history, typed paths, sort commands and the recorded start folder. The
 * network, the disk and the settings lines are mostly replaced by lambdas over fixed data, so the
 * results do not depend on the machine, and counters or lists in them show whether a command was
 * run. The start folder test is different: it writes a real file and changes the shared
 * Settings(), which it puts back at the end.
 */
#include "zrx/browse/BandTable.h"
#include "zrx/browse/ModeBar.h"
#include "zrx/browse/NetworkDrives.h"
#include "zrx/browse/PathBar.h"
#include "zrx/browse/PathEntry.h"
#include "zrx/browse/PathHistory.h"

#include "testkit/TestKit.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zrx {
namespace {

TEST(NetworkDrivesTest, ServerNamesThatMayReachTheCommand)
{
    // The name becomes part of the arguments given to services.net, as in "view \\srv", so
    // characters with a meaning on a command line are refused, and so are blanks, "\" and letters
    // outside ASCII. The length limit is 63.
    const struct {
        const wchar_t* name;
        bool valid;
    } cases[] = {
        {L"server", true},          {L"File-Server_2.corp", true}, {L"", false},
        {L"a&calc", false},         {L"x|y", false},               {L"x y", false},
        {L"\"quoted\"", false},     {L"x^y", false},               {L"%PATH%", false},
        {L"s\\share", false},       {L"\x00E9t\x00E9", false},
        {L"abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0", true},   // 63
        {L"abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz01", false}, // 64
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidServerName(c.name), c.valid) << test::Narrow(c.name);
    // The server part ends before the "\" that follows the server name. Without that "\" the
    // result is empty, as it is for a drive path.
    EXPECT_EQ(ServerPart(L"\\\\srv\\share\\dir"), L"\\\\srv");
    EXPECT_EQ(ServerPart(L"\\\\srv"), L"");  // no further "\": not entered
    EXPECT_EQ(ShareName(L"\\\\srv\\Share\\dir\\"), L"Share");
    EXPECT_EQ(ServerPart(L"C:\\x"), L"");
}

// Builds a state in which the given drives are connected but not yet marked available; that is
// left to the net output. Letters must be upper-case A to Z, since the slot is the distance from
// A: M goes to slot 12.
NetworkState Connected(std::initializer_list<std::pair<wchar_t, const wchar_t*>> drives)
{
    NetworkState state;
    for (auto [letter, remote] : drives) {
        ConnectedDrive& d = state.drives[static_cast<size_t>(letter - L'A')];
        d.present = true;
        d.local = std::wstring(1, letter) + L":";
        d.remote = remote;
    }
    return state;
}

TEST(NetworkDrivesTest, NetUseMarksDrivesAndServersWhateverTheLineEndings)
{
    for (const wchar_t* eol : {L"\r\n", L"\n", L"\r"}) {
        std::wstring out = std::wstring(L"New connections will be remembered.") + eol + eol +
                           L"Status       Local     Remote                    Network" + eol +
                           L"-------------------------------------------------------" + eol +
                           L"ok           m:        \\\\fileserver\\data       Microsoft Windows Network" + eol +
                           L"Disconnected N:        \\\\old\\archive           Microsoft Windows Network" + eol +
                           L"OK           P:        \\\\FILESERVER\\public     Microsoft Windows Network" + eol +
                           L"Unavailable  Q:        \\\\lonely                 Microsoft Windows Network" + eol +
                           L"The command completed successfully." + eol;
        // All five drives are connected, so the differences checked below come from the status
        // column alone. "ok" and "m:" in lower case must count like "OK" and "M:", while
        // Disconnected makes a drive unavailable.
        NetworkState state = Connected({{L'M', L"\\\\fileserver\\data"}, {L'N', L"\\\\old\\archive"},
                                        {L'P', L"\\\\FILESERVER\\public"}, {L'Q', L"\\\\lonely"}, {L'R', L"\\\\none\\x"}});
        ApplyNetUseOutput(state, out);
        EXPECT_TRUE(state.drives[L'M' - L'A'].available);
        EXPECT_FALSE(state.drives[L'N' - L'A'].available);
        EXPECT_TRUE(state.drives[L'P' - L'A'].available);
        EXPECT_FALSE(state.drives[L'R' - L'A'].available);  // no line
        ASSERT_EQ(state.servers.size(), 2u);               // one per server, "\\lonely" has no share
        // M and P name the same server in different case and are merged into one entry, which is
        // found in a third spelling. One OK line is enough to make the server available.
        const KnownServer* file = FindKnownServer(state, L"\\\\FileServer");
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->available);
        const KnownServer* old = FindKnownServer(state, L"\\\\old");
        ASSERT_TRUE(old);
        EXPECT_FALSE(old->available);
    }
}

TEST(NetworkDrivesTest, NetViewListsTheDiskSharesOfTheServerItNames)
{
    std::wstring out = L"\\\\srv の共有リソース\r\n\r\n"
                       L"共有名        タイプ  使用   コメント\r\n"
                       L"-------------------------------------\r\n"
                       L"Public        Disk\r\n"
                       L"  Media \tDISK    (UNC)  films\r\n"
                       L"Printer       Print\r\n"
                       L"Diskette      Diskette\r\n"
                       L"コマンドは正常に終了しました。\r\n";
    // A share is taken when its type column is the whole word Disk in any case, after blanks or a
    // tab. Diskette only begins with that word and is left out, as is Print. The server in the
    // first line may differ in case from the one asked for.
    EXPECT_EQ(ParseNetViewShares(out, L"\\\\SRV"), (std::vector<std::wstring>{L"Public", L"Media"}));
    // Output that does not begin with the server part counts for nothing.
    EXPECT_TRUE(ParseNetViewShares(L"Shared resources at \\\\srv\r\nPublic Disk\r\n", L"\\\\srv").empty());
    EXPECT_TRUE(ParseNetViewShares(L"", L"\\\\srv").empty());
}

TEST(NetworkDrivesTest, AShareCheckRunsNothingForANameThatIsNotPlain)
{
    std::vector<std::wstring> runs;
    NetworkServices services;
    // Records the arguments and always answers with the same listing, which names Public as the
    // only share.
    services.net = [&](const std::wstring& arguments, DWORD) -> std::optional<std::wstring> {
        runs.push_back(arguments);
        return std::wstring(L"\\\\srv\r\nPublic Disk\r\n");
    };
    services.folderExists = [](const std::wstring& folder) { return folder == L"\\\\srv\\Public"; };
    EXPECT_TRUE(ShareReachable(L"\\\\srv\\Public\\", 1000, services));
    EXPECT_FALSE(ShareReachable(L"\\\\srv\\Private\\", 1000, services));
    // Each check asks the server again; the second one does not reuse the first listing.
    EXPECT_EQ(runs, (std::vector<std::wstring>{L"view \\\\srv", L"view \\\\srv"}));
    runs.clear();
    // Besides characters that are not allowed, the list holds a path without a share and one with
    // an empty server name. All must fail before net is run, which the empty list below proves.
    for (const wchar_t* path : {L"\\\\srv&calc\\Public", L"\\\\srv x\\Public", L"\\\\srv\"\\Public", L"\\\\srv",
                                L"\\\\\\Public"})
        EXPECT_FALSE(ShareReachable(path, 1000, services)) << test::Narrow(path);
    EXPECT_TRUE(runs.empty());
    // A command that did not answer in time: unreachable.
    services.net = [](const std::wstring&, DWORD) -> std::optional<std::wstring> { return std::nullopt; };
    EXPECT_FALSE(ShareReachable(L"\\\\srv\\Public\\", 1000, services));
}

TEST(NetworkDrivesTest, RefreshRunsNetUseOnlyWithConnectedDrives)
{
    int runs = 0;
    NetworkServices services;
    // With no connected resources there is nothing to ask about, so the count of runs must stay 0.
    services.connected = [] { return std::vector<NetworkServices::Resource>{}; };
    services.net = [&](const std::wstring&, DWORD) -> std::optional<std::wstring> {
        ++runs;
        return std::wstring(L"OK  X:  \\\\srv\\x\r\n");
    };
    NetworkState state;
    RefreshNetworkState(state, services, 1000);
    EXPECT_EQ(runs, 0);
    services.connected = [] {
        // The lower-case "x:" must land in the slot of X. The second resource is connected without
        // a drive letter, so it fills no slot, and both together still cause a single run.
        return std::vector<NetworkServices::Resource>{{L"x:", L"\\\\srv\\x", L"net"}, {L"", L"\\\\srv\\y", L"net"}};
    };
    RefreshNetworkState(state, services, 1000);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(state.drives[L'X' - L'A'].present);
    EXPECT_TRUE(state.drives[L'X' - L'A'].available);
    ASSERT_NE(FindKnownServer(state, L"\\\\srv"), nullptr);
}

TEST(BandTableTest, ALayoutRoundTripsThroughItsLines)
{
    BandTable table = DefaultBandTable();
    // Only three of these lines name a known band. Blanks around the fields are ignored, and
    // command, mode, user and library have no line, so they keep their defaults and are fitted in
    // around the loaded ones.
    std::map<std::wstring, std::wstring> file{
        {L"band01", L"drive,show,120,"},
        {L"band02", L"  gauge, hide, -5,break"},
        {L"band03", L"nonsense,show,10,"},  // an unknown band is passed over
        {L"band04", L"path,show,300x,break"},
    };
    LoadBandTable(table, [&](const std::wstring& key) -> std::optional<std::wstring> {
        auto it = file.find(key);
        return it == file.end() ? std::nullopt : std::optional<std::wstring>(it->second);
    });
    std::vector<std::wstring> order;
    for (const BandEntry* b : BandsInOrder(table))
        order.push_back(b->name);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"command", L"drive", L"mode", L"gauge", L"path", L"user", L"library"}));
    // The index into the table stays with the band and is not its place on screen: drive is still
    // table[4] although it now comes second.
    const BandEntry& drive = table[4];
    EXPECT_TRUE(drive.shown);
    EXPECT_EQ(drive.width, 120);
    // The last field reads the other way round from startsRow: an empty field gives true and
    // "break" gives false, as gauge and path show.
    EXPECT_TRUE(drive.startsRow);
    EXPECT_FALSE(table[3].shown);
    EXPECT_EQ(table[3].width, -5);
    EXPECT_FALSE(table[3].startsRow);
    // Reading the width "300x" stops at the first character that is not a digit.
    EXPECT_EQ(table[2].width, 300);
    EXPECT_FALSE(table[2].startsRow);
    EXPECT_TRUE(table[0].startsRow);  // no entry: its default

    // Lines are numbered by the current order, so drive, loaded from band01, is saved as band02
    // behind command. The fields are written without the blanks they were read with.
    auto lines = BandTableLines(table);
    ASSERT_EQ(lines.size(), kBandCount);
    EXPECT_EQ(lines[0], (std::pair<std::wstring, std::wstring>{L"band01", L"command,show,0,"}));
    EXPECT_EQ(lines[1], (std::pair<std::wstring, std::wstring>{L"band02", L"drive,show,120,"}));
    EXPECT_EQ(lines[3], (std::pair<std::wstring, std::wstring>{L"band04", L"gauge,hide,-5,break"}));
    std::map<std::wstring, std::wstring> saved(lines.begin(), lines.end());
    BandTable again = DefaultBandTable();
    LoadBandTable(again, [&](const std::wstring& key) -> std::optional<std::wstring> {
        auto it = saved.find(key);
        return it == saved.end() ? std::nullopt : std::optional<std::wstring>(it->second);
    });
    // Comparing the lines, not the tables, shows that a saved layout loads back into the same
    // order, widths and flags.
    EXPECT_EQ(BandTableLines(again), lines);
}

TEST(PathHistoryTest, NewestOnTopWithinTheLimit)
{
    PathHistory history;
    // Each new path goes on top, so f16 ends at index 0 and f1 at index 15.
    for (int i = 1; i <= 16; ++i)
        history.Set(L"C:\\f" + std::to_wstring(i) + L"\\", 16);
    EXPECT_EQ(history.Entries().size(), 16u);
    EXPECT_EQ(history.Entries().back(), L"C:\\f1\\");
    // The 17th distinct path drops the oldest at the bottom.
    EXPECT_EQ(history.Set(L"C:\\f17\\", 16), 0);
    EXPECT_EQ(history.Entries().size(), 16u);
    EXPECT_EQ(history.Entries().back(), L"C:\\f2\\");
    // A known path is selected where it stands.
    EXPECT_EQ(history.Set(L"C:\\f10\\", 16), 7);
    // With f17 at index 0, f10 stands at 17 - 10 = 7. Choosing it again must neither move it nor
    // add an entry.
    EXPECT_EQ(history.Entries().size(), 16u);
    EXPECT_EQ(history.Set(L"c:\\F10\\", 16), 0);  // exact match only
    // Before goes down to older entries, After up; both stop at the ends.
    history.Select(14);
    // Index 15 is the last of the 16 entries, so the first step from 14 succeeds and the next one
    // is refused.
    EXPECT_TRUE(history.Step(1));
    EXPECT_EQ(history.Selected(), 15);
    EXPECT_FALSE(history.Step(1));
    history.Select(0);
    EXPECT_FALSE(history.Step(-1));
    // The limit is held between 8 and 256.
    EXPECT_EQ(ClampHistoryCount(3), 8);
    EXPECT_EQ(ClampHistoryCount(1000), 256);
}

TEST(PathEntryTest, TheLongestExistingPartAndItsArguments)
{
    // Stands in for the disk: a path exists only when it is spelled exactly like a key.
    std::map<std::wstring, DWORD> disk{
        {L"C:\\Program Files", FILE_ATTRIBUTE_DIRECTORY},
        {L"C:\\Program Files\\My App\\app.exe", FILE_ATTRIBUTE_ARCHIVE},
        {L"C:\\Program Files\\My App", FILE_ATTRIBUTE_DIRECTORY},
        {L"\\\\srv\\share\\dir", FILE_ATTRIBUTE_DIRECTORY},
        {L"app.exe", FILE_ATTRIBUTE_ARCHIVE},
    };
    auto attributes = [&](const std::wstring& path) -> std::optional<DWORD> {
        auto it = disk.find(path);
        return it == disk.end() ? std::nullopt : std::optional<DWORD>(it->second);
    };
    // Blanks inside the path do not end it. The longest leading part that exists is taken, here up
    // to app.exe, and what follows becomes the arguments: trimmed at both ends, with the two
    // blanks in the middle kept.
    auto target = ResolvePathEntry(L"C:\\Program Files\\My App\\app.exe  --open  this  ", attributes);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->path, L"C:\\Program Files\\My App\\app.exe");
    EXPECT_EQ(target->arguments, L"--open  this");
    EXPECT_FALSE(target->folder);
    target = ResolvePathEntry(L"C:\\Program Files", attributes);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->folder);
    EXPECT_TRUE(target->arguments.empty());
    target = ResolvePathEntry(L"\\\\srv\\share\\dir more", attributes);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->arguments, L"more");
    EXPECT_FALSE(ResolvePathEntry(L"C:\\Nothing here", attributes));
    // Relative texts name nothing, even where such a file exists beside the program.
    EXPECT_FALSE(ResolvePathEntry(L"app.exe x", attributes));
    EXPECT_FALSE(ResolvePathEntry(L"..\\Program Files", attributes));
    // Absolute means a drive letter with ":\" or a server with a share. "C:x" and "\x" depend on a
    // current folder or drive, and the "\\?\" and "\\.\" forms are refused too.
    for (const wchar_t* path : {L"C:\\x", L"c:\\x", L"\\\\srv\\share"})
        EXPECT_TRUE(IsAbsolutePath(path)) << test::Narrow(path);
    for (const wchar_t* path : {L"C:x", L"\\x", L"x\\y", L"\\\\", L"\\\\srv", L"\\\\?\\C:\\x", L"\\\\.\\C:"})
        EXPECT_FALSE(IsAbsolutePath(path)) << test::Narrow(path);
}

TEST(ModeBarTest, KeyAndDirectionCommandsKeepTheOtherHalf)
{
    // The high hex digit of a mode is the sort key and the low one the direction, 1 ascending and
    // 2 descending. IDM_SORT_FIRST + 2 sets key 3, so 0x22 becomes 0x32 with its direction kept;
    // IDM_SORT_LAST sets key 0. A command that is neither a key nor a direction leaves the mode
    // alone.
    const struct {
        uint32_t mode;
        UINT id;
        uint32_t expected;
    } cases[] = {
        {0x21, IDM_SORT_FIRST, 0x11},       {0x22, IDM_SORT_FIRST + 2, 0x32}, {0x12, IDM_SORT_FIRST + 3, 0x42},
        {0x41, IDM_SORT_LAST, 0x01},        {0x31, IDM_ORDER_DESCENDING, 0x32}, {0x02, IDM_ORDER_ASCENDING, 0x01},
        {0x21, IDM_VIEW_HIDDEN, 0x21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortModeForCommand(c.mode, c.id), c.expected) << std::hex << c.mode << " " << std::dec << c.id;
}

TEST(PathBarTest, AFailedWriteOfTheStartFolderIsReported)
{
    test::TempDir dir(L"startup");
    // Settings() is shared by the whole program, so a copy is kept for the end. The checks in this
    // test are all EXPECT, which carry on after a failure, so the restore is still reached.
    AppSettings saved = Settings();
    // A settings file in a folder that does not exist cannot be written.
    ReadSettings(dir / L"missing\\ZRX.ini", dir / L"missing\\App1.ini", 6);
    Settings().startup = L"C:\\old\\";
    EXPECT_FALSE(RecordStartupFolder(L"C:\\new\\"));
    EXPECT_EQ(Settings().startup, L"C:\\old\\");  // a later try writes again
    // The file still cannot be written here. True comes back because the folder matches the
    // recorded one apart from case, and no write is needed.
    EXPECT_TRUE(RecordStartupFolder(L"c:\\OLD\\"));  // already recorded
    ReadSettings(dir / L"ZRX.ini", dir / L"App1.ini", 6);
    EXPECT_TRUE(RecordStartupFolder(L"C:\\new\\"));
    wchar_t value[64] = {};
    ::GetPrivateProfileStringW(L"SYSTEM", L"startup", L"", value, 64, (dir / L"ZRX.ini").c_str());
    // Read from the file itself, since the value in Settings() would not prove that the write
    // arrived.
    EXPECT_STREQ(value, L"C:\\new\\");
    Settings() = saved;
}

} // namespace
} // namespace zrx
