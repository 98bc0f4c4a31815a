/*
 * Hosts the tree view of view 0 in a child window and handles its input, painting, tips and drag
 * hover. CreateFolderPane builds the windows, subclasses the tree with TreeProc and announces them
 * to the tree model and the pane container. TreeProc follows the pointer and passes changes of the
 * hot item to PaneProc, which offers tree notifications to HandleFolderTreeNotify before it deals
 * with drawing, keys, clicks and drags. The shared state is g_pane, filled at creation and reset
 * on WM_DESTROY, and the record in the tree's user data. RegisterFolderTree connects it all to the
 * program at startup.
 */
#include "zrx/browse/FolderPane.h"

#include <commctrl.h>
#include <windowsx.h>
#include <shellapi.h>

#include <atomic>

#include "common/LongPath.h"
#include "common/TipWindow.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/browse/AttributeColour.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/DroppedFiles.h"
#include "zrx/browse/FolderCutMarks.h"
#include "zrx/browse/FolderDragHover.h"
#include "zrx/browse/FolderIdle.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Commands.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/MessageRouting.h"
#include "zrx/core/PaneContainer.h"
#include "zrx/core/Panes.h"
#include "zrx/core/Settings.h"
#include "zrx/core/ViewToggles.h"
#include "zrx/options/ColorTable.h"
#include "zrx/options/Fonts.h"

namespace zrx {
namespace {

constexpr wchar_t kClass[] = L"ZRX_FOLDER";
constexpr UINT_PTR kTipTimer = 1;
constexpr int kTreeId = 10001;

// Colour table entries the pane paints with.
enum : int {
    kTreeBack = 0, kTreeSelection = 1, kTreeLines = 2, kFocusFrame = 5, kText = 8, kUnderline = 13,
};

// What TreeProc keeps for the tree window. CreateFolderPane allocates it and stores it in
// GWLP_USERDATA; WM_NCDESTROY deletes it.
struct SubclassRecord {
    WNDPROC previous = nullptr;
    HTREEITEM hot = nullptr;
    // Starts outside the client area, so the first move inside the tree counts as a movement.
    POINT last{-1, -1};
    HWND partner = nullptr;
    // Compared on each hover to tell a scroll under a resting pointer from a real pointer move.
    HTREEITEM lastFirstVisible = nullptr;
};

struct PaneState {
    HWND pane = nullptr;
    HWND tree = nullptr;
    HWND tip = nullptr;
    // Refreshed at the start of each paint by CustomDraw, which uses the width for the right end
    // of the rows it fills and frames.
    int clientWidth = 0;
    int clientHeight = 0;
    // Places the hover underline; replaced by the font's real ascent in ApplyFontAndColours.
    int ascent = 12;
    HTREEITEM tipItem = nullptr;
    // True only while TreeProc is sending its own Backspace notification, so that OnTreeKey can
    // tell it from the one the tree sends.
    bool offeringBackspace = false;
};

PaneState g_pane;
FolderPaneCalls g_calls;
std::atomic<bool> g_dragOver{false};
DragHover g_drag;  // loop thread only

COLORREF Colour(int index) { return static_cast<COLORREF>(AppColors().Color(index)); }

// Null until CreateFolderPane has stored the record and again after WM_NCDESTROY, so callers have
// to test it.
SubclassRecord* RecordOf(HWND tree)
{
    return reinterpret_cast<SubclassRecord*>(::GetWindowLongPtrW(tree, GWLP_USERDATA));
}

// The item's lParam is the FolderNode pointer itself, put there when the item was inserted; the
// node belongs to the model and must not be freed through this.
FolderNode* NodeOfItem(HWND tree, HTREEITEM item)
{
    if (!item)
        return nullptr;
    TVITEMW tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    if (!::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)))
        return nullptr;
    return reinterpret_cast<FolderNode*>(tv.lParam);
}

bool ItemRect(HWND tree, HTREEITEM item, bool textOnly, RECT& rect)
{
    return FolderItemRect(tree, item, textOnly, rect);
}

