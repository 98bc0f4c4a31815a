/*
 * Reads and sets common controls that belong to another process. Windows does not translate
 * structure pointers in their messages, so an exchange that needs one goes through a RemoteBlock:
 * write the request there, send the message with the remote address, read the reply back. The
 * structures are copied byte for byte, so both processes need the same layout and pointer size.
 * Window searches and plain handle queries need no such block.
 */
#include "e2e/RemoteControls.h"

#include <cstring>

namespace zrx::e2e {
namespace {

// Memory in the other process for the span of one exchange.
class RemoteBlock {
public:
    // The process handle is borrowed and must stay open until the destructor has run. A failed
    // allocation leaves the address null.
    RemoteBlock(HANDLE process, size_t size)
        : m_process(process), m_address(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))
    {
    }
    // A copy would release the same remote memory a second time.
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    ~RemoteBlock()
    {
        // MEM_RELEASE requires a size of 0 and gives back the whole reservation.
        if (m_address)
            ::VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
    void* Address() const { return m_address; }
    bool Write(size_t offset, const void* data, size_t size) const
    {
        SIZE_T done = 0;
        // A null address or a partial transfer counts as failure, so callers may go straight to
        // Write without testing Address.
        return m_address && ::WriteProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, &done) &&
               done == size;
    }
    bool Read(size_t offset, void* data, size_t size) const
    {
        SIZE_T done = 0;
        return m_address && ::ReadProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, &done) &&
               done == size;
    }

private:
    HANDLE m_process;
    void* m_address;
};

// A null parentClass accepts any parent; with all false the search ends at the first hit.
struct Search {
    const wchar_t* className;
    const wchar_t* parentClass;
    std::vector<HWND> found;
    bool all;
};

BOOL CALLBACK Visit(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    if (ClassOf(window) == search->className &&
        (!search->parentClass || ClassOf(::GetParent(window)) == search->parentClass)) {
        search->found.push_back(window);
        if (!search->all)
            return FALSE;
    }
    return TRUE;
}

} // namespace

// EnumChildWindows also descends into children of children, so the match may sit at any depth.
// Null means there is none.
HWND FindDescendant(HWND parent, const wchar_t* className, const wchar_t* parentClass)
{
    Search search{className, parentClass, {}, false};
    ::EnumChildWindows(parent, Visit, reinterpret_cast<LPARAM>(&search));
    return search.found.empty() ? nullptr : search.found.front();
}

