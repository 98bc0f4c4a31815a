/*
 * Ejects a disc or removes a drive, retrying until the allowed wait is used up. EjectDrive holds
 * the retry logic and reaches the system only through the callbacks of EjectSystem, which
 * RealEjectSystem fills with the functions above it. An optical drive has its volume ejected, with
 * the tray door as fallback; another drive has its parent device asked to leave, with the volume
 * as fallback. The waits are plain sleeps, so the calling thread is blocked meanwhile.
 */
#include "zrx/browse/Eject.h"

#include <setupapi.h>
#include <winioctl.h>

#include <cstddef>

#include <algorithm>
#include <vector>

#include "common/WinHandles.h"

namespace zrx {
namespace {

bool VolumeTries(wchar_t letter, int tries, const EjectSystem& system)
{
    // The pause falls between tries and not after the last one: 3 tries sleep twice, 200 ms in
    // all. A missing ejectVolume counts as a failed try.
    for (int i = 0; i < tries; ++i) {
        if (system.ejectVolume && system.ejectVolume(letter))
            return true;
        if (i + 1 < tries && system.sleep)
            system.sleep(100);
    }
    return false;
}

// {53F56307-B6BF-11D0-94F2-00A0C91EFB8B}, {53F56311-...}, {53F56308-...}: disk, floppy, CD-ROM interfaces.
constexpr GUID kDiskInterface = {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
constexpr GUID kFloppyInterface = {0x53F56311, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
constexpr GUID kOpticalInterface = {0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

template <typename F>
F Proc(HMODULE module, const char* name)
{
    // Gives null when the module lacks the export, so callers test the pointer before the call.
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

bool EjectVolume(wchar_t letter)
{
    wchar_t device[] = L"\\\\.\\X:";
    device[4] = letter;
    // Locking and ejecting need read and write access. Sharing both lets the open succeed while
    // other programs hold handles on the volume.
    UniqueFile volume(::CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!volume)
        return false;
    DWORD bytes = 0;
    // The order matters: the lock fails while files on the volume are in use, so the dismount
    // below cannot pull it away from a program. That is also the failure a later try can outlast.
    // Closing the handle on any return gives the lock up.
    if (!::DeviceIoControl(volume.get(), FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &bytes, nullptr))
        return false;
    if (!::DeviceIoControl(volume.get(), FSCTL_DISMOUNT_VOLUME, nullptr, 0, nullptr, 0, &bytes, nullptr))
        return false;
    // FALSE means removal is not prevented; a drive whose medium is held locked would refuse the
    // eject.
    PREVENT_MEDIA_REMOVAL allow{FALSE};
    if (!::DeviceIoControl(volume.get(), IOCTL_STORAGE_MEDIA_REMOVAL, &allow, sizeof allow, nullptr, 0, &bytes, nullptr))
        return false;
    return ::DeviceIoControl(volume.get(), IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0, nullptr, 0, &bytes, nullptr) != FALSE;
}

bool OpenDoor()
{
    UniqueModule winmm(::LoadLibraryW(L"winmm.dll"));
    using Send = DWORD(WINAPI*)(const wchar_t*, wchar_t*, UINT, HWND);
    auto send = winmm ? Proc<Send>(winmm.get(), "mciSendStringW") : nullptr;
    // MCI answers 0 for success.
    return send && send(L"set cdaudio door open", nullptr, 0, nullptr) == 0;
}

// Windows offers no direct way from a letter to its device node, so the drive's device number is
// read first, then the present interfaces of the matching class are opened one by one until one
// reports the same number. The parent of that node is the answer.
std::optional<uint32_t> ParentDevice(wchar_t letter, bool optical)
{
    wchar_t device[] = L"\\\\.\\X:";
    device[4] = letter;
    UniqueFile volume(::CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!volume)
        return std::nullopt;
    STORAGE_DEVICE_NUMBER number{};
    DWORD bytes = 0;
    if (!::DeviceIoControl(volume.get(), IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &number, sizeof number, &bytes,
                           nullptr))
        return std::nullopt;
    wchar_t target[MAX_PATH] = {};
    wchar_t drive[] = {letter, L':', 0};
    // Floppy drives have an interface class of their own and are told by their device name, such
    // as "\Device\Floppy0".
    bool floppy = ::QueryDosDeviceW(drive, target, MAX_PATH) && wcsstr(target, L"\\Floppy") != nullptr;
    const GUID& interfaceClass = optical ? kOpticalInterface : floppy ? kFloppyInterface : kDiskInterface;

    UniqueModule setupapi(::LoadLibraryW(L"setupapi.dll"));
    UniqueModule cfgmgr(::LoadLibraryW(L"cfgmgr32.dll"));
    if (!setupapi || !cfgmgr)
        return std::nullopt;
    using GetClassDevs = void*(WINAPI*)(const GUID*, const wchar_t*, HWND, DWORD);
    using EnumInterfaces = BOOL(WINAPI*)(void*, void*, const GUID*, DWORD, void*);
    using InterfaceDetail = BOOL(WINAPI*)(void*, void*, void*, DWORD, DWORD*, void*);
    using DestroyList = BOOL(WINAPI*)(void*);
    using GetParent = DWORD(WINAPI*)(DWORD*, DWORD, ULONG);
    auto getClassDevs = Proc<GetClassDevs>(setupapi.get(), "SetupDiGetClassDevsW");
    auto enumInterfaces = Proc<EnumInterfaces>(setupapi.get(), "SetupDiEnumDeviceInterfaces");
    auto detail = Proc<InterfaceDetail>(setupapi.get(), "SetupDiGetDeviceInterfaceDetailW");
    auto destroy = Proc<DestroyList>(setupapi.get(), "SetupDiDestroyDeviceInfoList");
    auto getParent = Proc<GetParent>(cfgmgr.get(), "CM_Get_Parent");
    // The destroy function is checked before a list exists, so a list that was obtained can be
    // freed.
    if (!getClassDevs || !enumInterfaces || !detail || !destroy || !getParent)
        return std::nullopt;
    constexpr DWORD kPresentInterfaces = 0x2 | 0x10;  // DIGCF_PRESENT | DIGCF_DEVICEINTERFACE
    void* list = getClassDevs(&interfaceClass, nullptr, nullptr, kPresentInterfaces);
    if (!list || list == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<uint32_t> found;
    // Ends when the enumeration runs out or a parent is found. The body leaves by break or
    // continue and never by return, so the list is destroyed below.
    for (DWORD i = 0; !found; ++i) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        if (!enumInterfaces(list, nullptr, &interfaceClass, i, &data))
            break;
        DWORD needed = 0;
        // This call is expected to fail; it only reports the size in bytes that the detail record
        // needs.
        detail(list, &data, nullptr, 0, &needed, nullptr);
        // The size stays 0 when the call reported none. The upper limit keeps an absurd size from
        // being allocated.
        if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) || needed > 64 * 1024)
            continue;
        // One zero character beyond the reported size keeps the path terminated.
        std::vector<BYTE> buffer(needed + sizeof(wchar_t), 0);
        auto* record = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        // The API wants the size of the fixed structure here, not of the whole buffer, and fails
        // otherwise.
        record->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof info;
        if (!detail(list, &data, buffer.data(), needed, nullptr, &info))
            continue;
        const wchar_t* path = record->DevicePath;
        UniqueFile disk(::CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        STORAGE_DEVICE_NUMBER other{};
        // Device numbers are unique only within one device type, so both values must agree. An
        // interface that cannot be opened is passed over.
        if (disk && ::DeviceIoControl(disk.get(), IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &other, sizeof other,
                                      &bytes, nullptr) &&
            other.DeviceNumber == number.DeviceNumber && other.DeviceType == number.DeviceType) {
            DWORD parent = 0;
            // The disk node is a child of the device that can be unplugged, as with a USB stick,
            // so the parent is what gets the request. 0 is CR_SUCCESS; after a failure the search
            // goes on.
            if (getParent(&parent, info.DevInst, 0) == 0)
                found = parent;
        }
    }
    destroy(list);
    return found;
}

bool RequestEject(uint32_t device)
{
    UniqueModule cfgmgr(::LoadLibraryW(L"cfgmgr32.dll"));
    using Request = DWORD(WINAPI*)(DWORD, int*, wchar_t*, ULONG, ULONG);
    auto request = cfgmgr ? Proc<Request>(cfgmgr.get(), "CM_Request_Device_EjectW") : nullptr;
    if (!request)
        return false;
    // Passing room for the veto's type and name keeps Windows from showing its own message about a
    // refusal. A veto counts as failure even when the call itself returns 0.
    int veto = 0;
    wchar_t name[MAX_PATH] = {};
    return request(device, &veto, name, MAX_PATH, 0) == 0 && veto == 0;
}

} // namespace

EjectSystem RealEjectSystem()
{
    EjectSystem system;
    system.ejectVolume = EjectVolume;
    system.openDoor = OpenDoor;
    system.parentDevice = ParentDevice;
    system.requestEject = RequestEject;
    system.sleep = [](DWORD ms) { ::Sleep(ms); };
    return system;
}

bool EjectDrive(wchar_t letter, bool optical, int ejectWaitDelay, const EjectSystem& system)
{
    const int wait = std::max(ejectWaitDelay, 0);
    // At least one try is made even for a zero or negative delay. A delay of 3000 gives 30 volume
    // tries and, below, 6 device requests; 450 gives 4 and 1.
    const int volumeTries = std::max(1, wait / 100);
    if (optical) {
        if (VolumeTries(letter, volumeTries, system))
            return true;
        return system.openDoor && system.openDoor();
    }
    // A missing callback is treated like a device that was not found, and control goes straight to
    // the volume tries.
    if (std::optional<uint32_t> device = system.parentDevice ? system.parentDevice(letter, false) : std::nullopt) {
        const int tries = std::max(1, wait / 500);
        for (int i = 0; i < tries; ++i) {
            if (system.requestEject && system.requestEject(*device))
                return true;
            if (i + 1 < tries && system.sleep)
                system.sleep(500);
        }
    }
    // Reached when no device was found or every request was refused. The volume tries get the full
    // count again, so a delay of 3000 can sleep 5 times 500 ms and then 29 times 100 ms, 5400 ms
    // in all.
    return VolumeTries(letter, volumeTries, system);
}

} // namespace zrx