void RepaintRow(HWND tree, HTREEITEM item)
{
    // A null item, or one with no rectangle to give, makes ItemRect answer false and nothing is
    // repainted. UpdateHot relies on this when there was no hot item before or there is none now.
    RECT rect;
    if (ItemRect(tree, item, false, rect))
        ::InvalidateRect(tree, &rect, FALSE);
}

HTREEITEM HitItem(HWND tree, POINT client, UINT* flags = nullptr)
{
    TVHITTESTINFO hit{};
    hit.pt = client;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (flags)
        *flags = hit.flags;
    // Indent, button, icon, label and the space to the right all count, so the whole row reacts to
    // the pointer. A caller that needs a narrower area tests the raw flags.
    return (hit.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON)) ? item : nullptr;
}

// Answers whether the hot item changed.
bool UpdateHot(HWND tree, SubclassRecord& record, POINT client)
{
    HTREEITEM item = HitItem(tree, client);
    if (item == record.hot)
        return false;
    // Both rows are invalidated because the underline has to leave the old one and appear on the
    // new one.
    RepaintRow(tree, record.hot);
    RepaintRow(tree, item);
    record.hot = item;
    return true;
}

void RefreshPathBar()
{
    // An empty path, as when nothing is selected, leaves the path box as it was instead of
    // blanking it.
    std::wstring path = FolderCaretPath(kMainTreeView);
    if (!path.empty())
        CallLink(BarsLinks().setPathText, 0, path, true);
    if (FolderNode* node = FolderCaretNode(kMainTreeView))
        UpdateCommandStates(node->attributes);
}

// Runs ahead of the tree view's own procedure. Cases that return swallow the message, while those
// that break pass it on to the procedure saved in the record.
LRESULT CALLBACK TreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam)
{
    SubclassRecord* record = RecordOf(tree);
    if (!record)
        return ::DefWindowProcW(tree, message, wParam, lParam);
    switch (message) {
    case WM_ZRX_WHEEL_PARTNER:
        record->partner = reinterpret_cast<HWND>(wParam);
        return 0;
    case WM_ZRX_TREE_HOT_ITEM:
        return reinterpret_cast<LRESULT>(record->hot);
    case WM_ZRX_HOVER: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT client{};
        ::GetClientRect(tree, &client);
        HWND pane = ::GetParent(tree);
        // The point is in client coordinates of the tree and wParam is the window under the
        // pointer. Testing both drops the hot item when another window covers the tree or the
        // pointer is outside it.
        if (reinterpret_cast<HWND>(wParam) == tree && ::PtInRect(&client, point)) {
            record->last = point;
            bool changed = UpdateHot(tree, *record, point);
            HTREEITEM first = TreeView_GetFirstVisible(tree);
            bool scrolled = first != record->lastFirstVisible;
            record->lastFirstVisible = first;
            // The tree scrolled under a resting pointer: the tip follows the new item.
            if (scrolled && changed)
                ::SendMessageW(pane, WM_ZRX_FOLDER_TIP, reinterpret_cast<WPARAM>(record->hot),
                               reinterpret_cast<LPARAM>(tree));
        } else if (record->hot) {
            // Leaving the tree clears the underline, and the tip request with a null item takes
            // down a tip that is waiting or showing.
            RepaintRow(tree, record->hot);
            record->hot = nullptr;
            ::SendMessageW(pane, WM_ZRX_FOLDER_TIP, 0, reinterpret_cast<LPARAM>(tree));
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Windows can send WM_MOUSEMOVE without a change of position; those repeats must not
        // restart the tip wait.
        if (point.x != record->last.x || point.y != record->last.y) {
            record->last = point;
            if (UpdateHot(tree, *record, point))
                ::SendMessageW(::GetParent(tree), WM_ZRX_FOLDER_TIP, reinterpret_cast<WPARAM>(record->hot),
                               reinterpret_cast<LPARAM>(tree));
        }
        // The tree's own handler does not see pointer moves; hot tracking is done here instead.
        return 0;
    }
    case WM_MOUSEWHEEL: {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT rect{};
        // The wheel acts on the window under the pointer and not on the one with the focus: over
        // the partner, the message goes there with its parameters unchanged.
        if (record->partner && ::GetWindowRect(record->partner, &rect) && ::PtInRect(&rect, screen))
            return ::SendMessageW(record->partner, message, wParam, lParam);
        ::GetWindowRect(tree, &rect);
        // Away from the tree, or with Shift or Ctrl held, the wheel does nothing here.
        if (!::PtInRect(&rect, screen) || (GET_KEYSTATE_WPARAM(wParam) & (MK_SHIFT | MK_CONTROL)))
            return 0;
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_BACK) {
            // Backspace is offered to the pane before the tree acts on it. A nonzero answer means
            // a command took it; otherwise the tree gets the key and does its own Backspace
            // handling.
            NMTVKEYDOWN key{};
            key.hdr.hwndFrom = tree;
            key.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(tree));
            key.hdr.code = TVN_KEYDOWN;
            key.wVKey = VK_BACK;
            g_pane.offeringBackspace = true;
            LRESULT taken = ::SendMessageW(::GetParent(tree), WM_NOTIFY, key.hdr.idFrom, reinterpret_cast<LPARAM>(&key));
            g_pane.offeringBackspace = false;
            if (taken)
                return 0;
        }
        break;
    case WM_CHAR:
        // No incremental search on these two.
        if (wParam == L'\b' || wParam == L'\r')
            return 0;
        break;
    case WM_NCDESTROY: {
        // The saved procedure is copied out first, because the record is deleted before the last
        // call needs it. User data is zeroed so that RecordOf cannot return the deleted record.
        WNDPROC previous = record->previous;
        ::SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        ::SetWindowLongPtrW(tree, GWLP_USERDATA, 0);
        delete record;
        return ::CallWindowProcW(previous, tree, message, wParam, lParam);
    }
    }
    return ::CallWindowProcW(record->previous, tree, message, wParam, lParam);
}

