#pragma once
// The key dispatcher: a key pressed in the panes or the main window goes to the loaded tools, then
// to the tools' own keys, then to the program's shortcut table.
#include <windows.h>

#include <cstdint>
#include <functional>

namespace zrx {

// 8 when Ctrl is down, plus 4 when Shift is down, read now.
uint16_t CurrentKeyModifiers();

// 1 when the key was used, 0 otherwise.
int DispatchShortcutKey(UINT key);
int DispatchShortcutKey(UINT key, uint16_t modifiers);

// The last stage: the program's own shortcut table, answering whether it posted a command. Set by
// the shortcut table once it exists; empty, keys that no tool takes are left to the caller.
std::function<bool(uint16_t modifiers, uint16_t key)>& ProgramShortcutStage();

} // namespace zrx
