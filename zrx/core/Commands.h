#pragma once
// Command routing of the main window: each feature registers the ids it carries out. Ids
// without a handler are greyed in the menu rather than wired to nothing.
#include <windows.h>

#include <functional>

namespace zrx {

using CommandHandler = std::function<void(HWND main, UINT id, UINT notify, HWND control)>;

void RegisterCommand(UINT id, CommandHandler handler);
void RegisterCommandRange(UINT first, UINT last, const CommandHandler& handler);
bool HasCommandHandler(UINT id);
// True when a handler ran.
bool RouteCommand(HWND main, UINT id, UINT notify, HWND control);

// The commands this window carries out itself: Exit, open in a new window, the View toggles and
// the network drive dialogs.
void RegisterCoreCommands();

} // namespace zrx
