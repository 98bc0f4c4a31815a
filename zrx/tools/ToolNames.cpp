/*
 * Checks the names of new tools, creates their folders, and retires deleted ones by renaming
 * rather than erasing them. Retiring first looks for a free underscored name on disk and then
 * moves the folder to it, so the tool's files stay where they were under a name the loader skips.
 */
#include "zrx/tools/ToolNames.h"

#include "common/LongPath.h"
#include "zrx/fileops/EntryNames.h"

namespace zrx {
namespace {

constexpr size_t kFolderNameLimit = 255;

bool FolderExistsOnDisk(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(LongPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES;  // a file of that name blocks the rename too
}

} // namespace

bool ValidToolName(const std::wstring& name)
{
    if (name.size() > kToolNameLimit || !ValidEntryName(name))
        return false;
    if (name.front() == L'_')
        return false;
    wchar_t last = name.back();
    return last != L'.' && last != L' ';
}

bool CreateToolFolder(const std::wstring& toolFolder, const std::wstring& name)
{
    if (!ValidToolName(name))
        return false;
    return ::CreateDirectoryW(LongPath(toolFolder + name).c_str(), nullptr) != FALSE;
}

std::optional<std::wstring> DeletedToolFolderName(const std::wstring& folderName, const FolderExists& exists)
{
    // For "Zip" the first candidate is "_Zip"; if that is taken, "__Zip" follows. The loop ends
    // because the name grows by one character per round up to 255.
    std::wstring name = L"_" + folderName;
    while (name.size() <= kFolderNameLimit) {
        if (!exists(name))
            return name;
        name.insert(0, 1, L'_');
    }
    return std::nullopt;
}

DWORD RetireToolFolder(const std::wstring& toolFolder, const std::wstring& folderName, std::wstring* retiredName)
{
    std::optional<std::wstring> name = DeletedToolFolderName(
        folderName, [&](const std::wstring& candidate) { return FolderExistsOnDisk(toolFolder + candidate); });
    if (!name)
        return ERROR_ALREADY_EXISTS;
    // With no flags the move does not replace an existing target, so a name taken since the check
    // gives an error code.
    if (!::MoveFileExW(LongPath(toolFolder + folderName).c_str(), LongPath(toolFolder + *name).c_str(), 0))
        return ::GetLastError();
    if (retiredName)
        *retiredName = *name;
    return 0;
}

} // namespace zrx
