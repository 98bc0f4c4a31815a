/*
 * Builds the bands inside the rebar, applies a saved layout to them and reads the current layout
 * back for saving. BuildBands creates the child bars and inserts them in default order;
 * ApplyBandLayout later reorders, hides and sizes the bands that exist. CurrentBandTable turns the
 * rebar's state back into a table, which SaveBandLayout writes out. The band id links a table
 * entry, its child window and its rebar band, since indexes change when bands move.
 * RegisterBarsAndRoots connects all this, together with the roots, to the main window, the message
 * loop and the commands.
 */
#include "zrx/browse/Bands.h"

#include <dbt.h>

#include <algorithm>

#include "common/Language.h"
#include "common/WinHandles.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/DirectoryListing.h"
#include "zrx/browse/GaugeBar.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/ModeBar.h"
#include "zrx/browse/PathBar.h"
#include "zrx/browse/RootBar.h"
#include "zrx/browse/Roots.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Commands.h"
#include "zrx/core/IniFile.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/MainWindow.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/NewWindow.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StatusBar.h"

namespace zrx {
namespace {

constexpr int kMinimumBandHeight = 24;
constexpr int kGaugeMinimumWidth = 80;
constexpr UINT WM_ZRX_SHELL_MEDIA = WM_USER + 11;

// Shared height of the bars; BuildBands may raise it to fit the path box, but it does not go below
// the minimum.
int g_height = kMinimumBandHeight;
HWND g_command = nullptr;
// Owned here because a toolbar does not destroy the image list it is given; it has to outlive the
// toolbar's use of it.
UniqueImageList g_commandImages;
std::wstring g_captions[kBandCount];

HWND ChildOf(UINT id)
{
    switch (id) {
    case kBandCommand:
        return g_command;
    case kBandMode:
        return ModeBarWindow();
    case kBandPath:
        return PathBarWindow();
    case kBandGauge:
        return GaugeBarWindow();
    case kBandDrive:
        return RootBarOf(ROOT_BAR_DRIVE).window;
    case kBandLibrary:
        return RootBarOf(ROOT_BAR_LIBRARY).window;
    case kBandUser:
        return RootBarOf(ROOT_BAR_USER).window;
    }
    return nullptr;
}

int IdealWidth(const BandEntry& band)
{
    switch (band.id) {
    case kBandMode:
        return ModeBarIdealWidth();
    case kBandPath:
        return PathBarIdealWidth();
    case kBandCommand: {
        // The right edge of the last button is the width of the whole row of buttons. With no
        // toolbar, no buttons or a failed query, the result is 24.
        int count = g_command ? static_cast<int>(::SendMessageW(g_command, TB_BUTTONCOUNT, 0, 0)) : 0;
        RECT rect{};
        if (count > 0 && ::SendMessageW(g_command, TB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&rect)))
            return rect.right;
        return 24;
    }
    case kBandGauge:
        return 300;
    default: {
        // Covers the root bars, measured by their present window width; the zeroed rectangle makes
        // a missing window count as 0.
        RECT rect{};
        if (HWND child = ChildOf(band.id))
            ::GetWindowRect(child, &rect);
        return rect.right - rect.left;
    }
    }
}

// The band's width: the saved one, else its sizing rule; a toolbar never wider than its buttons.
int WidthFor(const BandEntry& band)
{
    int ideal = IdealWidth(band);
    // With an ideal width of 320, a saved 500 gives 320 and a saved 200 stays 200. Zero or a
    // negative saved width means the ideal one, here and for the other sizing rules.
    if (band.sizing == BandSizing::Toolbar)
        return band.width > 0 ? std::min(ideal, band.width) : ideal;
    return band.width > 0 ? band.width : ideal;
}

std::wstring Caption(const BandEntry& band)
{
    auto text = [](const wchar_t* key, const wchar_t* fallback) {
        std::wstring value = LangText(L"REBAR", key, fallback, 64);
        StripMnemonic(value);
        return value;
    };
    switch (band.id) {
    case kBandMode:
        return text(L"sort", L"Sort");
    case kBandPath:
        return text(L"path", L"Path");
    case kBandGauge:
        return text(L"gauge", L"Gauge");
    case kBandDrive:
        return text(L"drive", L"Drive");
    case kBandLibrary:
        return text(L"library", L"Library");
    case kBandUser:
        return text(L"user", L"User");
    }
    // The command band ends up here and has no caption, so InsertBand leaves out RBBIM_TEXT for
    // it.
    return {};
}

void InsertBand(HWND rebar, const BandEntry& band, size_t slot)
{
    // A bar whose window was not created gets no band; the layout code later finds no index for
    // its id and passes it over.
    HWND child = ChildOf(band.id);
    if (!child)
        return;
    g_captions[slot] = Caption(band);
    REBARBANDINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE |
                 (g_captions[slot].empty() ? 0 : RBBIM_TEXT);
    info.fStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS | (band.startsRow ? RBBS_BREAK : 0);
    info.lpText = g_captions[slot].data();
    info.hwndChild = child;
    int width = WidthFor(band);
    // The gauge may shrink to 80 although it asks for more, so it gives way when a row is tight;
    // the other bands get their full width as the minimum.
    info.cxMinChild = static_cast<UINT>(band.sizing == BandSizing::Stretch ? kGaugeMinimumWidth : width);
    info.cyMinChild = static_cast<UINT>(g_height);
    info.cx = static_cast<UINT>(width);
    info.cxIdeal = static_cast<UINT>(width);
    info.wID = band.id;
    ::SendMessageW(rebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&info));
}

