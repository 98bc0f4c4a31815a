/*
 * Checks the rules behind the root bars without creating windows: drive kinds, device descriptors,
 * disc icon paths, visibility, path lookup, device messages, menu shape, size texts and Root.ini
 * parsing. Many tests run a table of cases through one function and print the input when a case
 * fails. RootTableTest fills the process-wide root table, so it resets the records after each
 * test. The descriptor and device message tests build raw Windows structures, some cut short or of
 * another type, because the readers must check size and type before using a field.
 */
#include "zrx/browse/Roots.h"

#include <winioctl.h>

#include "testkit/TestKit.h"
#include "zrx/browse/DriveKind.h"
#include "zrx/browse/FreeSpace.h"
#include "zrx/browse/RootBar.h"
#include "zrx/browse/RootIni.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zrx {
namespace {

// The type picks the group, and the bus splits removable and fixed drives into USB and others. The
// word SD or SSD in the product replaces the bus first: a removable USB drive named SD Card Reader
// takes the SD bus and ends as plain removable. A remote drive ignores both, so USB and SSD still
// give a network drive.
TEST(DriveKindTest, ClassifiesByTypeBusAndProduct)
{
    const struct {
        UINT type;
        uint32_t bus;
        const wchar_t* product;
        uint32_t kind;
    } cases[] = {
        {DRIVE_UNKNOWN, 0, L"", DRIVE_KIND_NONE},
        {DRIVE_NO_ROOT_DIR, 7, L"", DRIVE_KIND_NONE},
        {DRIVE_REMOVABLE, 1, L"", DRIVE_KIND_REMOVABLE},
        {DRIVE_REMOVABLE, kBusUsb, L"Flash Disk", DRIVE_KIND_USB_REMOVABLE},
        {DRIVE_FIXED, 11, L"ST1000DM003", DRIVE_KIND_FIXED},
        {DRIVE_FIXED, kBusUsb, L"Elements", DRIVE_KIND_USB_FIXED},
        {DRIVE_FIXED, 11, L"Samsung SSD 860", DRIVE_KIND_USB_FIXED},   // the word SSD shows the USB picture
        {DRIVE_FIXED, 11, L"Samsung\tssd", DRIVE_KIND_USB_FIXED},      // a tab separates words too, any case
        {DRIVE_FIXED, 11, L"SSDX 2", DRIVE_KIND_FIXED},                // only the whole word
        {DRIVE_REMOVABLE, kBusUsb, L"SD Card Reader", DRIVE_KIND_REMOVABLE},  // an SD reader is no USB stick
        {DRIVE_REMOVABLE, 1, L"Multi SD SSD", DRIVE_KIND_USB_REMOVABLE},       // the later word decides
        {DRIVE_REMOTE, kBusUsb, L"SSD", DRIVE_KIND_NETWORK},
        {DRIVE_CDROM, 0, L"", DRIVE_KIND_OPTICAL},
        {DRIVE_RAMDISK, 0, L"", DRIVE_KIND_RAMDISK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyDrive(c.type, c.bus, c.product), c.kind) << c.type << " " << test::Narrow(c.product);
    EXPECT_EQ(BusFromProduct(3, L"Kingston SD"), kBusSd);
}

// A descriptor as a device answers it: the header, then the strings at their offsets.
std::vector<unsigned char> Descriptor(const char* vendor, const char* product, DWORD busType = 7)
{
    // Room for the header comes first, so each string's offset counts from the start of the
    // buffer.
    std::vector<unsigned char> data(sizeof(STORAGE_DEVICE_DESCRIPTOR), 0);
    auto put = [&data](const char* text) -> DWORD {
        // Offset 0 is how a descriptor says that a string is absent.
        if (!text)
            return 0;
        DWORD offset = static_cast<DWORD>(data.size());
        data.insert(data.end(), text, text + std::strlen(text) + 1);
        return offset;
    };
    // The vendor is placed before the product, so the product is the last string and the one a
    // short cut hits.
    DWORD vendorOffset = put(vendor), productOffset = put(product);
    STORAGE_DEVICE_DESCRIPTOR head{};
    head.Version = sizeof head;
    head.Size = static_cast<DWORD>(data.size());
    head.RemovableMedia = TRUE;
    head.BusType = static_cast<STORAGE_BUS_TYPE>(busType);
    head.VendorIdOffset = vendorOffset;
    head.ProductIdOffset = productOffset;
    std::memcpy(data.data(), &head, sizeof head);
    return data;
}

TEST(DriveKindTest, DescriptorStringsAreCopiedWithinWhatWasReturned)
{
    std::vector<unsigned char> data = Descriptor("Vendor  ", "Stick SSD");
    DeviceInformation info = ParseStorageDescriptor(data.data(), data.size());
    EXPECT_EQ(info.vendor, L"Vendor");
    EXPECT_EQ(info.product, L"Stick SSD");
    EXPECT_EQ(info.busType, 7u);
    EXPECT_TRUE(info.removable);
    EXPECT_TRUE(info.serial.empty());  // offset 0: none

    // Cut short: a string that runs past the returned bytes is cut there, one that starts
    // past them is absent; nothing outside the buffer is read.
    size_t cut = data.size() - 4;  // inside "Stick SSD"
    std::vector<unsigned char> shortData(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut));
    info = ParseStorageDescriptor(shortData.data(), shortData.size());
    EXPECT_EQ(info.vendor, L"Vendor");
    // The cut removes SSD and the final zero, leaving Stick and a space, which is trimmed. The
    // header still claims the full Size, so the count of returned bytes has to limit the read as
    // well.
    EXPECT_EQ(info.product, L"Stick");
    std::vector<unsigned char> headOnly(data.begin(), data.begin() + sizeof(STORAGE_DEVICE_DESCRIPTOR));
    info = ParseStorageDescriptor(headOnly.data(), headOnly.size());
    EXPECT_TRUE(info.vendor.empty());
    EXPECT_TRUE(info.product.empty());
    // A Size smaller than the strings' place hides them too.
    reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(data.data())->Size = sizeof(STORAGE_DEVICE_DESCRIPTOR);
    EXPECT_TRUE(ParseStorageDescriptor(data.data(), data.size()).product.empty());
    EXPECT_TRUE(ParseStorageDescriptor(data.data(), 8).product.empty());
}

// Accepted values are relative: blanks around path and index are trimmed, slashes become
// backslashes, the root is put in front and a missing index means 0. A drive letter, a leading
// backslash or a component of two dots, even with a space between them, gives an empty path.
TEST(DriveKindTest, AnAutorunIconMustStayInsideTheDisc)
{
    const struct {
        const wchar_t* value;
        const wchar_t* path;
        int index;
    } cases[] = {
        {L"disc.ico", L"R:\\disc.ico", 0},
        {L"art\\disc.ico,2", L"R:\\art\\disc.ico", 2},
        {L" setup.exe , 1", L"R:\\setup.exe", 1},
        {L"art/disc.ico", L"R:\\art\\disc.ico", 0},
        {L"C:\\Windows\\evil.ico", L"", 0},
        {L"\\\\server\\share\\x.ico", L"", 0},
        {L"\\x.ico", L"", 0},
        {L"..\\x.ico", L"", 0},
        {L"art\\..\\..\\x.ico", L"", 0},
        {L"art\\. .\\x.ico", L"", 0},
        {L"", L"", 0},
    };
    for (const auto& c : cases) {
        // Starts at -1, so the function has to write the 0 itself when the value names no index.
        // For a refused value the index is not compared.
        int index = -1;
        EXPECT_EQ(AutorunIconPath(L"R:\\", c.value, index), c.path) << test::Narrow(c.value);
        if (*c.path)
            EXPECT_EQ(index, c.index);
    }
}

// An unused root stays hidden, and a ready one in use shows whatever the flags say. One that is
// not ready depends on a single flag: showRom for an optical drive, showActive for the other kinds
// tried here.
TEST(RootsTest, VisibilityRule)
{
    const struct {
        bool use;
        bool ready;
        uint32_t kind;
        int bar;
        bool showActive, showRom, shown;
    } cases[] = {
        {true, true, DRIVE_KIND_FIXED, ROOT_BAR_DRIVE, false, false, true},
        {false, true, DRIVE_KIND_NONE, ROOT_BAR_LIBRARY, true, true, false},      // not in use: never
        {true, false, DRIVE_KIND_REMOVABLE, ROOT_BAR_DRIVE, false, true, false},  // card reader without card
        {true, false, DRIVE_KIND_REMOVABLE, ROOT_BAR_DRIVE, true, false, true},
        {true, false, DRIVE_KIND_OPTICAL, ROOT_BAR_DRIVE, false, true, true},     // empty disc drive
        {true, false, DRIVE_KIND_OPTICAL, ROOT_BAR_DRIVE, true, false, false},
        {true, false, DRIVE_KIND_NONE, ROOT_BAR_LIBRARY, true, false, true},
        {true, false, DRIVE_KIND_NONE, ROOT_BAR_USER, false, true, false},
    };
    for (const auto& c : cases) {
        RootRecord root;
        root.use = c.use;
        root.state = c.ready ? 0 : ROOT_NOT_READY;
        root.kind = c.kind;
        root.bar = c.bar;
        EXPECT_EQ(RootShown(root, c.showActive, c.showRom), c.shown)
            << c.use << c.ready << " kind " << c.kind << " active " << c.showActive << " rom " << c.showRom;
    }
}

// Fills the shared root table with made-up records. A record counts as used once it has a button,
// so Add stores a handle value that is only a number, and the 0x10 keeps it from being null at
// index 0. TearDown must remove these values before other tests use the table.
class RootTableTest : public ::testing::Test {
protected:
    void Add(int index, const wchar_t* path, bool ready = true)
    {
        RootRecord& root = Root(index);
        root.button = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x10 + index));  // only marks it used
        root.path = path;
        root.state = ready ? 0 : ROOT_NOT_READY;
    }
    void TearDown() override
    {
        for (RootRecord& root : Roots()) {
            RootRecord fresh;
            // The index is the record's own place in the table, so it is the one field carried
            // over.
            fresh.index = root.index;
            root = std::move(fresh);
        }
    }
};

