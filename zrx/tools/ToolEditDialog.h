#pragma once
// The "Tool Edit" dialog (11000): a tool's name, titles, icon, shortcut keys, path and command line.
#include <windows.h>

#include <functional>
#include <string>

#include "zrx/options/KeyCombo.h"
#include "zrx/tools/ToolRegistry.h"

namespace zrx {

// Runs the dialog on `buffer`. A new tool's name must make a new folder below `toolFolder` (ends
// in "\"); the folder is created before the dialog ends. Local Title is edited unless `codePage`
// is 437. 1 when OK took the texts into the buffer, 2 on Cancel, 0 when the dialog could not run.
INT_PTR RunToolEditDialog(HWND owner, ToolEditBuffer& buffer, bool isNew, unsigned codePage,
                          const std::wstring& toolFolder);

// "Envoronment Value(&V)" opens what is set here (the environment value dialog); the button is
// disabled while nothing is set.
void SetEnvValueOpener(std::function<void(HWND owner)> opener);
// "Shortcut Key(&K)" edits the pair through what is set here (true when the user took a new pair);
// the button is disabled while nothing is set.
void SetKeyPairEditor(std::function<bool(HWND owner, KeyPair& pair)> editor);

} // namespace zrx
