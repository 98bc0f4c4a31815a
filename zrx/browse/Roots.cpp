/*
 * Fills the table of roots from three definition files, places the roots on their bars and
 * switches the browser between them. BuildRoots comes first: it installs the services, reads the
 * network state and creates the records; SelectStartRoot then picks the root to show. DriveSelect
 * makes a root current, stopping the work on the old one before it opens the new one. Device and
 * shell notifications end in DriveArrived or DriveRemoved, which update the record and lay out the
 * drive bar again. The bars, services and drive entries are shared by all these steps without a
 * lock.
 */
#include "zrx/browse/Roots.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>

#include "common/Format.h"
#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/DirectoryListing.h"
#include "zrx/browse/DriveKind.h"
#include "zrx/browse/FolderIdle.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/FreeSpace.h"
#include "zrx/browse/Gauge.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/RootBar.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StartupScreen.h"
#include "zrx/core/StatusBar.h"
#include "zrx/core/WaitCursor.h"

namespace zrx {
namespace {

// "net use" has no time of its own to wait: it gets this one.
constexpr DWORD kNetUseTimeoutMs = 5000;

std::array<RootBarState, 3> g_bars = [] {
    std::array<RootBarState, 3> bars;
    const UINT ids[3] = {805, 807, 806};
    for (int i = 0; i < 3; ++i) {
        bars[i].bandId = ids[i];
        bars[i].firstRoot = i * kRootsPerBar;
        // An empty slot is -1 because 0 is a valid root index, the first drive.
        bars[i].slots.fill(-1);
    }
    return bars;
}();
RootServices g_services;
// Tells whether g_services has been filled, by the real services or by SetRootServices, so that
// Services() does not replace what was set.
bool g_servicesSet = false;
// Kept after BuildRoots because DriveArrived needs the entry of a drive that appears later.
std::vector<RootIniEntry> g_driveEntries;
// Set by BuildRoots and read by SelectStartRoot; -1 when no ready root contains the start folder.
int g_startRoot = -1;
UniqueIcon g_statusIcon;

bool EqualPrefixNoCase(const std::wstring& text, const std::wstring& prefix)
{
    // The size test guards the comparison, which reads prefix.size() characters from both texts.
    // The comparison is ordinal, so it does not depend on the user's locale.
    return text.size() >= prefix.size() &&
           ::CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

void SetReady(RootRecord& root, bool ready)
{
    if (ready)
        root.state &= ~ROOT_NOT_READY;
    else
        root.state |= ROOT_NOT_READY;
}

// Fills in just what is missing. A drive that comes back therefore keeps its folder nodes and the
// folder last open in it, while a new record starts at its root folder.
void EnsureModel(RootRecord& root)
{
    if (!root.rootNode) {
        root.rootNode = std::make_unique<FolderNode>();
        root.rootNode->attributes = FILE_ATTRIBUTE_DIRECTORY | ATTR_ROOT;
    }
    if (root.currentPath.empty())
        root.currentPath = root.path;
}

// The drive's own picture goes into the drive icon list at the root's index.
void PutDrivePicture(int index, int picture, HICON own = nullptr)
{
    HIMAGELIST drive = AppImageLists().drive.get();
    HIMAGELIST main = AppImageLists().main.get();
    if (!drive)
        return;
    // An icon passed in wins over the picture number, and the main list is then not needed. The
    // caller still owns the icon, as the list takes a copy.
    if (own) {
        ImageList_ReplaceIcon(drive, index, own);
        return;
    }
    if (!main)
        return;
    // ImageList_GetIcon creates a new icon that must be destroyed; the drive list has its own copy
    // by then.
    UniqueIcon icon(ImageList_GetIcon(main, picture, ILD_NORMAL));
    if (icon)
        ImageList_ReplaceIcon(drive, index, icon.get());
}

// Compares drive letters without regard to case: with a system root of "C:\Windows", the path
// "c:\" matches. A network path never does, since its second character is not a colon.
bool IsSystemDrive(const std::wstring& path)
{
    const std::wstring& system = App().systemRoot;
    return system.size() >= 2 && path.size() >= 2 && towupper(system[0]) == towupper(path[0]) && path[1] == L':';
}

// An optical disc may name its own icon in "autorun.inf".
void UseAutorunIcon(RootRecord& root)
{
    std::wstring inf = JoinPath(root.path, L"autorun.inf");
    wchar_t value[MAX_PATH] = {};
    ::GetPrivateProfileStringW(L"autorun", L"icon", L"", value, MAX_PATH, inf.c_str());
    // AutorunIconPath receives this by name along with the path it works out, and ExtractIconExW
    // then uses it to choose the icon within the file.
    int index = 0;
    std::wstring file = AutorunIconPath(root.path, value, index);
    if (file.empty())
        return;
    HICON small = nullptr;
    if (::ExtractIconExW(file.c_str(), index, nullptr, &small, 1) > 0 && small) {
        // ExtractIconExW hands over an icon the caller must destroy. The picture number 0 below
        // has no effect because an icon is given.
        UniqueIcon icon(small);
        PutDrivePicture(root.index, 0, icon.get());
    }
}

// Sets the ready state, volume name, file system and serial number. It depends on root.path,
// root.kind and root.index being set, and on the network state having been read before.
void ReadVolume(RootRecord& root)
{
    // The connections are indexed by drive letter, so this holds for drive roots, whose index is 0
    // to 25.
    const ConnectedDrive& connection = AppNetwork().drives[static_cast<size_t>(root.index)];
    // A mapped drive that "net use" does not call OK is not read at all: it would hang.
    if (root.kind == DRIVE_KIND_NETWORK && connection.present && !connection.available) {
        SetReady(root, false);
        root.volumeName = connection.remote;
        return;
    }
    std::wstring volume, fileSystem;
    DWORD serial = 0;
    bool ok = g_services.volume && g_services.volume(root.path, volume, fileSystem, serial);
    // A volume the system answers for but whose root cannot be opened holds no medium.
    if (ok && g_services.folderExists && !g_services.folderExists(root.path))
        ok = false;
    // When the volume cannot be read, the fields below keep what they held; CreateDriveRoot clears
    // the volume name beforehand for that reason.
    SetReady(root, ok);
    if (!ok)
        return;
    root.fileSystem = fileSystem.substr(0, 31);
    root.serial = serial;
    bool removable = root.kind == DRIVE_KIND_REMOVABLE || root.kind == DRIVE_KIND_USB_REMOVABLE;
    // A connected network drive shows its remote name instead of the volume label. Removable
    // drives without a label get "NoName" here; for other kinds the name stays empty and
    // CreateDriveRoot puts "NoName" into the display text alone.
    if (root.kind == DRIVE_KIND_NETWORK && connection.present)
        root.volumeName = connection.remote;
    else if (volume.empty() && removable)
        root.volumeName = L"NoName";
    else
        root.volumeName = volume.substr(0, 63);
}

// Safe to repeat for a root already on its bar: the slot is written again, an existing button is
// kept, and the count is taken afresh from the slots instead of being incremented.
void PlaceInBar(RootRecord& root, int bar, int slot)
{
    root.bar = bar;
    root.position = slot;
    g_bars[static_cast<size_t>(bar)].slots[static_cast<size_t>(slot)] = root.index;
    // The bar and position are set before this, since the button is created from the record.
    if (!root.button)
        root.button = CreateRootButton(root);
    g_bars[static_cast<size_t>(bar)].count = static_cast<int>(
        std::count_if(g_bars[static_cast<size_t>(bar)].slots.begin(), g_bars[static_cast<size_t>(bar)].slots.end(),
                      [](int s) { return s >= 0; }));
}

bool LocalRootPathForm(const std::wstring& path)
{
    // The test is strict about form: "D:\Music\" passes, while "D:\Music" and "d:\Music\" do not.
    return path.size() >= 3 && path[0] >= L'A' && path[0] <= L'Z' && path[1] == L':' && path.back() == L'\\';
}

} // namespace

// A bar number out of range is clamped, so -1 gives the drive bar and 5 the user bar.
RootBarState& RootBarOf(int bar) { return g_bars[static_cast<size_t>(std::clamp(bar, 0, 2))]; }

RootServices RealRootServices()
{
    RootServices services;
    services.driveType = [](const std::wstring& root) { return ::GetDriveTypeW(root.c_str()); };
    services.storage = [](wchar_t letter, DeviceInformation& info) { return QueryStorageDevice(letter, info); };
    services.volume = [](const std::wstring& root, std::wstring& volume, std::wstring& fileSystem, DWORD& serial) {
        wchar_t name[64] = {}, system[32] = {};
        DWORD length = 0, flags = 0;
        // Without these modes Windows may show a message box for a drive with no medium. The
        // earlier mode is put back right after the query.
        UINT mode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        BOOL ok = ::GetVolumeInformationW(root.c_str(), name, 64, &serial, &length, &flags, system, 32);
        ::SetErrorMode(mode);
        // Both buffers start zeroed, so the out texts can be assigned whether or not the query
        // succeeded.
        volume = name;
        fileSystem = system;
        return ok != FALSE;
    };
    services.folderExists = [](const std::wstring& folder) {
        // A drive's root is there when it can be listed: its medium is in.
        if (folder.size() <= 3)
            return Lister().CanList(folder);
        FindRecord record;
        return Lister().Examine(folder, record) && (record.attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    services.network = RealNetworkServices();
    return services;
}

// Installs the real services on first use. Other functions here read g_services directly, so this
// or SetRootServices has to run before them; BuildRoots sees to it.
RootServices& Services()
{
    if (!g_servicesSet) {
        g_services = RealRootServices();
        g_servicesSet = true;
    }
    return g_services;
}

void SetRootServices(RootServices services)
{
    g_services = std::move(services);
    g_servicesSet = true;
}

// A root not in use is never shown and a ready one always is. For one that is not ready, an
// optical drive on the drive bar follows showRomAlways, and the others follow the bar's own
// setting.
bool RootShown(const RootRecord& root, bool barShowActive, bool showRomAlways)
{
    if (!root.use)
        return false;
    if (root.Ready())
        return true;
    if (root.kind == DRIVE_KIND_OPTICAL && root.bar == ROOT_BAR_DRIVE)
        return showRomAlways;
    return barShowActive;
}

// Finds the ready root that contains the path, taking the longest match: with roots "C:\" and
// "C:\Work\", the path "C:\Work\a" belongs to the second. Of two roots with the same path the
// lower index wins. Returns -1 when none contains it.
int FindRootForPath(const std::wstring& path)
{
    std::wstring full = WithTrailingSlash(PlainPath(path));
    int best = -1;
    size_t bestLength = 0;
    for (const RootRecord& root : Roots()) {
        if (!root.button || !root.Ready() || root.path.empty())
            continue;
        // The trailing slash on both sides keeps "D:\Data" from matching "D:\Database".
        std::wstring rootPath = WithTrailingSlash(root.path);
        if (rootPath.size() > bestLength && EqualPrefixNoCase(full, rootPath)) {
            best = root.index;
            bestLength = rootPath.size();
        }
    }
    return best;
}

bool OpenPathInRoot(const std::wstring& path)
{
    int index = FindRootForPath(path);
    if (index < 0)
        return false;
    RootRecord& root = Root(index);
    if (index != CurrentRootIndex()) {
        // Stored before the switch because DriveSelect opens the folder held in currentPath.
        root.currentPath = WithTrailingSlash(path);
        DriveSelect(index);
        // DriveSelect can refuse the root, or another root can be chosen while it pumps messages,
        // so the outcome is read from the current index.
        return CurrentRootIndex() == index;
    }
    // Within the current root no switch is needed: the node is looked up in the tree, and failing
    // that the nearest folder is opened.
    if (!FindFolderNode(kMainTreeView, root, path, true, true))
        OpenNearestFolder(path);
    return true;
}

// Classifies by the first two characters alone: "c:\data" is asked about as "c:\". The device is
// queried just for removable and fixed drives with a letter, because its bus type and product help
// tell them apart; otherwise info comes back empty.
uint32_t ClassifyRootPath(const std::wstring& path, DeviceInformation& info)
{
    info = DeviceInformation{};
    if (path.size() < 2)
        return DRIVE_KIND_NONE;
    std::wstring root = path.substr(0, 2) + L"\\";
    UINT type = g_services.driveType ? g_services.driveType(root) : DRIVE_UNKNOWN;
    const bool letter = path[1] == L':' && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    if ((type == DRIVE_REMOVABLE || type == DRIVE_FIXED) && letter && g_services.storage)
        g_services.storage(static_cast<wchar_t>(towupper(path[0])), info);
    return ClassifyDrive(type, info.busType, info.product);
}

// Fills or refreshes the record of a drive letter, both at startup and when a drive arrives. The
// order matters: ReadVolume needs path and kind, the display text needs the volume name, and an
// icon from the disc must come after the standard picture it replaces.
RootRecord& CreateDriveRoot(int index, uint32_t kind, const RootIniEntry& entry, const DeviceInformation& info)
{
    RootRecord& root = Root(index);
    root.use = true;
    root.kind = kind;
    root.label = entry.displayName;
    root.path = WithTrailingSlash(entry.expandedPath);
    root.device = info;
    root.iconList = AppImageLists().drive.get();
    root.iconIndex = index;
    root.volumeName.clear();
    PutDrivePicture(index, DriveKindPicture(kind, IsSystemDrive(root.path)));
    ReadVolume(root);
    // The label "C:" with the volume "System" gives "C: (System)".
    root.displayText = Format(L"%ls (%ls)", root.label.c_str(), root.volumeName.empty() ? L"NoName" : root.volumeName.c_str());
    if (kind == DRIVE_KIND_OPTICAL && root.Ready())
        UseAutorunIcon(root);
    EnsureModel(root);
    PlaceInBar(root, ROOT_BAR_DRIVE, index);
    return root;
}

// Fills the record of a library or user root. Network paths are judged by server, local ones by
// the folder itself, and the record gets its button even when it is not ready.
RootRecord& CreateFolderRoot(int index, const RootIniEntry& entry, const wchar_t* category)
{
    RootRecord& root = Root(index);
    const int bar = index < kFirstUserRoot ? ROOT_BAR_LIBRARY : ROOT_BAR_USER;
    root.use = entry.use;
    root.label = entry.displayName;
    root.path = entry.expandedPath.empty() ? std::wstring() : WithTrailingSlash(entry.expandedPath);
    // Folder roots have no volume, so this field carries the category, which UpdateRootStatus
    // shows after the free space.
    root.fileSystem = category;
    root.displayText = Format(L"%ls (%ls)", root.label.c_str(), root.path.c_str());
    root.iconList = AppImageLists().main.get();
    root.iconIndex = entry.icon;
    root.kind = DRIVE_KIND_NONE;

    const std::wstring& path = entry.expandedPath;
    bool ready = false;
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        std::wstring server = ServerPart(path);
        if (const KnownServer* known = FindKnownServer(AppNetwork(), server)) {
            ready = known->available;  // a mapped drive already told: no search, no message
        } else {
            size_t line = AddStartupMessage(path + L"   ...Searching Network");
            // A negative setting is raised to 0, as the cast to DWORD would turn it into a very
            // long wait.
            ready = ShareReachable(path, static_cast<DWORD>(std::max(Settings().networkwaitdelay, 0)), g_services.network);
            // Replaces the "Searching" line added above rather than adding a second one.
            SetStartupMessage(line, ready ? path : path + L"   Access Error");
        }
    } else {
        ready = LocalRootPathForm(path) && g_services.folderExists && g_services.folderExists(path);
        if (!ready)
            AddStartupMessage((path.empty() ? root.label : path) + L"   Access Error");
    }
    SetReady(root, ready);
    EnsureModel(root);
    // The slot counts from the bar's first root: index 30 on the library bar, which starts at 26,
    // gets slot 4.
    PlaceInBar(root, bar, index - RootBarOf(bar).firstRoot);
    return root;
}

// Clears the record fully, unlike DriveRemoved, which keeps it for the drive's return. Returns
// false when the root has no button, meaning the record is unused.
bool RemoveRoot(int index)
{
    RootRecord& root = Root(index);
    if (!root.button)
        return false;
    if (CurrentRootIndex() == index)
        SetCurrentRootIndex(-1);
    DestroyRootButton(root);
    // Looked up before the record is reset, since root.bar is lost then.
    RootBarState& bar = RootBarOf(root.bar);
    for (int& slot : bar.slots)
        if (slot == index)
            slot = -1;
    bar.count = static_cast<int>(std::count_if(bar.slots.begin(), bar.slots.end(), [](int s) { return s >= 0; }));
    // The tree is emptied while this root's nodes still exist; the assignment below destroys them.
    if (HWND tree = FolderTreeWindow(kMainTreeView); tree && root.rootNode && root.rootNode->treeItem[kMainTreeView])
        ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    RootRecord fresh;
    // A new record has index -1, and the table relies on each record holding its own position.
    fresh.index = index;
    root = std::move(fresh);
    return true;
}

// Places the shown buttons from left to right, hides the others, and fits the bar window and its
// rebar band to the result. Called whenever readiness, labels or the selected root change the
// widths or the set of buttons.
void LayOutRootBar(int bar)
{
    RootBarState& state = RootBarOf(bar);
    const bool showRom = Settings().drive.showromalways != 0;
    int x = 2;
    const int height = RootBarHeight();
    for (int index : state.slots) {
        if (index < 0)
            continue;
        RootRecord& root = Root(index);
        // Stored even for a record without a button, so the flag matches the rule at the last
        // layout.
        root.shown = RootShown(root, state.showActive, showRom);
        if (!root.button)
            continue;
        if (!root.shown) {
            ::ShowWindow(root.button, SW_HIDE);
            continue;
        }
        int width = RootButtonWidth(root);
        ::SetWindowPos(root.button, nullptr, x, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        x += width + 2;
    }
    // x starts at 2 and gains each width plus 2. Buttons of 40 and 50 take it to 44 and then 96,
    // so the bar is 100 wide; with no button it is 6.
    const int barWidth = x - 2 + 6;
    if (!state.window)
        return;
    ::SetWindowPos(state.window, nullptr, 0, 0, barWidth, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    HWND rebar = ::GetParent(state.window);
    int band = rebar ? static_cast<int>(::SendMessageW(rebar, RB_IDTOINDEX, state.bandId, 0)) : -1;
    if (band >= 0) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        // The band's values are read first and just the sizes below are changed, because setting a
        // group of fields writes all of its members, including those not touched here.
        info.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_SIZE;
        ::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(band), reinterpret_cast<LPARAM>(&info));
        info.cxMinChild = static_cast<UINT>(barWidth);
        info.cxIdeal = static_cast<UINT>(barWidth);
        info.cyMinChild = static_cast<UINT>(height);
        info.cx = static_cast<UINT>(barWidth);
        ::SendMessageW(rebar, RB_SETBANDINFOW, static_cast<WPARAM>(band), reinterpret_cast<LPARAM>(&info));
    }
    // The bands moved: what they uncovered is painted again, not left with old pictures.
    ::RedrawWindow(rebar ? rebar : state.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Creates the records in a fixed order: definition files, network state, drives, library and user
// roots, and last the start root, which can only be matched once the roots exist. The image lists
// must be ready beforehand, as icons are added to them.
void BuildRoots(const std::wstring& programFolder, const std::wstring& startFolder)
{
    Services();
    SetCurrentRootIndex(-1);
    g_startRoot = -1;
    HIMAGELIST main = AppImageLists().main.get();
    auto icons = [main](const std::wstring& value) { return ResolveRootIcon(value, main); };
    g_driveEntries = ReadRootIni(programFolder + L"Drive\\Root.ini", icons,
                                 [](const std::wstring& n) { return TranslateRootName(n, L"Drive"); });
    std::vector<RootIniEntry> library = ReadRootIni(programFolder + L"Library\\Root.ini", icons,
                                                    [](const std::wstring& n) { return TranslateRootName(n, L"Library"); });
    std::vector<RootIniEntry> user = ReadRootIni(programFolder + L"User\\Root.ini", icons,
                                                 [](const std::wstring& n) { return TranslateRootName(n, L"User"); });
    g_bars[ROOT_BAR_DRIVE].showActive = Settings().drive.showactive != 0;
    g_bars[ROOT_BAR_LIBRARY].showActive = Settings().library.showactive != 0;
    g_bars[ROOT_BAR_USER].showActive = Settings().user.showactive != 0;

    // Comes before any root is created, since ReadVolume and CreateFolderRoot consult this state.
    RefreshNetworkDrives();
    GaugeSetLabel(L"Search Drive", kRootsPerBar);
    for (size_t n = 0; n < g_driveEntries.size() && n < static_cast<size_t>(kRootsPerBar); ++n) {
        GaugeStep(kGaugeForward);
        DeviceInformation info;
        uint32_t kind = ClassifyRootPath(g_driveEntries[n].expandedPath, info);
        // Types below 2 are unknown drives and paths without a root. Such an entry gets no record,
        // but its slot stays free, so the following drives keep their index.
        if (kind >= DRIVE_KIND_REMOVABLE) {
            CreateDriveRoot(static_cast<int>(n), kind, g_driveEntries[n], info);
            LayOutRootBar(ROOT_BAR_DRIVE);
        }
    }
    GaugeStep(kGaugeReset);
    for (size_t i = 0; i < library.size() && i < static_cast<size_t>(kRootsPerBar); ++i) {
        CreateFolderRoot(kFirstLibraryRoot + static_cast<int>(i), library[i], L"Library Folder");
        LayOutRootBar(ROOT_BAR_LIBRARY);
    }
    for (size_t i = 0; i < user.size() && i < static_cast<size_t>(kRootsPerBar); ++i) {
        CreateFolderRoot(kFirstUserRoot + static_cast<int>(i), user[i], L"User Folder");
        LayOutRootBar(ROOT_BAR_USER);
    }

    g_startRoot = FindRootForPath(startFolder);
    if (g_startRoot >= 0) {
        RootRecord& root = Root(g_startRoot);
        // The start folder itself may be gone; the root then opens at the closest folder that
        // exists.
        std::wstring nearest = NearestExistingFolder(startFolder, root.path);
        root.currentPath = WithTrailingSlash(nearest);
    }
}

// Tries the root of the start folder, then the system drive, then the first ready root in table
// order. If none is ready, nothing is selected.
void SelectStartRoot()
{
    int index = g_startRoot;
    if (index < 0 || !Root(index).Ready())
        index = SystemRootIndex();
    if (index < 0 || !Root(index).Ready()) {
        for (const RootRecord& root : Roots()) {
            if (root.button && root.Ready()) {
                index = root.index;
                break;
            }
        }
    }
    if (index >= 0)
        DriveSelect(index);
}

// Leaves the current root and opens another; an index out of range, a record without a button or a
// root that is not ready changes nothing. Background walks, the running listing and monitoring are
// stopped before the current index changes, so they do not go on working for the old root.
void DriveSelect(int index)
{
    if (index < 0 || index >= kRootCount)
        return;
    RootRecord& root = Root(index);
    if (!root.button || !root.Ready())
        return;
    WaitCursorScope wait;
    CallLink(ListLinks().cancelIdle);
    CancelFolderListing();
    RootRecord* previous = CurrentRoot();
    if (previous)
        FolderCancelIdle(*previous, kMainTreeView);
    CallLink(MonitoringLinks().clearCallback);
    CallLink(MonitoringLinks().setMonitoredRoot, static_cast<RootRecord*>(nullptr));
    CallLink(MonitoringLinks().releaseQueue);
    CallLink(MonitoringLinks().eraseFileOverlays);

    // Selecting the current root again skips this, so its remembered tree selection and cursor are
    // not overwritten.
    if (previous && previous != &root) {
        previous->caretNode = FolderCaretNode(kMainTreeView);
        previous->cursorName = CallLink(ListLinks().cursorName, std::wstring());
        previous->state &= ~ROOT_SELECTED;
        RepaintRootButton(*previous);
    }
    root.state |= ROOT_SELECTED;
    SetCurrentRootIndex(index);
    RepaintRootButton(root);
    if (HWND tree = FolderTreeWindow(kMainTreeView))
        ::SetFocus(tree);
    CallLink(ListLinks().clear);

    SetupFolderTree(kMainTreeView, root);
    // The index is tested before each of these steps, so that a root chosen in the meantime is not
    // overwritten by this one.
    if (root.caretNode && root.caretNode->treeItem[kMainTreeView] && CurrentRootIndex() == index)
        SelectFolderNode(*root.caretNode, kMainTreeView);
    // The pointer serves once; keeping it would risk pointing at a node that has since been freed.
    root.caretNode = nullptr;
    if (CurrentRootIndex() == index)
        OpenNearestFolder(root.currentPath.empty() ? root.path : root.currentPath);

    UpdateRootStatus();
    // Messages handled here can run DriveSelect for another root, hence the test that follows.
    // Monitoring and the idle walk start after it, for the root that is still current.
    PumpMessages();
    if (CurrentRootIndex() != index)
        return;  // another root was chosen meanwhile
    if (Settings().dispiconadvance)
        RefreshVisibleFolderNodes();
    CallLink(MonitoringLinks().setMonitoredRoot, &root);
    FolderInitIdle(root, kMainTreeView);
    for (int bar = 0; bar < 3; ++bar)
        LayOutRootBar(bar);  // the current root's label is drawn bold
}

// Finds the drive root with the system's letter, or -1. It does not ask whether the root is ready,
// so callers that need this test it themselves.
int SystemRootIndex()
{
    const std::wstring& system = App().systemRoot;
    if (system.size() < 2)
        return -1;
    for (int i = kFirstDriveRoot; i < kFirstLibraryRoot; ++i) {
        const RootRecord& root = Root(i);
        if (root.button && root.path.size() >= 2 && towupper(root.path[0]) == towupper(system[0]))
            return i;
    }
    return -1;
}

std::vector<int> VolumeUnits(const DEV_BROADCAST_HDR* header)
{
    std::vector<int> letters;
    // The device type says what follows the header: only a volume has a unit mask.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_VOLUME || header->dbch_size < sizeof(DEV_BROADCAST_VOLUME))
        return letters;
    DWORD mask = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(header)->dbcv_unitmask;
    // Bit 0 stands for A:, so a mask of 0x5 gives 0 and 2, the drives A: and C:.
    for (int letter = 0; letter < kRootsPerBar; ++letter)
        if (mask & (1u << letter))
            letters.push_back(letter);
    return letters;
}

// Also handles a drive already known, for example a disc put into its reader: the record is
// refreshed, and its nodes and last folder stay. A letter beyond the entries read by BuildRoots is
// ignored.
void DriveArrived(int letter)
{
    if (letter < 0 || letter >= kRootsPerBar || static_cast<size_t>(letter) >= g_driveEntries.size())
        return;
    const RootIniEntry& entry = g_driveEntries[static_cast<size_t>(letter)];
    DeviceInformation info;
    uint32_t kind = ClassifyRootPath(entry.expandedPath, info);
    if (kind < DRIVE_KIND_REMOVABLE)
        return;
    RootRecord& root = CreateDriveRoot(letter, kind, entry, info);
    if (root.Ready() && !(g_services.folderExists && g_services.folderExists(root.path)))
        SetReady(root, false);
    root.dropHighlight = false;
    LayOutRootBar(ROOT_BAR_DRIVE);
    RepaintRootButton(root);
    if (CurrentRootIndex() == letter)
        UpdateRootStatus();
}

// Marks the drive as not ready and leaves its record in place for DriveArrived. The hooks are
// called first, while the root is still ready and its state unchanged.
void DriveRemoved(int letter)
{
    if (letter < 0 || letter >= kRootsPerBar)
        return;
    RootRecord& root = Root(letter);
    if (!root.button)
        return;
    RootLeaving().Call(letter);
    if (CurrentRootIndex() == letter) {
        int system = SystemRootIndex();
        // Moves to the system drive, unless that is the one leaving or there is none.
        if (system >= 0 && system != letter)
            DriveSelect(system);
    }
    SetReady(root, false);
    // Undoes an icon taken from the disc that was in the drive.
    if (root.kind == DRIVE_KIND_OPTICAL)
        PutDrivePicture(letter, kImgOptical);
    // Comes after DriveSelect, which stores the tree selection in the root it leaves.
    root.caretNode = nullptr;
    LayOutRootBar(ROOT_BAR_DRIVE);
    RepaintRootButton(root);
}

void HandleDeviceChange(WPARAM event, LPARAM data)
{
    // The event is not checked yet, but VolumeUnits returns no letters for a null header or for
    // one that does not describe a volume.
    std::vector<int> letters = VolumeUnits(reinterpret_cast<const DEV_BROADCAST_HDR*>(data));
    for (int letter : letters) {
        if (event == DBT_DEVICEARRIVAL)
            DriveArrived(letter);
        else if (event == DBT_DEVICEREMOVECOMPLETE)
            DriveRemoved(letter);
    }
    ClearRootButtonMarks();
}

LRESULT HandleShellMediaChange(HWND, WPARAM wParam, LPARAM lParam)
{
    auto* items = reinterpret_cast<PCIDLIST_ABSOLUTE*>(wParam);
    if (!items || !items[0])
        return 0;
    wchar_t path[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(items[0], path) || path[0] == 0 || path[1] != L':')
        return 0;
    // "E:\" gives 4. Characters that are not letters give values out of range, which both
    // functions below reject.
    int letter = towupper(path[0]) - L'A';
    const LONG event = static_cast<LONG>(lParam);
    if (event & (SHCNE_MEDIAINSERTED | SHCNE_DRIVEADD))
        DriveArrived(letter);
    else if (event & (SHCNE_MEDIAREMOVED | SHCNE_DRIVEREMOVED))
        DriveRemoved(letter);
    ClearRootButtonMarks();
    return 0;
}

void RefreshNetworkDrives()
{
    RefreshNetworkState(AppNetwork(), Services().network, kNetUseTimeoutMs);
}

std::wstring RootTipText(const RootRecord& root)
{
    // A root that is not ready gets no tip, which also avoids asking its drive for free space.
    if (!root.Ready())
        return {};
    std::wstring text = root.displayText;
    if (!root.device.product.empty())
        text += L" " + root.device.product;
    if (std::optional<DiskSpace> space = ReadDiskSpace(root.path))
        text += L"\n" + MakeFreeSpaceLine(StatusFreeWord(), *space).text;
    return text;
}

void UpdateRootStatus()
{
    RootRecord* root = CurrentRoot();
    if (!root)
        return;
    UniqueIcon icon(root->iconList ? ImageList_GetIcon(root->iconList, root->iconIndex, ILD_NORMAL) : nullptr);
    std::wstring text = root->label;
    // Stays -1 when the space cannot be read; the status line then shows the label alone.
    int percent = -1;
    if (std::optional<DiskSpace> space = ReadDiskSpace(root->currentPath.empty() ? root->path : root->currentPath)) {
        FreeSpaceLine line = MakeFreeSpaceLine(StatusFreeWord(), *space);
        text = line.text + L"  " + root->fileSystem;
        percent = line.percent;
    }
    SetStatusRoot(icon.get(), text, percent);
    // The assignment destroys the previous icon, so it must follow SetStatusRoot, which has by
    // then replaced it.
    g_statusIcon = std::move(icon);  // the status line draws it until the next one
}

// Hooks called with the root's index before a removed drive is marked as not ready.
HookList<void(int)>& RootLeaving()
{
    static HookList<void(int)> hooks;
    return hooks;
}

// Returns every record to its unused state, with the index kept. The tree is emptied before the
// nodes go, and the status line gives up its icon before that is destroyed. The drive entries and
// services remain.
void FreeRoots()
{
    if (HWND tree = FolderTreeWindow(kMainTreeView))
        ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    SetStatusRoot(nullptr, L"", -1);
    g_statusIcon.reset();
    for (RootRecord& root : Roots()) {
        if (root.button)
            DestroyRootButton(root);
        RootRecord fresh;
        fresh.index = root.index;
        root = std::move(fresh);
    }
    for (RootBarState& bar : g_bars) {
        bar.slots.fill(-1);
        bar.count = 0;
    }
    SetCurrentRootIndex(-1);
}

// The reference stays valid, but its contents are replaced when BuildRoots runs again.
const std::vector<RootIniEntry>& DriveRootEntries() { return g_driveEntries; }

} // namespace zrx