std::wstring NameOf(UINT id)
{
    for (const BandEntry& band : DefaultBandTable())
        if (band.id == id)
            return band.name;
    return {};
}

} // namespace

void BuildBands(HWND rebar)
{
    if (!rebar)
        return;
    HINSTANCE instance = App().instance ? App().instance : ::GetModuleHandleW(nullptr);
    // The path bar comes first because its box decides the height used for everything created
    // below.
    CreatePathBar(rebar);
    // The box is measured itself when it is a direct child of the path bar; otherwise its parent,
    // the window that encloses it, is measured.
    if (HWND box = PathBox()) {
        RECT rect{};
        ::GetWindowRect(::GetParent(box) == PathBarWindow() ? box : ::GetParent(box), &rect);
        g_height = std::max<int>(kMinimumBandHeight, rect.bottom - rect.top);
    }
    SetRootBarHeight(g_height);
    g_command = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                                  WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                                      CCS_NORESIZE | CCS_NOPARENTALIGN,
                                  0, 0, 24, g_height, rebar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBandCommand)),
                                  instance, nullptr);
    if (g_command) {
        ::SendMessageW(g_command, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        g_commandImages = AppImageSet().LoadStrip(kStripCommand);
        if (g_commandImages)
            ::SendMessageW(g_command, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(g_commandImages.get()));
    }
    CreateModeBar(rebar);
    CreateGaugeBar(rebar);
    for (int bar = 0; bar < 3; ++bar)
        CreateRootBar(rebar, bar);
    // The width of 0 does no harm to the band sizes: IdealWidth does not take the window rectangle
    // of these three, and the rebar sizes its children once they are in bands.
    for (HWND child : {PathBarWindow(), ModeBarWindow(), GaugeBarWindow()})
        if (child)
            ::SetWindowPos(child, nullptr, 0, 0, 0, g_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Bands start out in the default layout; saved settings take effect only through
    // ApplyBandLayout.
    BandTable table = DefaultBandTable();
    for (size_t i = 0; i < table.size(); ++i)
        InsertBand(rebar, table[i], i);
}

int BandHeight() { return g_height; }
HWND CommandBarWindow() { return g_command; }
// Null until BuildBands has loaded the strip. The list stays owned here, so callers must not
// destroy it.
HIMAGELIST CommandImageList() { return g_commandImages.get(); }

void ApplyBandLayout(const std::wstring& instanceSettings)
{
    HWND rebar = MainRebar();
    if (!rebar)
        return;
    // Starting from the defaults rather than the current bands makes the result independent of any
    // layout applied before.
    BandTable table = DefaultBandTable();
    LoadBandTable(table, [&](const std::wstring& key) {
        return IniReadStringIfPresent(instanceSettings, L"REBAR", key.c_str(), 128);
    });
    std::vector<const BandEntry*> ordered = BandsInOrder(table);
    // Going upward, each move leaves the places already filled alone. If path is to be first, it
    // moves from index 2 to 0, and command and mode shift to 1 and 2.
    for (size_t position = 0; position < ordered.size(); ++position) {
        const BandEntry& band = *ordered[position];
        int index = static_cast<int>(::SendMessageW(rebar, RB_IDTOINDEX, band.id, 0));
        if (index < 0)
            continue;
        if (static_cast<size_t>(index) != position)
            ::SendMessageW(rebar, RB_MOVEBAND, static_cast<WPARAM>(index), static_cast<LPARAM>(position));
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        // The style is read first so that the child edge and gripper flags set at insertion
        // survive; only the break and hidden bits are replaced.
        info.fMask = RBBIM_STYLE;
        ::SendMessageW(rebar, RB_GETBANDINFOW, position, reinterpret_cast<LPARAM>(&info));
        info.fStyle = (info.fStyle & ~(RBBS_BREAK | RBBS_HIDDEN)) | (band.startsRow ? RBBS_BREAK : 0) |
                      (band.shown ? 0 : RBBS_HIDDEN);
        ::SendMessageW(rebar, RB_SETBANDINFOW, position, reinterpret_cast<LPARAM>(&info));
    }
    // Widths from the last band to the first, as the rows then settle from the left.
    for (size_t position = ordered.size(); position-- > 0;) {
        const BandEntry& band = *ordered[position];
        int index = static_cast<int>(::SendMessageW(rebar, RB_IDTOINDEX, band.id, 0));
        if (index < 0)
            continue;
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_SIZE;
        info.cx = static_cast<UINT>(WidthFor(band));
        ::SendMessageW(rebar, RB_SETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    }
    ::RedrawWindow(rebar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BandTable CurrentBandTable(HWND rebar)
{
    BandTable table = DefaultBandTable();
    // Without a rebar the count is 0 and the plain default table is returned.
    int count = rebar ? static_cast<int>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_ID | RBBIM_STYLE | RBBIM_SIZE;
        if (!::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info)))
            continue;
        auto band = std::find_if(table.begin(), table.end(), [&](const BandEntry& b) { return b.id == info.wID; });
        if (band == table.end())
            continue;
        // The rebar index becomes the order. Hidden bands are still counted by the rebar, so they
        // keep their place and are saved with it.
        band->order = i;
        band->shown = !(info.fStyle & RBBS_HIDDEN);
        band->width = static_cast<int>(info.cx);
        band->startsRow = (info.fStyle & RBBS_BREAK) != 0;
    }
    return table;
}

void SaveBandLayout(HWND, const std::wstring& file)
{
    HWND rebar = MainRebar();
    if (!rebar)
        return;
    // The lines hold their own strings, so they stay valid in the loop although the temporary
    // table they were made from is gone by then.
    for (const auto& [key, value] : BandTableLines(CurrentBandTable(rebar)))
        IniWriteString(file, L"REBAR", key.c_str(), value);
}

void RegisterBarsAndRoots()
{
    // Only functions are stored here, so this can run before the windows exist; the bar windows
    // are looked up when a hook is called.
    MainWindowHooks& hooks = WindowHooks();
    hooks.buildBands.Add(BuildBands);
    hooks.deviceChanged.Add(HandleDeviceChange);
    hooks.refreshNetworkDrives = RefreshNetworkDrives;
    hooks.freeOnDestroy.Add(FreeRoots);
    RegisterMainMessage(WM_ZRX_SHELL_MEDIA, HandleShellMediaChange);
    AddBandWriter(SaveBandLayout);

    MainLoopHooks& loop = LoopHooks();
    loop.rootButtonsHover = RootButtonsHover;
    loop.rootButtonsDisabled = RootButtonsDisabled;
    loop.gaugeWindow = GaugeBarWindow;

    BarLinks& links = BarsLinks();
    links.setPathText = SetPathText;
    links.updateRootStatus = UpdateRootStatus;
    links.openPathInRoot = OpenPathInRoot;

    // These commands share one handler, which receives the id to tell them apart.
    for (UINT id : {IDM_PATH_KEY, IDM_PATH_BEFORE, IDM_PATH_AFTER, IDM_SET_STARTUP, IDM_EXECUTE_PATH})
        RegisterCommand(id, [](HWND main, UINT command, UINT notify, HWND) { RunPathCommand(main, command, notify); });
    RegisterCommandRange(IDM_SORT_FIRST, IDM_SORT_LAST, [](HWND main, UINT id, UINT, HWND) { RunSortCommand(main, id); });
    RegisterCommandRange(IDM_ORDER_ASCENDING, IDM_ORDER_DESCENDING,
                         [](HWND main, UINT id, UINT, HWND) { RunSortCommand(main, id); });

    SetNewWindowTargetSource([](HWND main) {
        NewWindowTarget target;
        RootRecord* root = CurrentRoot();
        // Without a current root the program's start folder is used; a root with no current path
        // yet gives its own path.
        target.folder = !root ? App().startFolder : root->currentPath.empty() ? root->path : root->currentPath;
        RECT rect{};
        // A root whose bar is hidden has no button on screen to open under.
        if (root && root->button && ::IsWindowVisible(root->button) && ::GetWindowRect(root->button, &rect))
            target.position = POINT{rect.left, rect.bottom};
        else
            target.position = DefaultNewWindowPosition(main);
        return target;
    });
    // A button's state is set on whichever of the two bars holds the command, or on both.
    // TB_COMMANDTOINDEX answers -1 for a bar without it, and a bar not yet created is passed over.
    SetCommandBarStateSink([](UINT id, bool enabled) {
        for (HWND bar : {CommandBarWindow(), ModeBarWindow()})
            if (bar && ::SendMessageW(bar, TB_COMMANDTOINDEX, id, 0) >= 0)
                ::SendMessageW(bar, TB_ENABLEBUTTON, id, enabled);
    });
}


} // namespace zrx
