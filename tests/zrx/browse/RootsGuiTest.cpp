/*
 * Builds the three root bars with real windows and real Root.ini files, while drives, volumes and
 * network commands are answered by fakes. SetUp writes the files and installs callbacks that read
 * the fixture's drive map; BuildRoots turns both into root records and buttons, which the tests
 * compare with the expected kinds, texts, messages and logged calls. Device messages then update
 * single drives after the map has changed. Settings, services, messages and root records are
 * shared by the process, so TearDown must put them back.
 */
#include "zrx/browse/Roots.h"

#include "common/LongPath.h"
#include "testkit/TestKit.h"
#include "zrx/browse/DriveKind.h"
#include "zrx/browse/RootBar.h"
#include "zrx/core/App.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StartupScreen.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zrx {
namespace {

// One drive as the fake services report it. The default type is DRIVE_NO_ROOT_DIR, so a letter
// that was not set up counts as no drive.
struct FakeDrive {
    UINT type = DRIVE_NO_ROOT_DIR;
    std::wstring product;
    uint32_t bus = 1;
    bool volume = false;  // the volume can be read
    std::wstring label;
};

class RootsGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = Settings();
        App().instance = ::GetModuleHandleW(nullptr);
        // The parent must be visible, because IsWindowVisible is true for a button only when all
        // its ancestors are visible as well.
        m_parent = ::CreateWindowExW(0, L"STATIC", L"bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 200, nullptr,
                                     nullptr, nullptr, nullptr);
        for (int bar = 0; bar < 3; ++bar)
            CreateRootBar(m_parent, bar);
        ClearStartupMessages();

        std::string drive;
        // Sections are numbered from 01 with two digits: i = 0 gives [root01] for A: and i = 9
        // gives [root10] for J:. They have no use line, yet ready drives are expected to show.
        for (int i = 0; i < 26; ++i) {
            char letter = static_cast<char>('A' + i);
            drive += "[root" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + "]\r\nname=" + letter +
                     ":\r\npath=" + letter + ":\\\r\n";
        }
        ::CreateDirectoryW((m_dir / L"Drive").c_str(), nullptr);
        ::CreateDirectoryW((m_dir / L"Library").c_str(), nullptr);
        ::CreateDirectoryW((m_dir / L"User").c_str(), nullptr);
        ::CreateDirectoryW((m_dir / L"docs").c_str(), nullptr);
        ASSERT_TRUE(test::WriteFileBytes(m_dir / L"Drive\\Root.ini", drive));
        std::string docs = test::Narrow(m_dir / L"docs\\");
        std::string missing = test::Narrow(m_dir / L"missing\\");
        // Two entries point into the temporary directory, where only docs exists; three name
        // shares, and the last has no path.
        ASSERT_TRUE(test::WriteFileBytes(m_dir / L"Library\\Root.ini",
                                         "[root01]\r\nname=Docs\r\npath=" + docs + "\r\nuse=1\r\n"
                                         "[root02]\r\nname=Gone\r\npath=" + missing + "\r\nuse=1\r\n"
                                         "[root03]\r\nname=Known\r\npath=\\\\srv\\share\\\r\nuse=1\r\n"
                                         "[root04]\r\nname=Other\r\npath=\\\\other\\share\\\r\nuse=1\r\n"
                                         "[root05]\r\nname=Bad\r\npath=\\\\bad&calc\\share\\\r\nuse=1\r\n"
                                         "[root06]\r\nname=Empty\r\nuse=1\r\n"));
        ASSERT_TRUE(test::WriteFileBytes(m_dir / L"User\\Root.ini", "[root01]\r\nname=Home\r\npath=" + docs + "\r\nuse=1\r\n"));

        m_drives[L'C'] = {DRIVE_FIXED, L"Disk", 11, true, L"SYSTEM"};
        m_drives[L'D'] = {DRIVE_CDROM, L"", 1, false, L""};          // no disc
        m_drives[L'E'] = {DRIVE_REMOVABLE, L"Flash", 7, true, L""};  // a stick without a name
        m_drives[L'F'] = {DRIVE_REMOVABLE, L"Card Reader", 1, false, L""};  // no card
        m_drives[L'N'] = {DRIVE_REMOTE, L"", 0, true, L"SHARE"};

