#pragma once
// "File Execute" (1520): the focused file run with a command line chosen in dialog 10100, and the
// registration of 1520 and "Environment Value" (1620).
#include <windows.h>

#include <optional>
#include <string>

namespace zrx {

// Runs the dialog for a file (full path) with `commandLine` as the current line; on Execute,
// stores the chosen line (leading spaces removed) and answers IDOK; IDCANCEL otherwise.
INT_PTR RunExecuteDialog(HWND owner, const std::wstring& filePath, std::wstring& commandLine);

// The focused file list entry through the dialog; 1 when a program was started. A folder, or no
// entry, does nothing.
int ExecuteSelectedFile();
// Starts the file through the shell; on failure the message box, 0. On success the path (and
// the command line) goes to the path box: 1.
int RunFileWithCommandLine(const std::wstring& file, const std::optional<std::wstring>& commandLine,
                           const std::wstring& folder);

// Startup: commands 1520 and 1620.
void RegisterExecuteCommands();

} // namespace zrx