void DrawDottedFrame(HDC dc, const RECT& rect, COLORREF colour)
{
    // The null brush keeps Rectangle from filling over the row, and the transparent mode leaves
    // the gaps between the dots unpainted.
    UniquePen pen(::CreatePen(PS_DOT, 1, colour));
    SelectObjectScope usePen(dc, pen.get());
    SelectObjectScope useBrush(dc, ::GetStockObject(NULL_BRUSH));
    int mode = ::SetBkMode(dc, TRANSPARENT);
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::SetBkMode(dc, mode);
}

LRESULT CustomDraw(NMTVCUSTOMDRAW& cd)
{
    HWND tree = g_pane.tree;
    switch (cd.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: {
        RECT client{};
        ::GetClientRect(tree, &client);
        g_pane.clientWidth = client.right;
        g_pane.clientHeight = client.bottom;
        // Asks for a notification for each item; without this answer the item stages below would
        // not arrive.
        return CDRF_NOTIFYITEMDRAW;
    }
    case CDDS_ITEMPREPAINT: {
        auto* node = reinterpret_cast<FolderNode*>(cd.nmcd.lItemlParam);
        if (!node)
            return CDRF_DODEFAULT;
        HTREEITEM item = reinterpret_cast<HTREEITEM>(cd.nmcd.dwItemSpec);
        const bool focus = (cd.nmcd.uItemState & CDIS_FOCUS) != 0;
        cd.clrText = AttributeTextColour(node->attributes & 0x0FFFFFFF, Colour(kText));
        // Focus wins over the cut mark, and the cut mark wins over the plain background.
        cd.clrTextBk = focus ? Colour(kTreeSelection)
                             : node->cutMark ? static_cast<COLORREF>(AppColors().FolderCutMarkColor()) : Colour(kTreeBack);
        RECT text{};
        if (ItemRect(tree, item, true, text)) {
            if (node->cutMark) {
                // Painted before the tree draws the item, so the label lands on top. With a label
                // from x 60 to 140 in a client area 300 wide, the band runs from 40 to 292.
                RECT row{text.left - 20, text.top, g_pane.clientWidth - 8, text.bottom};
                ::FillRect(cd.nmcd.hdc, &row, AppColors().FolderCutMarkBrush());
            }
            if ((cd.nmcd.uItemState & CDIS_SELECTED) && focus) {
                RECT frame{text.left, text.top, g_pane.clientWidth - 8, text.bottom};
                DrawDottedFrame(cd.nmcd.hdc, frame, Colour(kFocusFrame));
            }
        }
        // Requests the post-paint stage, where the underline and the unfocused selection frame go
        // over the finished item.
        return CDRF_NOTIFYPOSTPAINT;
    }
    case CDDS_ITEMPOSTPAINT: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(cd.nmcd.dwItemSpec);
        RECT text{};
        if (!ItemRect(tree, item, true, text))
            return CDRF_DODEFAULT;
        SubclassRecord* record = RecordOf(tree);
        if (Settings().underline && !MouseInputHeld() && record && record->hot == item) {
            // One pixel high, two below the baseline: a label at y 40 with an ascent of 12 gets
            // its line at y 54.
            int y = text.top + g_pane.ascent + 2;
            RECT line{text.left + 2, y, text.right - 2, y + 1};
            ::FillRect(cd.nmcd.hdc, &line, AppColors().Brush(kUnderline));
        }
        // With the focus elsewhere the selected folder stays recognisable by a frame instead of a
        // filled background.
        if (::GetFocus() != tree && (cd.nmcd.uItemState & CDIS_SELECTED) && !(cd.nmcd.uItemState & CDIS_FOCUS)) {
            HBRUSH brush = AppColors().Brush(kTreeSelection);
            RECT r = text;
            // FrameRect draws a one-pixel border, so two passes with a shrunken rectangle give one
            // of two pixels.
            for (int i = 0; i < 2; ++i) {
                ::FrameRect(cd.nmcd.hdc, &r, brush);
                ::InflateRect(&r, -1, -1);
            }
        }
        return CDRF_DODEFAULT;
    }
    }
    return CDRF_DODEFAULT;
}