        RootServices services;
        services.driveType = [this](const std::wstring& root) { return Drive(root).type; };
        services.storage = [this](wchar_t letter, DeviceInformation& info) {
            info.product = m_drives[letter].product;
            info.busType = m_drives[letter].bus;
            return true;
        };
        services.volume = [this](const std::wstring& root, std::wstring& volume, std::wstring& fs, DWORD& serial) {
            // Logged so that a test can prove a volume was not read.
            m_volumeReads.insert(root[0]);
            volume = Drive(root).label;
            fs = L"NTFS";
            serial = 1;
            return Drive(root).volume;
        };
        services.folderExists = [this](const std::wstring& folder) {
            if (folder.size() <= 3)  // a drive's root: there when its medium is
                return Drive(folder).volume;
            return ::GetFileAttributesW(LongPath(folder).c_str()) != INVALID_FILE_ATTRIBUTES;
        };
        services.network.connected = [] {
            return std::vector<NetworkServices::Resource>{{L"N:", L"\\\\srv\\share", L"net"}};
        };
        services.network.net = [this](const std::wstring& arguments, DWORD) -> std::optional<std::wstring> {
            // Logged whether or not the command gets an answer, so a test can compare the exact
            // runs and their order.
            m_netRuns.push_back(arguments);
            if (arguments == L"use")
                return std::wstring(L"Disconnected N:        \\\\srv\\share      Network\r\n");
            return std::nullopt;  // "net view" does not answer
        };
        // Must follow the assignment of folderExists; earlier, this would copy an empty function.
        services.network.folderExists = services.folderExists;
        // The callbacks hold this, so they must be replaced before the fixture goes away; TearDown
        // does that.
        SetRootServices(services);
    }

    void TearDown() override
    {
        FreeRoots();
        ::DestroyWindow(m_parent);
        // These records outlive the parent window, so their handles are cleared once it is
        // destroyed.
        for (int bar = 0; bar < 3; ++bar)
            RootBarOf(bar).window = nullptr;
        SetRootServices(RealRootServices());
        Settings() = m_saved;
        ClearStartupMessages();
    }

    // Finds a drive by the first letter of the path, in upper case. An unknown letter gets a
    // default entry, meaning no drive; the path must not be empty.
    FakeDrive& Drive(const std::wstring& path) { return m_drives[static_cast<wchar_t>(towupper(path[0]))]; }

    bool Visible(int index) const { return Root(index).button && ::IsWindowVisible(Root(index).button); }

    // The expected line is cut to kStartupMessageChars before comparing, because the stored
    // messages are limited to that length; a long temporary path would otherwise fail to match.
    bool HasMessage(const std::wstring& line) const
    {
        for (const std::wstring& m : StartupMessages())
            if (m == line.substr(0, kStartupMessageChars))
                return true;
        return false;
    }

    test::TempDir m_dir{L"roots"};
    AppSettings m_saved;
    HWND m_parent = nullptr;
    std::map<wchar_t, FakeDrive> m_drives;
    std::set<wchar_t> m_volumeReads;
    std::vector<std::wstring> m_netRuns;
};

