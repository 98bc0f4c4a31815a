/*
 * Puts focus and selection where they belong around file operations. An OperationBracket notes the
 * focused pane when it is built, and its destructor first returns the focus, then makes the
 * selection that SelectAfter stored. SelectEntry and JumpToEntry move list and tree to an entry at
 * once; SelectAfterChange does so later, from a callback of the change monitor. List and tree are
 * reached through link tables, with a fallback value wherever a result is needed.
 */
#include "zrx/fileops/OperationBracket.h"

#include <windows.h>

#include "common/LongPath.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx {
namespace {

HWND PaneWindow(FocusedPane pane)
{
    if (pane == FocusedPane::Tree)
        return CallLink(TreeLinks().window, static_cast<HWND>(nullptr));
    if (pane == FocusedPane::List)
        return CallLink(ListLinks().window, static_cast<HWND>(nullptr));
    return nullptr;
}

bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    // The slash is added on both sides and case is ignored, so `C:\Work` and `c:\work\` are the
    // same folder.
    std::wstring x = WithTrailingSlash(a), y = WithTrailingSlash(b);
    return ::CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()),
                                  TRUE) == CSTR_EQUAL;
}

} // namespace

FocusedPane CurrentFocusedPane()
{
    HWND focus = ::GetFocus();
    // Without this test a null focus would equal the null window of a pane that is not there, and
    // that pane would count as focused.
    if (!focus)
        return FocusedPane::None;
    if (focus == PaneWindow(FocusedPane::Tree))
        return FocusedPane::Tree;
    if (focus == PaneWindow(FocusedPane::List))
        return FocusedPane::List;
    return FocusedPane::None;
}

OperationBracket::OperationBracket() : m_pane(CurrentFocusedPane()) {}

void OperationBracket::SelectAfter(const std::wstring& folder, const std::wstring& name)
{
    m_selectFolder = folder;
    m_selectName = name;
}

OperationBracket::~OperationBracket()
{
    HWND window = PaneWindow(m_pane);
    if (window && ::IsWindow(window))
        ::SetFocus(window);
    if (m_selectFolder.empty())
        return;
    if (m_pane == FocusedPane::List) {
        // The list may have moved to another folder during the operation; the selection is then
        // dropped, not applied to an entry of the same name elsewhere.
        if (SameFolder(CallLink(ListLinks().folder, std::wstring()), m_selectFolder))
            CallLink(ListLinks().selectEntry, false, m_selectName);
    } else if (m_pane == FocusedPane::Tree) {
        // The tree node of the entry: the list's idle pass must not run on while the view moves.
        CallLink(ListLinks().cancelIdle);
        std::wstring folder = WithTrailingSlash(m_selectFolder);
        // `C:\work\` with the name `new` opens `C:\work\new\`; an empty name opens the folder
        // itself.
        if (!m_selectName.empty())
            folder += m_selectName + L"\\";
        CallLink(TreeLinks().openFolder, false, folder);
    }
}

bool SelectEntry(const std::wstring& folder, const std::wstring& name, bool follow)
{
    std::wstring listed = CallLink(ListLinks().folder, std::wstring());
    // With the folder already on view, `follow` plays no part and the tree stays where it is.
    if (!listed.empty() && SameFolder(listed, folder))
        return CallLink(ListLinks().selectEntry, false, name);
    FindRecord record;
    if (!follow || !Files().Examine(folder, record) || !IsFolderRecord(record))
        return false;
    CallLink(ListLinks().cancelIdle);
    {
        // The list must hold the folder when the tree's selection returns.
        SynchronousFolderHandOff handOff;
        if (!CallLink(TreeLinks().openFolder, false, WithTrailingSlash(folder)))
            return false;
    }
    // Read again, because the tree's success alone does not prove that the list arrived at the
    // folder.
    listed = CallLink(ListLinks().folder, std::wstring());
    return SameFolder(listed, folder) && CallLink(ListLinks().selectEntry, false, name);
}

bool JumpToEntry(const std::wstring& folder, const std::wstring& name)
{
    if (SelectEntry(folder, name, true))
        return true;
    if (!CallLink(BarsLinks().openPathInRoot, false, WithTrailingSlash(folder)))
        return false;
    return SelectEntry(folder, name, true);
}

void SelectAfterChange(uint32_t kind, const std::wstring& folder, const std::wstring& name)
{
    std::wstring wantedFolder = WithTrailingSlash(folder);
    // The strings are captured as copies, since the callback runs after this call has returned. It
    // answers true for the matching event even when the selection fails, and false for others.
    UPDATE_SetCallbackThreadBuffer(kind, [wantedFolder, name](const ChangeEvent& event) {
        if (!SameFolder(event.folder, wantedFolder) ||
            ::CompareStringOrdinal(event.name.c_str(), int(event.name.size()), name.c_str(), int(name.size()),
                                   TRUE) != CSTR_EQUAL)
            return false;
        SelectEntry(wantedFolder, event.name, true);
        return true;
    });
}

void WithdrawSelectAfterChange() { ClearChangeCallback(); }

} // namespace zrx
