/*
 * Tells what kind of drive a letter is, which picture shows it, and where the icon named by a disc
 * lies. The storage query fills a raw buffer that is parsed at once into copied strings and a bus
 * type. Classification combines the system's drive type with that bus type, after words of the
 * product name have had their say, and the kind then selects the picture. Only the query opens a
 * device; parsing and classification work on their arguments alone.
 */
#include "zrx/browse/DriveKind.h"

#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "zrx/browse/ImageSet.h"

namespace zrx {
namespace {

bool EqualAsciiNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only a to z are folded, by subtracting 32 ('s' 115 becomes 'S' 83), so the result does
        // not depend on the locale.
        wchar_t x = a[i] >= L'a' && a[i] <= L'z' ? wchar_t(a[i] - 32) : a[i];
        wchar_t y = b[i] >= L'a' && b[i] <= L'z' ? wchar_t(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// A string of the descriptor: from its offset up to its terminator or the end of what was
// returned, whichever comes first; trailing blanks dropped.
std::wstring DescriptorString(const BYTE* data, size_t returned, DWORD offset)
{
    // This test must come before the subtraction below, which is unsigned and would wrap for an
    // offset past the end.
    if (offset == 0 || offset >= returned)
        return {};
    const char* start = reinterpret_cast<const char*>(data + offset);
    size_t room = returned - offset;
    // Bounded by the room left, so a string without a terminator is not read past the returned
    // bytes.
    size_t length = strnlen(start, room);
    std::wstring text;
    text.reserve(length);
    // Going through unsigned char maps bytes above 0x7F to U+0080..U+00FF; a signed char would be
    // extended to 0xFFxx.
    for (size_t i = 0; i < length; ++i)
        text += static_cast<wchar_t>(static_cast<unsigned char>(start[i]));
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t'))
        text.pop_back();
    size_t first = text.find_first_not_of(L" \t");
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

} // namespace

uint32_t BusFromProduct(uint32_t busType, const std::wstring& product)
{
    // Whole words are compared and the last match wins: "Generic SD Card" gives kBusSd, "Portable
    // SSD" gives kBusUsb, "SD SSD" ends as kBusUsb, and "SDXC" leaves the bus as it was.
    size_t i = 0;
    while (i < product.size()) {
        size_t start = product.find_first_not_of(L" \t", i);
        if (start == std::wstring::npos)
            break;
        size_t end = product.find_first_of(L" \t", start);
        std::wstring_view word = std::wstring_view(product).substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (EqualAsciiNoCase(word, L"SD"))
            busType = kBusSd;
        else if (EqualAsciiNoCase(word, L"SSD"))
            busType = kBusUsb;
        if (end == std::wstring::npos)
            break;
        i = end;
    }
    return busType;
}

uint32_t ClassifyDrive(UINT driveType, uint32_t busType, const std::wstring& product)
{
    // Below DRIVE_REMOVABLE (2) lie only DRIVE_UNKNOWN (0) and DRIVE_NO_ROOT_DIR (1).
    if (driveType < DRIVE_REMOVABLE)
        return DRIVE_KIND_NONE;
    if (driveType == DRIVE_REMOVABLE || driveType == DRIVE_FIXED) {
        // The product can move a drive either way: a removable drive on bus 7 named "SD Reader"
        // becomes DRIVE_KIND_REMOVABLE, while a fixed drive on another bus named "Fast SSD"
        // becomes DRIVE_KIND_USB_FIXED.
        uint32_t bus = BusFromProduct(busType, product);
        if (bus == kBusUsb)
            return driveType == DRIVE_REMOVABLE ? DRIVE_KIND_USB_REMOVABLE : DRIVE_KIND_USB_FIXED;
        return driveType == DRIVE_REMOVABLE ? DRIVE_KIND_REMOVABLE : DRIVE_KIND_FIXED;
    }
    switch (driveType) {
    case DRIVE_REMOTE:
        return DRIVE_KIND_NETWORK;
    case DRIVE_CDROM:
        return DRIVE_KIND_OPTICAL;
    case DRIVE_RAMDISK:
        return DRIVE_KIND_RAMDISK;
    default:
        return DRIVE_KIND_NONE;
    }
}

DeviceInformation ParseStorageDescriptor(const void* data, size_t returned)
{
    DeviceInformation info;
    const auto* bytes = static_cast<const BYTE*>(data);
    // The string offsets lie before BusType in the structure, so reaching past BusType means every
    // fixed field read below was returned.
    if (!data || returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(DWORD))
        return info;
    STORAGE_DEVICE_DESCRIPTOR head{};
    // Copied into a local because the buffer need not be aligned for the structure; fields beyond
    // a short answer stay zero.
    std::memcpy(&head, bytes, std::min(returned, sizeof head));
    // What the device says it wrote never widens what the query returned.
    size_t valid = std::min<size_t>(returned, head.Size ? head.Size : returned);
    info.deviceType = head.DeviceType;
    info.removable = head.RemovableMedia != FALSE;
    info.busType = static_cast<uint32_t>(head.BusType);
    // With 1024 bytes returned but a Size of 100, a string at offset 120 counts as absent.
    info.vendor = DescriptorString(bytes, valid, head.VendorIdOffset);
    info.product = DescriptorString(bytes, valid, head.ProductIdOffset);
    info.revision = DescriptorString(bytes, valid, head.ProductRevisionOffset);
    info.serial = DescriptorString(bytes, valid, head.SerialNumberOffset);
    return info;
}

bool QueryStorageDevice(wchar_t letter, DeviceInformation& info)
{
    wchar_t device[] = L"\\\\.\\X:";
    // Index 4 is the X, after two backslashes, the dot and one more backslash.
    device[4] = letter;
    // Zero access is enough for a property query and needs no administrator rights.
    UniqueFile handle(::CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!handle)
        return false;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    std::vector<BYTE> buffer(1024);
    DWORD returned = 0;
    if (!::DeviceIoControl(handle.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, buffer.data(),
                           static_cast<DWORD>(buffer.size()), &returned, nullptr))
        return false;
    // The caller's record is written only here, so it keeps its old content when opening or the
    // query fails.
    info = ParseStorageDescriptor(buffer.data(), std::min<size_t>(returned, buffer.size()));
    return true;
}

int DriveKindPicture(uint32_t kind, bool systemDrive)
{
    // The system drive wins over any kind. DRIVE_KIND_FIXED and DRIVE_KIND_NONE have no case of
    // their own and share the default picture.
    if (systemDrive)
        return kImgSystemDrive;
    switch (kind) {
    case DRIVE_KIND_REMOVABLE:
        return kImgRemovable;
    case DRIVE_KIND_NETWORK:
        return kImgNetwork;
    case DRIVE_KIND_OPTICAL:
        return kImgOptical;
    case DRIVE_KIND_RAMDISK:
        return kImgRamDisk;
    case DRIVE_KIND_USB_FIXED:
        return kImgUsbFixed;
    case DRIVE_KIND_USB_REMOVABLE:
        return kImgUsbRemovable;
    default:
        return kImgFixed;
    }
}

std::wstring AutorunIconPath(const std::wstring& root, const std::wstring& value, int& index)
{
    index = 0;
    std::wstring name = value;
    // The last comma splits off the number, so "a,b.dll,2" gives the name "a,b.dll" and index 2.
    // Text that is not a number gives index 0.
    size_t comma = name.find_last_of(L',');
    if (comma != std::wstring::npos) {
        index = _wtoi(name.c_str() + comma + 1);
        name.erase(comma);
    }
    while (!name.empty() && (name.back() == L' ' || name.back() == L'\t'))
        name.pop_back();
    size_t first = name.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    name.erase(0, first);
    // Done before the checks, so "/x.ico" and "a/../b.ico" are judged like their backslash forms.
    std::replace(name.begin(), name.end(), L'/', L'\\');
    // Only a name inside the disc: no drive, no root or network start, no way up.
    if (name.find(L':') != std::wstring::npos || name.front() == L'\\')
        return {};
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find(L'\\', start);
        std::wstring_view part = std::wstring_view(name).substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        std::wstring_view trimmed = part;
        while (!trimmed.empty() && (trimmed.back() == L' ' || trimmed.back() == L'.'))
            trimmed.remove_suffix(1);
        // Windows drops trailing dots and blanks from a name, so a part made only of them is
        // refused as well: in "icons\.. \x.ico" the middle part trims to nothing. "a..ico" passes,
        // and so does the empty part between two backslashes.
        if (part == L".." || (trimmed.empty() && !part.empty()))
            return {};
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return JoinPath(root, name);
}

} // namespace zrx