TEST_F(RootTableTest, TheRootOfAPathIsTheLongestReadyPrefix)
{
    Add(2, L"C:\\");
    Add(3, L"D:\\", false);
    Add(kFirstLibraryRoot, L"C:\\Users\\me\\Documents\\");
    Add(kFirstLibraryRoot + 1, L"C:\\Users\\me\\Doc\\");
    Add(kFirstUserRoot, L"\\\\server\\share\\");
    const struct {
        const wchar_t* path;
        int root;
    } cases[] = {
        {L"C:\\Windows", 2},
        {L"c:\\users\\ME\\documents\\letters", kFirstLibraryRoot},
        {L"C:\\Users\\me\\Documents", kFirstLibraryRoot},
        {L"C:\\Users\\me\\DocumentsOld", 2},   // a whole component, not a text prefix
        {L"C:\\Users\\me\\Doc\\x", kFirstLibraryRoot + 1},
        {L"D:\\data", -1},                     // not ready
        {L"\\\\SERVER\\share\\a", kFirstUserRoot},
        {L"\\\\?\\C:\\Windows", 2},
        {L"E:\\", -1},
        {L"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindRootForPath(c.path), c.root) << test::Narrow(c.path);
}

TEST(RootsTest, DeviceMessagesAreReadOnlyForVolumesAndForEveryLetter)
{
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // Bits 4, 5 and 25 stand for E:, F: and Z:; the result lists the bit numbers from low to high.
    volume.dbcv_unitmask = (1u << 4) | (1u << 5) | (1u << 25);
    EXPECT_EQ(VolumeUnits(reinterpret_cast<DEV_BROADCAST_HDR*>(&volume)), (std::vector<int>{4, 5, 25}));
    // Another kind of device: its bytes after the header are no unit mask.
    DEV_BROADCAST_DEVICEINTERFACE_W device{};
    device.dbcc_size = sizeof device;
    device.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // With all bits set, a reader that skipped the type check would report letters here instead of
    // nothing.
    device.dbcc_classguid.Data1 = 0xFFFFFFFF;
    EXPECT_TRUE(VolumeUnits(reinterpret_cast<DEV_BROADCAST_HDR*>(&device)).empty());
    DEV_BROADCAST_HDR header{sizeof header, DBT_DEVTYP_VOLUME, 0};  // too short to hold a mask
    EXPECT_TRUE(VolumeUnits(&header).empty());
    EXPECT_TRUE(VolumeUnits(nullptr).empty());
}

// Index and kind decide together: only drive roots get device items, so an optical kind on a user
// root gives none. An optical drive gets the eject item, the removable and USB kinds get safe
// removal, and no case gets both.
TEST(RootsTest, TheRootMenuKeepsTheDeviceItemsThatFit)
{
    const struct {
        int index;
        uint32_t kind;
        bool separator, eject, removal;
        UINT suffixed;
    } cases[] = {
        {4, DRIVE_KIND_REMOVABLE, true, false, true, IDM_ROOT_SAFE_REMOVAL},
        {5, DRIVE_KIND_USB_FIXED, true, false, true, IDM_ROOT_SAFE_REMOVAL},
        {6, DRIVE_KIND_USB_REMOVABLE, true, false, true, IDM_ROOT_SAFE_REMOVAL},
        {7, DRIVE_KIND_OPTICAL, true, true, false, IDM_ROOT_EJECT},
        {2, DRIVE_KIND_FIXED, false, false, false, 0},
        {8, DRIVE_KIND_NETWORK, false, false, false, 0},
        {kFirstLibraryRoot, DRIVE_KIND_NONE, false, false, false, 0},
        {kFirstUserRoot + 3, DRIVE_KIND_OPTICAL, false, false, false, 0},
    };
    for (const auto& c : cases) {
        RootMenuShape shape = RootMenuFor(c.index, c.kind);
        EXPECT_EQ(shape.separator, c.separator) << c.index;
        EXPECT_EQ(shape.eject, c.eject) << c.index;
        EXPECT_EQ(shape.safeRemoval, c.removal) << c.index;
        EXPECT_EQ(shape.suffixed, c.suffixed) << c.index;
    }
    // The access key in brackets is dropped, and the root's text follows after a dash.
    EXPECT_EQ(DeviceItemText(L"Safe Removal(&R)", L"E: (STICK)"), L"Safe Removal - E: (STICK)");
}

// Digits past the shown ones are cut, not rounded. 1075 / 1024 is 1.0498, shown as 1.04GB; 1048575
// / 1024 is 1023.999, which stays 1023GB instead of becoming 1.00TB. TB is the last unit, so 2^43
// / 2^20 gives 8388608TB.
TEST(FreeSpaceTest, SizesInMegabytes)
{
    const struct {
        uint64_t megabytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0MB"},
        {1023, L"1023MB"},
        {1024, L"1.00GB"},
        {1075, L"1.04GB"},        // 1,049 thousandths
        {10240, L"10.0GB"},
        {153600, L"150GB"},
        {1048575, L"1023GB"},
        {2097152, L"2.00TB"},
        {6291456, L"6.00TB"},
        {12582912, L"12.0TB"},
        {uint64_t(1) << 43, L"8388608TB"},  // far past 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMegabytes(c.megabytes), c.text) << c.megabytes;
}

TEST(FreeSpaceTest, TheFreeSpaceLineOfALargeDrive)
{
    // DiskSpace holds the free bytes first, then the total: 1536 of 6144 GB is 25 percent.
    DiskSpace sixTerabytes{uint64_t(1536) << 30, uint64_t(6) << 40};  // 1.5 TB free of 6 TB
    FreeSpaceLine line = MakeFreeSpaceLine(L"Free", sixTerabytes);
    EXPECT_EQ(line.text, L"Free 1.50TB/6.00TB(25%)");
    EXPECT_EQ(line.percent, 25);
    // A total of 0 cannot be divided by; it gives 0 percent and a text without a total.
    line = MakeFreeSpaceLine(L"Free", DiskSpace{0, 0});
    EXPECT_EQ(line.text, L"Free 0.0B(0%)");
    EXPECT_EQ(MakeFreeSpaceLine(L"Free", DiskSpace{uint64_t(1) << 20, uint64_t(1075) << 20}).text,
              L"Free 1MB/1.04GB(0%)");
    EXPECT_FALSE(ReadDiskSpace(L"\\\\server\\share\\").has_value());
    EXPECT_FALSE(ReadDiskSpace(L"c:\\").has_value());  // only an upper-case letter counts
}

// Reading stops at root04, which has no name, so root05 is not returned although it is complete.
// root03 has a name but no path: it stays in the list, marked as not usable.
TEST(RootIniTest, ReadsEntriesUntilTheFirstSectionWithoutAName)
{
    test::TempDir dir(L"rootini");
    std::wstring file = dir / L"Root.ini";
    ::SetEnvironmentVariableW(L"ZRX_TEST_HOME", L"C:\\Home");
    ASSERT_TRUE(test::WriteFileBytes(file,
                                     "[root01]\r\nname=Documents\r\nicon=MyDocument\r\npath=%ZRX_TEST_HOME%\\Docs\\\r\nuse=1\r\n"
                                     "[root02]\r\nname=Numbered\r\nicon=19\r\npath=D:\\x\\\r\n"
                                     "[root03]\r\nname=NoPath\r\nuse=1\r\n"
                                     "[root04]\r\npath=E:\\skipped\\\r\n"
                                     "[root05]\r\nname=After\r\npath=F:\\\r\nuse=1\r\n"));
    std::vector<std::wstring> icons;
    auto entries = ReadRootIni(
        file,
        [&](const std::wstring& value) {
            icons.push_back(value);
            // A known name gives its picture number; otherwise the text is read as a number, and
            // an empty one gives 25. Here MyDocument becomes 15 and the text 19 becomes 19.
            int named = IconNamePicture(value);
            return named >= 0 ? named : value.empty() ? 25 : _wtoi(value.c_str());
        },
        [](const std::wstring& name) { return name == L"Documents" ? std::wstring(L"My Documents") : name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, L"Documents");
    EXPECT_EQ(entries[0].displayName, L"My Documents");
    EXPECT_TRUE(entries[0].use);
    EXPECT_EQ(entries[0].icon, 15);
    // The path keeps its text as written; only expandedPath has the variable replaced.
    EXPECT_EQ(entries[0].path, L"%ZRX_TEST_HOME%\\Docs\\");
    EXPECT_EQ(entries[0].expandedPath, L"C:\\Home\\Docs\\");
    EXPECT_TRUE(entries[0].usable);
    EXPECT_FALSE(entries[1].use);  // "use" defaults to 0
    EXPECT_EQ(entries[1].icon, 19);
    EXPECT_FALSE(entries[2].usable);
    EXPECT_EQ(IconNamePicture(L"networkfolder"), 7);
    EXPECT_EQ(IconNamePicture(L"Nothing"), -1);
}

} // namespace
} // namespace zrx
