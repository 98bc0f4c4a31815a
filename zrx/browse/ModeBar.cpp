/*
 * Builds the toolbar for sort key and direction and turns sort commands into a new sort mode,
 * whose low byte holds the key in the high nibble and the direction in the low one. The last
 * requested mode is kept here, taken from the settings on first use. RunSortCommand derives the
 * next mode from it, updates the check marks, and starts the re-sort of the file list and, if
 * allowed, the folder tree.
 */
#include "zrx/browse/ModeBar.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "common/Language.h"
#include "common/WinHandles.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/ListRequest.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/Settings.h"

namespace zrx {
namespace {

HWND g_bar = nullptr;
// Must last as long as the toolbar uses it: a toolbar does not own the list it is given.
UniqueImageList g_images;
// Not read until CurrentRequested has replaced it with the setting.
uint32_t g_requested = 0x21;
bool g_requestedKnown = false;

struct ModeButton {
    const wchar_t* label;
    UINT id;
    int image;
};
// The entry with id 0 is the separator, which also splits the check groups: without it, choosing a
// direction would release the sort key.
constexpr ModeButton kButtons[] = {
    {L"File Name", IDM_SORT_FIRST, 1}, {L"Extend", IDM_SORT_FIRST + 1, 2}, {L"Size", IDM_SORT_FIRST + 2, 3},
    {L"Date", IDM_SORT_FIRST + 3, 4},  {L"Separator", 0, 0},           {L"Ascending", IDM_ORDER_ASCENDING, 6},
    {L"Descending", IDM_ORDER_DESCENDING, 7},
};

// The language table's text for the command, cut at "(&", else the default.
std::wstring ButtonLabel(const ModeButton& button)
{
    if (LangEntry* entry = MenuTable() ? FindLangEntry(MenuTable(), nullptr, static_cast<int>(button.id)) : nullptr) {
        std::wstring text = entry->value;
        StripMnemonic(text);
        if (!text.empty())
            return text;
    }
    return button.label;
}

uint32_t CurrentRequested()
{
    if (!g_requestedKnown) {
        g_requested = Settings().sortmode;
        g_requestedKnown = true;
    }
    return g_requested;
}

} // namespace

uint32_t SortModeForCommand(uint32_t mode, UINT id)
{
    if (id >= IDM_SORT_FIRST && id <= IDM_SORT_LAST) {
        // Indexed by the distance from IDM_SORT_FIRST; the fifth command clears the key. From
        // 0x21, the third gives 0x31 and the fifth 0x01, while IDM_ORDER_DESCENDING gives 0x22.
        static const uint32_t keys[] = {0x10, 0x20, 0x30, 0x40, 0x00};
        return (mode & 0x0F) | keys[id - IDM_SORT_FIRST];
    }
    if (id == IDM_ORDER_ASCENDING)
        return (mode & 0xF0) | 0x1;
    if (id == IDM_ORDER_DESCENDING)
        return (mode & 0xF0) | 0x2;
    return mode;
}

HWND CreateModeBar(HWND parent)
{
    g_bar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS |
                                  CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(802)), App().instance,
                              nullptr);
    if (!g_bar)
        return nullptr;
    ::SendMessageW(g_bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(g_bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    g_images = AppImageSet().LoadStrip(kStripMode);
    if (g_images)
        ::SendMessageW(g_bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(g_images.get()));
    // All labels are made before their addresses are taken, as a growing vector may move short
    // strings, and they must live until TB_ADDBUTTONSW. With TBSTYLE_EX_MIXEDBUTTONS, buttons
    // lacking BTNS_SHOWTEXT show this text only as a tooltip.
    std::vector<std::wstring> labels;
    for (const ModeButton& b : kButtons)
        labels.push_back(ButtonLabel(b));
    std::vector<TBBUTTON> buttons;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        TBBUTTON button{};
        if (!kButtons[i].id) {
            button.fsStyle = BTNS_SEP;
        } else {
            button.iBitmap = kButtons[i].image;
            button.idCommand = static_cast<int>(kButtons[i].id);
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_CHECKGROUP;  // one key, one direction at a time
            button.iString = reinterpret_cast<INT_PTR>(labels[i].c_str());
        }
        buttons.push_back(button);
    }
    ::SendMessageW(g_bar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    ::SendMessageW(g_bar, TB_AUTOSIZE, 0, 0);
    ShowSortMode(CurrentRequested());
    return g_bar;
}

HWND ModeBarWindow() { return g_bar; }

int ModeBarIdealWidth()
{
    int count = g_bar ? static_cast<int>(::SendMessageW(g_bar, TB_BUTTONCOUNT, 0, 0)) : 0;
    RECT rect{};
    // The right edge of the last button is the width of the whole row, whatever size the bar has
    // now.
    if (count > 0 && ::SendMessageW(g_bar, TB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&rect)))
        return rect.right;
    return 0;
}

void ShowSortMode(uint32_t mode)
{
    const uint32_t key = mode & 0xF0;
    const uint32_t direction = mode & 0x0F;
    for (UINT id = IDM_SORT_FIRST; id <= IDM_SORT_LAST; ++id) {
        // For 0x21 the key 0x20 matches IDM_SORT_FIRST + 1. IDM_SORT_LAST stands for key 0 and has
        // no button, so it leaves the four key buttons unchecked and marks the menu item alone.
        bool on = key == (id == IDM_SORT_LAST ? 0u : (id - IDM_SORT_FIRST + 1) * 0x10u);
        if (g_bar && id != IDM_SORT_LAST)
            ::SendMessageW(g_bar, TB_CHECKBUTTON, id, on);
        if (HMENU menu = App().mainWindow ? ::GetMenu(App().mainWindow) : nullptr)
            ::CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    }
    for (UINT id : {static_cast<UINT>(IDM_ORDER_ASCENDING), static_cast<UINT>(IDM_ORDER_DESCENDING)}) {
        bool on = direction == (id == IDM_ORDER_ASCENDING ? 1u : 2u);
        if (g_bar)
            ::SendMessageW(g_bar, TB_CHECKBUTTON, id, on);
        if (HMENU menu = App().mainWindow ? ::GetMenu(App().mainWindow) : nullptr)
            ::CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    }
}

void RunSortCommand(HWND main, UINT id)
{
    // CurrentRequested also marks the mode as known, so the setting cannot replace the new value
    // later.
    uint32_t mode = SortModeForCommand(CurrentRequested(), id);
    g_requested = mode;
    ShowSortMode(mode);
    // The file list re-sorts when the main window handles this message; the tree re-sorts within
    // this call.
    PostResortRequest(main, mode);
    if (!Settings().foldernosort)
        ResortFolderTree(mode);
}

} // namespace zrx
