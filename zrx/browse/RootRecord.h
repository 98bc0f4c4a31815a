#pragma once
// The 78 roots the browser works in: drives A: to Z: (0-25), library roots (26-51) and user
// roots (52-77). The table is fixed for the life of the process; a root that leaves (a device
// removed) is only marked not ready, so its folder model and remembered folder survive.
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "zrx/browse/FolderNode.h"

namespace zrx {

constexpr int kRootCount = 78;
constexpr int kRootsPerBar = 26;
constexpr int kFirstDriveRoot = 0;
constexpr int kFirstLibraryRoot = 26;
constexpr int kFirstUserRoot = 52;

enum RootBar : int { ROOT_BAR_DRIVE = 0, ROOT_BAR_LIBRARY = 1, ROOT_BAR_USER = 2 };

enum : uint32_t {
    ROOT_SELECTED = 0x1,   // the current root
    ROOT_NOT_READY = 0x2,  // no medium, no access, device being removed
};

// Drive kinds.
enum : uint32_t {
    DRIVE_KIND_NONE = 0,
    DRIVE_KIND_REMOVABLE = 2,
    DRIVE_KIND_FIXED = 3,
    DRIVE_KIND_NETWORK = 4,
    DRIVE_KIND_OPTICAL = 5,
    DRIVE_KIND_RAMDISK = 6,
    DRIVE_KIND_USB_REMOVABLE = 0x202,
    DRIVE_KIND_USB_FIXED = 0x103,
};

// Where the background walk of one view stands.
struct FolderIdleCursor {
    FolderNode* start = nullptr;
    FolderNode* current = nullptr;  // none: the walk is idle
    std::wstring path;              // of the current node, with trailing "\"
};

// What the storage query told about a drive's device.
struct DeviceInformation {
    uint32_t deviceType = 0;
    bool removable = false;
    uint32_t busType = 0;
    std::wstring vendor, product, revision, serial;
};

struct RootRecord {
    int index = -1;
    HWND button = nullptr;  // none: the record is unused
    int bar = ROOT_BAR_DRIVE;
    int position = 0;       // slot on its bar
    bool use = false;
    bool shown = false;
    uint32_t state = 0;     // ROOT_SELECTED, ROOT_NOT_READY
    std::wstring label;     // button text
    std::wstring volumeName;
    std::wstring fileSystem;
    DWORD serial = 0;
    std::wstring displayText;  // "%s (%s)"
    std::wstring path;         // the root folder, with trailing "\"
    uint32_t kind = DRIVE_KIND_NONE;
    HIMAGELIST iconList = nullptr;
    int iconIndex = 0;
    std::wstring currentPath;  // the folder last open in this root, with trailing "\"
    std::unique_ptr<FolderNode> rootNode;
    FolderNode* caretNode = nullptr;  // the tree selection when the root was left
    std::wstring cursorName;          // the file list's cursor entry when the root was left
    FolderIdleCursor idle[kFolderViews];
    bool dropHighlight = false;
    DeviceInformation device;

    bool Ready() const { return (state & ROOT_NOT_READY) == 0; }
    bool Selected() const { return (state & ROOT_SELECTED) != 0; }
};

std::array<RootRecord, kRootCount>& Roots();
RootRecord& Root(int index);

// The current root, -1 until one is selected. User interface thread.
int CurrentRootIndex();
void SetCurrentRootIndex(int index);
RootRecord* CurrentRoot();

} // namespace zrx