// Answers false when no key handler is installed, which callers treat as a key nobody took.
bool DispatchKey(WPARAM key)
{
    HWND main = App().mainWindow;
    return WindowHooks().keyDown && WindowHooks().keyDown(main, key, 0);
}

LRESULT OnTreeKey(const NMTVKEYDOWN& key)
{
    switch (key.wVKey) {
    // Modifier and navigation keys stay with the tree and are not offered as commands.
    case VK_SHIFT: case VK_CONTROL: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        return 0;
    case VK_RETURN:
        // Enter toggles the caret folder and counts as taken even when there is no caret.
        if (FolderNode* caret = FolderCaretNode(kMainTreeView))
            ExpandFolderNode(kMainTreeView, *caret, TVE_TOGGLE);
        return 1;
    case VK_BACK:
        // The tree's own notification of Backspace comes after the pane already had its turn.
        if (!g_pane.offeringBackspace)
            return 0;
        return DispatchKey(key.wVKey) ? 1 : 0;
    default:
        // A nonzero answer also keeps the tree view from using the character in its incremental
        // search.
        return DispatchKey(key.wVKey) ? 1 : 0;
    }
}

// Cancels a tip that is still waiting as well as one on screen, so it can be called in either
// state.
void HideTip()
{
    ::KillTimer(g_pane.pane, kTipTimer);
    g_pane.tipItem = nullptr;
    if (g_pane.tip)
        HideTipWindow(g_pane.tip);
}

// The name runs past the right edge under the pointer: a tip after the wait.
void OnTipRequest(HTREEITEM hot)
{
    if (!Settings().partffntips || !g_pane.tip)
        return;
    // The earlier item's tip or wait ends first; a request that fails a test below therefore
    // leaves no tip.
    HideTip();
    RECT text{};
    if (!hot || !ItemRect(g_pane.tree, hot, true, text))
        return;
    ::OffsetRect(&text, 2, 0);
    RECT client{};
    ::GetClientRect(g_pane.tree, &client);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(g_pane.tree, &cursor);
    // A tip is worth showing only for a cut-off name: in a client area 300 wide, a label ending at
    // 299 is shifted to 301 and qualifies, while one ending at 298 gives 300 and does not.
    if (!::PtInRect(&text, cursor) || text.right <= client.right)
        return;
    g_pane.tipItem = hot;
    ::SetTimer(g_pane.pane, kTipTimer, static_cast<UINT>(std::max(1, Settings().partffnwait)), nullptr);
}

