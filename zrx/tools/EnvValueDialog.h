#pragma once
// "Env Value" (dialog 11100, command 1620): the program's variables and the process environment,
// each written the way a command line names it, with their values to copy.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zrx {

struct VariableRow {
    std::wstring name;  // "%%NAME%%" or "%NAME%"
    std::wstring value;
    std::wstring description;
};

// The environment is listed up to this many variables.
constexpr size_t kEnvironmentRows = 4096;
// Copy Value and Copy Path put at most this many characters on the clipboard.
constexpr size_t kCopiedChars = 2048;

// The rows of an environment block ("NAME=value" strings ending in an empty one), except the
// entries that begin with '=' or '_'.
std::vector<VariableRow> EnvironmentRows(std::wstring_view block, size_t limit = kEnvironmentRows);
// One row per program variable; the description is the variable's name looked up in the
// language section, its mnemonic removed.
std::vector<VariableRow> ProgramVariableRows(const std::function<std::wstring(const wchar_t* name)>& describe);

// Sets THIS (empty), SELECT (the focused entry; a folder with trailing "\") and PATHDIR (the
// current folder), then runs the dialog.
INT_PTR ShowEnvValueDialog(HWND owner);

} // namespace zrx