TEST_F(RootsGuiTest, BuildsTheDrivesWithTheirKindsAndTheFolderRootsWithTheirMessages)
{
    BuildRoots(m_dir.path(), L"C:\\windows\\");

    // Drive roots are indexed by letter with A: at 0, so C: is 2 and N: is 13; library and user
    // roots start at their own first index.
    const RootRecord& c = Root(2);
    ASSERT_TRUE(c.button);
    EXPECT_EQ(c.kind, DRIVE_KIND_FIXED);
    EXPECT_EQ(c.displayText, L"C: (SYSTEM)");
    EXPECT_EQ(c.fileSystem, L"NTFS");
    EXPECT_TRUE(Visible(2));
    EXPECT_EQ(Root(4).kind, DRIVE_KIND_USB_REMOVABLE);
    // The volume can be read but its label is empty, so NoName takes its place.
    EXPECT_EQ(Root(4).displayText, L"E: (NoName)");
    EXPECT_TRUE(Visible(4));
    // An empty disc drive shows while showromalways is set; a card reader without a card only
    // with showactive.
    EXPECT_FALSE(Root(3).Ready());
    EXPECT_TRUE(Visible(3));
    EXPECT_FALSE(Root(5).Ready());
    EXPECT_FALSE(Visible(5));
    // The mapped drive "net use" does not call OK is not ready, and its volume is not read.
    EXPECT_EQ(Root(13).kind, DRIVE_KIND_NETWORK);
    EXPECT_FALSE(Root(13).Ready());
    EXPECT_EQ(m_volumeReads.count(L'N'), 0u);
    EXPECT_FALSE(Root(0).button);  // no drive A:

    // Library roots: a folder that exists; one that does not; a share of a server "net use"
    // already told about (no search, no line); one of another server that cannot be reached;
    // a server name that is not plain (nothing runs for it); a root without a path.
    EXPECT_TRUE(Root(kFirstLibraryRoot).Ready());
    EXPECT_EQ(Root(kFirstLibraryRoot).displayText, L"Docs (" + (m_dir / L"docs\\") + L")");
    EXPECT_EQ(Root(kFirstLibraryRoot).fileSystem, L"Library Folder");
    EXPECT_FALSE(Root(kFirstLibraryRoot + 1).Ready());
    EXPECT_TRUE(HasMessage(m_dir / L"missing\\" + L"   Access Error"));
    EXPECT_FALSE(Root(kFirstLibraryRoot + 2).Ready());
    EXPECT_FALSE(HasMessage(L"\\\\srv\\share\\   ...Searching Network"));
    EXPECT_FALSE(Root(kFirstLibraryRoot + 3).Ready());
    EXPECT_TRUE(HasMessage(L"\\\\other\\share\\   Access Error"));
    EXPECT_FALSE(Root(kFirstLibraryRoot + 4).Ready());
    EXPECT_TRUE(HasMessage(L"\\\\bad&calc\\share\\   Access Error"));
    EXPECT_TRUE(HasMessage(L"Empty   Access Error"));
    // Compared as a whole and in order: net use runs once for the build, then net view once for
    // the one server that is still worth asking.
    EXPECT_EQ(m_netRuns, (std::vector<std::wstring>{L"use", L"view \\\\other"}));
    // Library roots that are not ready still show (showactive of LIBRARY is 1).
    EXPECT_TRUE(Visible(kFirstLibraryRoot + 1));
    EXPECT_TRUE(Root(kFirstUserRoot).Ready());
    EXPECT_EQ(Root(kFirstUserRoot).fileSystem, L"User Folder");
}

TEST_F(RootsGuiTest, ADriveThatArrivesGetsAButtonAndOneThatLeavesIsNotReady)
{
    BuildRoots(m_dir.path(), L"C:\\");
    EXPECT_FALSE(Root(20).button);
    EXPECT_FALSE(Root(21).button);
    // The map is filled before the message is sent, because the handler gets the kind and label
    // from the services.
    m_drives[L'U'] = {DRIVE_REMOVABLE, L"Stick", 7, true, L"STICK"};
    m_drives[L'V'] = {DRIVE_REMOVABLE, L"Stick", 7, true, L"OTHER"};
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // Bit 0 is A:, so bits 20 and 21 are U: and V:.
    volume.dbcv_unitmask = (1u << 20) | (1u << 21);  // both letters are handled
    HandleDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
    ASSERT_TRUE(Root(20).button);
    EXPECT_TRUE(Root(20).Ready());
    EXPECT_TRUE(Visible(20));
    EXPECT_EQ(Root(20).displayText, L"U: (STICK)");
    EXPECT_EQ(Root(20).kind, DRIVE_KIND_USB_REMOVABLE);
    EXPECT_TRUE(Visible(21));

    m_drives[L'U'].volume = false;
    // Only U: is named now, so V: must stay shown.
    volume.dbcv_unitmask = 1u << 20;
    HandleDeviceChange(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume));
    EXPECT_TRUE(Root(20).button);  // the record stays, with its model
    EXPECT_FALSE(Root(20).Ready());
    EXPECT_FALSE(Visible(20));
    EXPECT_TRUE(Visible(21));

    // A device message of another kind changes nothing.
    DEV_BROADCAST_DEVICEINTERFACE_W device{};
    device.dbcc_size = sizeof device;
    device.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // Data1 lies twelve bytes in, where a volume message holds its unit mask; read as one, it
    // would name every letter, V: included.
    device.dbcc_classguid.Data1 = 0xFFFFFFFF;
    HandleDeviceChange(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&device));
    EXPECT_TRUE(Visible(21));
}

} // namespace
} // namespace zrx