void ShowPendingTip()
{
    ::KillTimer(g_pane.pane, kTipTimer);
    // The timer repeats by nature, so it was stopped above to make this a single shot. The pointer
    // may have moved on during the wait, hence the check against the hot item.
    HTREEITEM item = g_pane.tipItem;
    SubclassRecord* record = RecordOf(g_pane.tree);
    if (!item || !record || record->hot != item)
        return;
    FolderNode* node = NodeOfItem(g_pane.tree, item);
    RECT text{};
    if (!node || !ItemRect(g_pane.tree, item, true, text))
        return;
    POINT at{text.left + 2, text.top + 1};
    ::ClientToScreen(g_pane.tree, &at);
    // The full name appears over its own label, in screen coordinates, so it reads as the label
    // continuing past the edge.
    ShowTipWindow(g_pane.tip, node->name, at);
}

void OnClick(bool right)
{
    HideTip();
    POINT cursor{};
    ::GetCursorPos(&cursor);
    POINT client = cursor;
    ::ScreenToClient(g_pane.tree, &client);
    TVHITTESTINFO hit{};
    hit.pt = client;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageW(g_pane.tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (right) {
        // Not on the icon: on the label or to the right of it.
        if (!item || !(hit.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMRIGHT)))
            return;
        ::SendMessageW(g_pane.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        // The clicked folder was made the caret just above, so the caret path is the path of the
        // folder the menu is for. The menu position stays in screen coordinates.
        if (g_calls.itemMenu)
            g_calls.itemMenu(g_pane.pane, FolderCaretPath(kMainTreeView), cursor);
        return;
    }
    // The tree view selects on a click on the label by itself, but not on the space to the right
    // of it.
    if (item && (hit.flags & TVHT_ONITEMRIGHT))
        ::SendMessageW(g_pane.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    RefreshPathBar();
    ::SetFocus(g_pane.tree);
}

void OnBeginDrag(const NMTREEVIEWW& info)
{
    if (::GetFocus() != g_pane.tree || !g_calls.beginDrag)
        return;
    FolderNode* caret = FolderCaretNode(kMainTreeView);
    // Only the caret folder can be dragged, and not a locked one. A drag that starts on another
    // item is ignored, because the path handed on is that of the caret.
    if (!caret || (caret->attributes & ATTR_LOCKED) || reinterpret_cast<FolderNode*>(info.itemNew.lParam) != caret)
        return;
    g_calls.beginDrag(g_pane.tree, FolderCaretPath(kMainTreeView));
}

void OnDropFiles(HDROP drop)
{
    POINT point{};
    ::DragQueryPoint(drop, &point);
    ::MapWindowPoints(g_pane.pane, g_pane.tree, &point, 1);
    // The drop point arrives relative to the pane and is mapped to the tree before the hit test. A
    // drop beside the items gives no node and so an empty target.
    FolderNode* node = NodeOfItem(g_pane.tree, HitItem(g_pane.tree, point));
    std::wstring target = node ? MainTreeNodePath(node) : std::wstring();
    std::vector<std::wstring> files = TakeDroppedPaths(drop);
    if (g_calls.dropFiles && !target.empty() && !files.empty())
        g_calls.dropFiles(files, WithTrailingSlash(target));
}

void LayOutTree()
{
    RECT client{};
    ::GetClientRect(g_pane.pane, &client);
    int bx = PaneFrameX(), by = PaneFrameY();
    // The tree reaches the right edge: its x of 4 * bx plus its width gives client.right. Above
    // and below, 4 * by stays free.
    if (g_pane.tree)
        ::MoveWindow(g_pane.tree, 4 * bx, 4 * by, client.right - 4 * bx, client.bottom - 8 * by, TRUE);
}

void ApplyFontAndColours(HWND tree)
{
    HFONT font = AppFonts().FolderFont();
    if (font)
        ::SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    WindowDC dc(tree);
    // Without a folder font the tree's current one is measured, so the row height fits whichever
    // font is in use.
    SelectObjectScope use(dc.get(), font ? font : reinterpret_cast<HFONT>(::SendMessageW(tree, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    if (dc && ::GetTextMetricsW(dc.get(), &metrics)) {
        g_pane.ascent = metrics.tmAscent;
        // At least 16 pixels plus 2 of spacing: an ascent of 13 and a descent of 4 give 19, while
        // 11 and 3 give the minimum of 18.
        int height = std::max<int>(metrics.tmAscent + metrics.tmDescent, 16) + 2;
        ::SendMessageW(tree, TVM_SETITEMHEIGHT, static_cast<WPARAM>(height), 0);
    }
    ::SendMessageW(tree, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(Colour(kTreeBack)));
    ::SendMessageW(tree, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(Colour(kText)));
    ::SendMessageW(tree, TVM_SETLINECOLOR, 0, static_cast<LPARAM>(Colour(kTreeLines)));
}

// No input method for folder names typed into the tree's search.
void SwitchImeOff(HWND window)
{
    if (HMODULE imm = ::GetModuleHandleW(L"imm32.dll") ? ::GetModuleHandleW(L"imm32.dll") : ::LoadLibraryW(L"imm32.dll")) {
        using Associate = BOOL(WINAPI*)(HWND, void*, DWORD);
        if (auto associate = reinterpret_cast<Associate>(::GetProcAddress(imm, "ImmAssociateContextEx")))
            associate(window, nullptr, 0);
    }
}

LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Also turns away notifications sent while the pane is being made or after WM_DESTROY,
        // when g_pane.tree is null.
        if (!header || header->hwndFrom != g_pane.tree)
            break;
        LRESULT result = 0;
        // Expansion, selection and display requests belong to the tree model; what it does not
        // take comes to the switch below.
        if (HandleFolderTreeNotify(kMainTreeView, header, result))
            return result;
        switch (header->code) {
        case NM_CUSTOMDRAW:
            return CustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
        case TVN_KEYDOWN:
            return OnTreeKey(*reinterpret_cast<NMTVKEYDOWN*>(lParam));
        case TVN_BEGINDRAGW:
            OnBeginDrag(*reinterpret_cast<NMTREEVIEWW*>(lParam));
            return 0;
        case NM_CLICK:
            OnClick(false);
            return 0;
        case NM_RCLICK:
            OnClick(true);
            // Nonzero tells the tree view to skip its default right-click processing, as the menu
            // has been dealt with.
            return 1;
        case NM_SETFOCUS:
            RefreshPathBar();
            return 0;
        }
        break;
    }
    case WM_ZRX_FOLDER_TIP:
        OnTipRequest(reinterpret_cast<HTREEITEM>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kTipTimer) {
            ShowPendingTip();
            return 0;
        }
        break;
    case WM_ZRX_FOLDER_IDLE:
        return HandleFolderIdleMessage(wParam, lParam);
    case WM_ZRX_FOLDER_SETTLE:
        SettleFolderExpansion();
        return 0;
    case WM_ZRX_FOLDER_AUTO_OPEN: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(wParam);
        if (FolderNode* node = NodeOfItem(g_pane.tree, item)) {
            if (!node->expanded[kMainTreeView]) {
                // The ancestors are opened first so that the folder is in sight when it expands; a
                // folder already open is left alone.
                ExpandFolderAncestors(*node, kMainTreeView);
                ExpandFolderNode(kMainTreeView, *node, TVE_EXPAND);
            }
        }
        return 0;
    }
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Returning without DefWindowProc means no WM_SIZE follows, so the tree is laid out here.
        LayOutTree();
        // The user dragged the pane's sizing edge: the splitter follows.
        if (!(pos->flags & SWP_NOSIZE) && pos->cx > 0 && pos->cx != PaneSeparator() + 5 * PaneFrameX())
            OnFolderPaneSized(::GetParent(pane), pos->cx);
        return 0;
    }
    case WM_DESTROY:
        // The child windows still exist at this point, so the timer, the tip and the drop target
        // can be released through their handles. Resetting g_pane comes last because the steps
        // before it read it.
        HideTip();
        if (g_calls.revokeDropTarget && g_pane.tree)
            g_calls.revokeDropTarget(g_pane.tree);
        if (g_pane.tip)
            ::DestroyWindow(g_pane.tip);
        SetFolderIdleHost(kMainTreeView, nullptr);
        SetFolderSettleTarget(nullptr);
        SetFolderTreeWindow(kMainTreeView, nullptr);
        SetPaneWindows(PaneSlot::Folder, nullptr, nullptr);
        g_pane = PaneState{};
        return 0;
    }
    return ::DefWindowProcW(pane, message, wParam, lParam);
}

