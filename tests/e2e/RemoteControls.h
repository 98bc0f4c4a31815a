#pragma once
// Reads the controls of another process's windows: tree views and band containers answer only
// with pointers into their own process, so the driver lends them memory there
// (VirtualAllocEx) and reads it back (ReadProcessMemory).
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace zrx::e2e {

// The first descendant of `parent` of window class `className` (and whose parent has class
// `parentClass`, when given); null when there is none.
HWND FindDescendant(HWND parent, const wchar_t* className, const wchar_t* parentClass = nullptr);
std::vector<HWND> FindDescendants(HWND parent, const wchar_t* className);
std::wstring WindowText(HWND window);
std::wstring ClassOf(HWND window);

struct RemoteTreeItem {
    HTREEITEM item = nullptr;
    std::wstring text;
    int image = -1;
    UINT state = 0;
    int children = 0;  // as the item reports it (callbacks answered by the program)
    bool Expanded() const { return (state & TVIS_EXPANDED) != 0; }
    bool Selected() const { return (state & TVIS_SELECTED) != 0; }
};

class RemoteTree {
public:
    RemoteTree(HANDLE process, HWND tree) : m_process(process), m_tree(tree) {}
    HTREEITEM Root() const;
    HTREEITEM Child(HTREEITEM item) const;
    HTREEITEM Next(HTREEITEM item) const;
    HTREEITEM Selection() const;
    RemoteTreeItem Get(HTREEITEM item) const;
    std::vector<RemoteTreeItem> Children(HTREEITEM item) const;
    // The child item with that text, or null.
    HTREEITEM Find(HTREEITEM parent, const std::wstring& text) const;
    bool Select(HTREEITEM item) const;
    // The item's rectangle (its text alone when `textOnly`) in screen coordinates.
    RECT ScreenRect(HTREEITEM item, bool textOnly) const;
    HWND Window() const { return m_tree; }

private:
    HANDLE m_process;
    HWND m_tree;
};

// The band identifiers of a band container in display order, and which start a row.
struct RemoteBand {
    UINT id = 0;
    UINT style = 0;
    UINT width = 0;
};
std::vector<RemoteBand> RemoteBands(HANDLE process, HWND rebar);

// The item texts of a list view, in display order (an owner-data list answers through its owner).
std::vector<std::wstring> RemoteListItems(HANDLE process, HWND list);
// Puts the list's cursor (focused and selected) on the item of that display index alone; the list
// notifies its owner as for a click.
bool SetRemoteListCursor(HANDLE process, HWND list, int index);
// A list item's rectangle of that kind (LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL) in screen coordinates;
// empty when the item has none.
RECT RemoteListItemRect(HANDLE process, HWND list, int index, int kind);

// The display index of the first list item in that state (LVNI_FOCUSED, LVNI_SELECTED), -1 for none.
int ListItemInState(HWND list, UINT state);

// Sets a date and time picker as DTM_SETSYSTEMTIME does (which, like a program's own call, does
// not notify the picker's owner).
bool SetRemoteDateTime(HANDLE process, HWND picker, const SYSTEMTIME& time);
// What the picker shows (DTM_GETSYSTEMTIME); false when it shows nothing valid.
bool GetRemoteDateTime(HANDLE process, HWND picker, SYSTEMTIME& time);

} // namespace zrx::e2e
