/*
 * Maps command ids to handlers and runs the one that belongs to an incoming id. Features fill the
 * map through the register functions, where a later registration replaces an earlier one;
 * RouteCommand looks the id up, and HasCommandHandler lets the menu code grey what has no entry.
 */
#include "zrx/core/Commands.h"

#include "zrx/core/CommandIds.h"
#include "zrx/core/NewWindow.h"
#include "zrx/core/PumpingOperation.h"
#include "zrx/core/ViewToggles.h"

#include "common/WinHandles.h"

#include <map>
#include <winnetwk.h>

namespace zrx {
namespace {

std::map<UINT, CommandHandler>& Handlers()
{
    static std::map<UINT, CommandHandler> handlers;
    return handlers;
}

// The network drive dialogs live in mpr.dll, which nothing else of ours needs at start.
void NetworkDialog(HWND main, bool connect)
{
    // Released when this function returns, so the dialog call has to finish before that; a missing
    // library or function just opens no dialog.
    UniqueModule mpr(::LoadLibraryW(L"mpr.dll"));
    if (!mpr)
        return;
    using Dialog = DWORD(WINAPI*)(HWND, DWORD);
    auto dialog = reinterpret_cast<Dialog>(
        ::GetProcAddress(mpr.get(), connect ? "WNetConnectionDialog" : "WNetDisconnectDialog"));
    if (dialog)
        dialog(main, RESOURCETYPE_DISK);
}

} // namespace

void RegisterCommand(UINT id, CommandHandler handler) { Handlers()[id] = std::move(handler); }

void RegisterCommandRange(UINT first, UINT last, const CommandHandler& handler)
{
    for (UINT id = first; id <= last; ++id)
        Handlers()[id] = handler;
}

bool HasCommandHandler(UINT id) { return Handlers().count(id) != 0; }

bool RouteCommand(HWND main, UINT id, UINT notify, HWND control)
{
    auto it = Handlers().find(id);
    // A registered but empty function counts as not handled, since calling it would throw.
    if (it == Handlers().end() || !it->second)
        return false;
    // A copy: the handler may register or replace handlers while it runs.
    CommandHandler handler = it->second;
    handler(main, id, notify, control);
    return true;
}

void RegisterCoreCommands()
{
    RegisterCommand(IDM_EXIT, [](HWND main, UINT, UINT, HWND) { RequestMainWindowClose(main); });
    RegisterCommand(IDM_NEW_WINDOW, [](HWND main, UINT, UINT, HWND) { OpenCurrentRootInNewWindow(main); });
    // Both ends are included and every id between them becomes a view toggle, so the numbering of
    // these ids matters.
    RegisterCommandRange(IDM_VIEW_EXTENSION, IDM_VIEW_ATTRIBUTE,
                         [](HWND main, UINT id, UINT, HWND) { RunViewToggle(main, id); });
    RegisterCommandRange(IDM_VIEW_LOCKED, IDM_VIEW_HIDDEN, [](HWND main, UINT id, UINT, HWND) { RunViewToggle(main, id); });
    RegisterCommand(IDM_NETWORK_CONNECT, [](HWND main, UINT, UINT, HWND) { NetworkDialog(main, true); });
    RegisterCommand(IDM_NETWORK_DISCONNECT,
                    [](HWND main, UINT, UINT, HWND) { NetworkDialog(main, false); });
}

} // namespace zrx