// Main loop thread: a drag resting over the tree opens or scrolls folders.
void OnPaneTurn(const PaneTurn& turn)
{
    HWND tree = PaneControl(PaneSlot::Folder);
    HWND pane = PaneFrame(PaneSlot::Folder);
    // The drag state is reset whenever the drag ends or leaves the tree, so time spent over an
    // item does not carry over to the next visit.
    if (!tree || !g_dragOver.load() || turn.underCursor != tree) {
        g_drag.Reset();
        return;
    }
    POINT point = turn.cursor;
    ::ScreenToClient(tree, &point);
    RECT client{};
    ::GetClientRect(tree, &client);
    LOGFONTW font{};
    HFONT handle = reinterpret_cast<HFONT>(::SendMessageW(tree, WM_GETFONT, 0, 0));
    int dpi = 96;
    {
        WindowDC dc(nullptr);
        if (dc)
            dpi = ::GetDeviceCaps(dc.get(), LOGPIXELSY);
    }
    // The margin follows the tree's font and the screen resolution; 16 pixels stand in when the
    // font cannot be read.
    int margin = handle && ::GetObjectW(handle, sizeof font, &font) ? DragScrollMargin(font.lfHeight, dpi) : 16;
    DragHoverInput in;
    // -1 near the top, 1 near the bottom, 0 between. With a height of 400 and a margin of 16, y 15
    // gives -1, y 384 gives 1 and y 200 gives 0.
    in.edge = point.y < client.top + margin ? -1 : point.y >= client.bottom - margin ? 1 : 0;
    HTREEITEM hot = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, WM_ZRX_TREE_HOT_ITEM, 0, 0));
    in.hotItem = hot;
    in.hotExpanded = hot && (TreeView_GetItemState(tree, hot, TVIS_EXPANDED) & TVIS_EXPANDED);
    in.elapsed = turn.elapsed;
    in.autoScroll = Settings().autofolderscroll;
    in.autoOpen = Settings().autofolderopen;
    DragHoverAction action = g_drag.Turn(in);
    // The sign is the direction and the size the number of lines: -2 sends SB_LINEUP twice.
    for (int i = 0; i < std::abs(action.scrollLines); ++i)
        ::SendMessageW(tree, WM_VSCROLL, action.scrollLines < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    if (action.expand && pane)
        ::SendMessageW(pane, WM_ZRX_FOLDER_AUTO_OPEN, reinterpret_cast<WPARAM>(action.expand), 0);
}