std::vector<HWND> FindDescendants(HWND parent, const wchar_t* className)
{
    Search search{className, nullptr, {}, true};
    ::EnumChildWindows(parent, Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Windows itself carries WM_GETTEXT's buffer across processes. A window that hangs or does not
// answer within five seconds yields an empty string, and text beyond 1023 characters is cut.
std::wstring WindowText(HWND window)
{
    wchar_t text[1024] = {};
    ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    // A null window, such as the missing parent of a top-level one, gives an empty name.
    if (window)
        ::GetClassNameW(window, name, 128);
    return name;
}

// Item handles travel as plain message values, so this and the three queries below need no remote
// memory. Null means no such item.
HTREEITEM RemoteTree::Root() const
{
    return reinterpret_cast<HTREEITEM>(::SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

HTREEITEM RemoteTree::Child(HTREEITEM item) const
{
    return reinterpret_cast<HTREEITEM>(::SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM RemoteTree::Next(HTREEITEM item) const
{
    return reinterpret_cast<HTREEITEM>(::SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM RemoteTree::Selection() const
{
    return reinterpret_cast<HTREEITEM>(::SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// One block holds the TVITEMW and, right behind it, room for 520 characters (1040 bytes). On
// failure the result carries just the item handle.
RemoteTreeItem RemoteTree::Get(HTREEITEM item) const
{
    RemoteTreeItem result;
    result.item = item;
    constexpr int kTextChars = 520;
    RemoteBlock block(m_process, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
    if (!block.Address() || !item)
        return result;
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_CHILDREN;
    tv.hItem = item;
    tv.stateMask = 0xFFFFFFFF;
    // This address is valid in the other process only; it must not be dereferenced here.
    tv.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(block.Address()) + sizeof(TVITEMW));
    tv.cchTextMax = kTextChars;
    if (!block.Write(0, &tv, sizeof tv))
        return result;
    if (!::SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block.Address())))
        return result;
    std::vector<wchar_t> text(kTextChars, 0);
    // Overwrites the request with the control's answer, from which image, state and child count
    // are taken.
    block.Read(0, &tv, sizeof tv);
    block.Read(sizeof(TVITEMW), text.data(), kTextChars * sizeof(wchar_t));
    text.back() = 0;
    result.text = text.data();
    result.image = tv.iImage;
    result.state = tv.state;
    result.children = tv.cChildren;
    return result;
}

std::vector<RemoteTreeItem> RemoteTree::Children(HTREEITEM item) const
{
    std::vector<RemoteTreeItem> children;
    for (HTREEITEM child = Child(item); child; child = Next(child))
        children.push_back(Get(child));
    return children;
}

// Looks at direct children only and returns the first with exactly this text, or null.
HTREEITEM RemoteTree::Find(HTREEITEM parent, const std::wstring& text) const
{
    for (HTREEITEM child = Child(parent); child; child = Next(child))
        if (Get(child).text == text)
            return child;
    return nullptr;
}

bool RemoteTree::Select(HTREEITEM item) const
{
    return ::SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
}

// TVM_GETITEMRECT expects the item handle in the first bytes of the rectangle it will fill, hence
// the copy into a RECT. The reply is in client coordinates and is mapped to the screen; a failed
// exchange gives an all-zero rectangle.
RECT RemoteTree::ScreenRect(HTREEITEM item, bool textOnly) const
{
    RECT rect{};
    RemoteBlock block(m_process, sizeof(RECT));
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
    RECT in{};
    std::memcpy(&in, &item, sizeof item);
    if (!block.Write(0, &in, sizeof in) ||
        !::SendMessageW(m_tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(block.Address())) ||
        !block.Read(0, &rect, sizeof rect))
        return RECT{};
    ::MapWindowPoints(m_tree, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::vector<RemoteBand> RemoteBands(HANDLE process, HWND rebar)
{
    std::vector<RemoteBand> bands;
    int count = static_cast<int>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
    RemoteBlock block(process, sizeof(REBARBANDINFOW));
    for (int i = 0; i < count && block.Address(); ++i) {
        // Set up anew for each band, because the previous reply was read into the same kind of
        // structure and the control checks cbSize.
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_ID | RBBIM_STYLE | RBBIM_SIZE;
        block.Write(0, &info, sizeof info);
        // A band that cannot be read is left out, so positions in the result may differ from band
        // indices.
        if (!::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(block.Address())))
            continue;
        block.Read(0, &info, sizeof info);
        bands.push_back(RemoteBand{info.wID, info.fStyle, info.cx});
    }
    return bands;
}

// Returns the first column's text, as iSubItem stays 0. A failed write ends the loop and leaves
// the result shorter than the item count.
std::vector<std::wstring> RemoteListItems(HANDLE process, HWND list)
{
    std::vector<std::wstring> items;
    constexpr int kTextChars = 520;
    RemoteBlock block(process, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count && block.Address(); ++i) {
        LVITEMW item{};
        item.iItem = i;
        item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(block.Address()) + sizeof(LVITEMW));
        item.cchTextMax = kTextChars;
        std::vector<wchar_t> text(kTextChars, 0);
        // The block is reused for every row. Putting a terminator at the start of its text area
        // keeps the previous row's name from showing up again if the control writes nothing.
        if (!block.Write(0, &item, sizeof item) || !block.Write(sizeof(LVITEMW), text.data(), sizeof(wchar_t)))
            break;
        ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(block.Address()));
        block.Read(sizeof(LVITEMW), text.data(), kTextChars * sizeof(wchar_t));
        text.back() = 0;
        items.push_back(text.data());
    }
    return items;
}

// Item -1 addresses all items, so the first call clears selection and focus everywhere and the
// second sets both on index alone. For index 2 the calls are (-1, 0) and then (2, selected and
// focused).
bool SetRemoteListCursor(HANDLE process, HWND list, int index)
{
    RemoteBlock block(process, sizeof(LVITEMW));
    auto setState = [&](int item, UINT state) {
        LVITEMW record{};
        // Only the bits in the mask change; other item states stay as they are.
        record.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        record.state = state;
        return block.Write(0, &record, sizeof record) &&
               ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                              reinterpret_cast<LPARAM>(block.Address())) != 0;
    };
    return block.Address() && setState(-1, 0) && setState(index, LVIS_SELECTED | LVIS_FOCUSED);
}

RECT RemoteListItemRect(HANDLE process, HWND list, int index, int kind)
{
    RECT rect{};
    // LVM_GETITEMRECT reads from left which part of the item is wanted, then overwrites the field
    // with the result.
    rect.left = kind;
    RemoteBlock block(process, sizeof(RECT));
    if (!block.Write(0, &rect, sizeof rect) ||
        !::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(block.Address())) ||
        !block.Read(0, &rect, sizeof rect))
        return RECT{};
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Starting at -1 includes item 0 in the search. The result is -1 when no item has the state.
int ListItemInState(HWND list, UINT state)
{
    return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), state));
}

bool SetRemoteDateTime(HANDLE process, HWND picker, const SYSTEMTIME& time)
{
    RemoteBlock block(process, sizeof(SYSTEMTIME));
    return block.Write(0, &time, sizeof time) &&
           ::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(block.Address())) != 0;
}

// A picker set to no date does not answer GDT_VALID; the result is then false and time keeps its
// old value.
bool GetRemoteDateTime(HANDLE process, HWND picker, SYSTEMTIME& time)
{
    RemoteBlock block(process, sizeof(SYSTEMTIME));
    return block.Address() &&
           ::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(block.Address())) == GDT_VALID &&
           block.Read(0, &time, sizeof time);
}

} // namespace zrx::e2e
