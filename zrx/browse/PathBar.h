#pragma once
// The path bar: the path box (1330) with the history of folders, and the buttons "Play" (1390
// Execute Path), "Prev" (1340 Before Path) and "Next" (1350 After Path). Also the commands that
// record the start folder (1380) and open what a typed text names.
#include <windows.h>

#include <string>

#include "zrx/browse/PathHistory.h"

namespace zrx {

HWND CreatePathBar(HWND parent);
HWND PathBarWindow();
HWND PathBox();  // the combo box inside the path box's look
int PathBarIdealWidth();

// Puts the path into the box and its history (newest at the top, `historycount` entries);
// answers its index in the history.
int SetPathText(const std::wstring& path, bool caretAtEnd);
const PathHistory& PathBarHistory();

// 1 folder opened, 2 file found (and started when `execute`), 0x8000 nothing found.
int OpenPathEntry(const std::wstring& text, bool execute);

// Commands 1330 (with the box's notification), 1340, 1350, 1380 and 1390.
void RunPathCommand(HWND main, UINT id, UINT notify);
// "Set Startup Path": true when the folder is recorded (or was already); false when writing failed.
bool RecordStartupFolder(const std::wstring& folder);

} // namespace zrx