void FillCommandContext(CommandContext& context)
{
    HWND tree = g_pane.tree;
    // Without a tree the context keeps the values it came with.
    if (!tree)
        return;
    context.treeHasFocus = ::GetFocus() == tree;
    if (FolderNode* caret = FolderCaretNode(kMainTreeView)) {
        // A node without a parent counts as the root even if the flag is not set on it.
        context.atRoot = (caret->attributes & ATTR_ROOT) != 0 || !caret->parent;
        context.folderListable = !(caret->attributes & ATTR_LOCKED);
    }
}

} // namespace

FolderPaneCalls& FolderPaneHooks() { return g_calls; }
void SetFolderDragOver(bool over) { g_dragOver = over; }

bool RegisterFolderPaneClass()
{
    return RegisterKitPanelClass(kClass, PaneProc);
}

HWND CreateFolderPane(HWND container)
{
    HINSTANCE instance = App().instance ? App().instance : ::GetModuleHandleW(nullptr);
    RegisterFolderPaneClass();
    HWND pane = ::CreateWindowExW(WS_EX_ACCEPTFILES, kClass, L"", WS_CHILD | WS_VISIBLE | WS_THICKFRAME | WS_CLIPCHILDREN,
                                  0, 0, 0, 0, container, nullptr, instance, nullptr);
    // A failure at either window leaves g_pane as it was; if only the tree fails, the pane made
    // for it is destroyed.
    if (!pane)
        return nullptr;
    HWND tree = ::CreateWindowExW(0, WC_TREEVIEWW, L"",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                  0, 0, 0, 0, pane, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTreeId)), instance,
                                  nullptr);
    if (!tree) {
        ::DestroyWindow(pane);
        return nullptr;
    }
    g_pane = PaneState{};
    g_pane.pane = pane;
    g_pane.tree = tree;
    ::SendMessageW(tree, TVM_SETEXTENDEDSTYLE, TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
    if (HIMAGELIST images = AppImageLists().main.get())
        ::SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    g_pane.tip = CreateTipWindow(pane, instance, kTipShadow);
    ApplyFontAndColours(tree);
    if (g_calls.registerDropTarget)
        g_calls.registerDropTarget(tree);
    auto* record = new SubclassRecord;
    ::SetWindowLongPtrW(tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    // The record is already in the user data when TreeProc takes over, since TreeProc hands
    // messages to DefWindowProc while it finds none.
    record->previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TreeProc)));
    SwitchImeOff(tree);

    SetFolderTreeWindow(kMainTreeView, tree);
    SetFolderIdleHost(kMainTreeView, pane);
    SetFolderSettleTarget(pane);
    SetPaneWindows(PaneSlot::Folder, pane, tree);
    // Needed here because the size messages during creation came before g_pane knew the tree.
    LayOutTree();
    return pane;
}

