#pragma once
// The roots the browser works in: building the 78 root records from the three Root.ini files,
// the drive kinds, which buttons show, selecting a root (DRIVE_Select), finding the root of a
// path, and following drives that arrive and leave. The buttons themselves are RootBar.h's.
// User interface thread.
#include <windows.h>
#include <dbt.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "zrx/browse/NetworkDrives.h"
#include "zrx/browse/RootIni.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/HookList.h"

namespace zrx {

// One bar of root buttons.
struct RootBarState {
    HWND window = nullptr;  // "ZRX_DRIVE_BAR"
    UINT bandId = 0;        // 805 drive, 807 library, 806 user
    int firstRoot = 0;      // 0, 26, 52
    int count = 0;          // buttons made
    std::array<int, kRootsPerBar> slots;  // root indices, -1 empty
    bool showActive = false;
};
RootBarState& RootBarOf(int bar);

// What building and following the roots asks of the system; tests fake it.
struct RootServices {
    std::function<UINT(const std::wstring& root)> driveType;
    std::function<bool(wchar_t letter, DeviceInformation& info)> storage;
    std::function<bool(const std::wstring& root, std::wstring& volume, std::wstring& fileSystem, DWORD& serial)> volume;
    std::function<bool(const std::wstring& folder)> folderExists;
    NetworkServices network;
};
RootServices RealRootServices();
RootServices& Services();
void SetRootServices(RootServices services);

// The visibility rule of a button.
bool RootShown(const RootRecord& root, bool barShowActive, bool showRomAlways);
// The ready root whose path is the longest case-insensitive prefix of `path`, or -1.
int FindRootForPath(const std::wstring& path);
// Selects the root of the path if needed and opens the folder; false when no root holds it.
bool OpenPathInRoot(const std::wstring& path);

// Startup: reads the Root.ini files below the program folder, builds every root (adding the
// startup messages of the search) and remembers the root of the start folder.
void BuildRoots(const std::wstring& programFolder, const std::wstring& startFolder);
// The end of startup: selects the start folder's root (else the system drive's, else the first
// ready one) and opens the start folder.
void SelectStartRoot();

// The drive kind of a path's drive, with the device information of the storage query.
uint32_t ClassifyRootPath(const std::wstring& path, DeviceInformation& info);
RootRecord& CreateDriveRoot(int index, uint32_t kind, const RootIniEntry& entry, const DeviceInformation& info);
RootRecord& CreateFolderRoot(int index, const RootIniEntry& entry, const wchar_t* category);
bool RemoveRoot(int index);
void LayOutRootBar(int bar);

// DRIVE_Select.
void DriveSelect(int index);
int SystemRootIndex();

// Device notifications: the drive letters of a volume message (none for any other device type).
std::vector<int> VolumeUnits(const DEV_BROADCAST_HDR* header);
void DriveArrived(int letter);
void DriveRemoved(int letter);
void HandleDeviceChange(WPARAM event, LPARAM data);
// WM_USER+11: the shell's media inserted/removed notification.
LRESULT HandleShellMediaChange(HWND main, WPARAM wParam, LPARAM lParam);
// Both connection tables again (start-up and every device change).
void RefreshNetworkDrives();

// The tip of a ready root: display text, product, and the free space on a second line.
std::wstring RootTipText(const RootRecord& root);
// The current root's icon and free-space text in the first part of the status line.
void UpdateRootStatus();

// Called with a root that is leaving (removed, ejected): tools showing its files, a player of
// its disc, close what they hold of it.
HookList<void(int root)>& RootLeaving();

void FreeRoots();

// The Root.ini entries of the drive letters, kept for drives that arrive later.
const std::vector<RootIniEntry>& DriveRootEntries();

} // namespace zrx
