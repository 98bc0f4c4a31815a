#pragma once
// The names of tool folders below "Tool\": the name a new tool may take, and the name a deleted
// tool's folder is kept under. No windows here.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace zrx {

constexpr size_t kToolNameLimit = 31;

// A new tool's name becomes its folder's name: one folder name (none of \ / : * ? " < > | and no
// control character), not "." or "..", no trailing dot or space (the file system would drop it),
// no device name, at most 31 characters, and not starting with '_' (such folders are ignored: they
// keep deleted tools).
bool ValidToolName(const std::wstring& name);

// Creates toolFolder + name (toolFolder ends in "\"). False when it cannot be made, also when it
// exists already: another tool may live there.
bool CreateToolFolder(const std::wstring& toolFolder, const std::wstring& name);

// The name a deleted tool's folder is renamed to: '_' in front, more '_' until `exists` says the
// name is free. None when no free name fits in one folder name.
using FolderExists = std::function<bool(const std::wstring& name)>;
std::optional<std::wstring> DeletedToolFolderName(const std::wstring& folderName, const FolderExists& exists);

// Renames toolFolder + folderName to its deleted name. 0 on success, else the system's error code
// (ERROR_ALREADY_EXISTS when no free name was found).
DWORD RetireToolFolder(const std::wstring& toolFolder, const std::wstring& folderName,
                       std::wstring* retiredName = nullptr);

} // namespace zrx