HWND FolderPaneWindow() { return g_pane.pane; }

HTREEITEM FolderHotItem()
{
    SubclassRecord* record = g_pane.tree ? RecordOf(g_pane.tree) : nullptr;
    return record ? record->hot : nullptr;
}

void RegisterFolderTree()
{
    PaneRecord record;
    record.create = [](HWND container) { CreateFolderPane(container); };
    record.turn = OnPaneTurn;
    RegisterPane(PaneSlot::Folder, std::move(record));

    FolderTreeLinks& links = TreeLinks();
    // Lists the levels on the way as needed and selects the folder; false means there is no
    // current root or the path was not found below it.
    links.openFolder = [](const std::wstring& folder) {
        RootRecord* root = CurrentRoot();
        return root && FindFolderNode(kMainTreeView, *root, folder, true, true) != nullptr;
    };
    links.goToParent = [] { return GoToParentFolder(); };
    links.caretNode = []() -> const FolderNode* { return FolderCaretNode(kMainTreeView); };
    links.window = [] { return FolderTreeWindow(kMainTreeView); };

    LoopHooks().folderIdle[kMainTreeView] = MakeFolderIdleJob(kMainTreeView);
    AddCommandStateSource(FillCommandContext);
    // A change of the view filter alters which folders have items, so the tree is built again from
    // the model for commands in this range.
    AddViewChangedHook([](UINT id) {
        if (id >= IDM_VIEW_LOCKED && id <= IDM_VIEW_HIDDEN)
            RebuildFolderTree();
    });
    RegisterCommand(IDM_PARENT_FOLDER, [](HWND, UINT, UINT, HWND) { GoToParentFolder(); });
}

} // namespace zrx
