#include "zrx/fileops/RenameSteps.h"

#include <windows.h>

#include "zrx/fileops/EntryNames.h"
#include "zrx/fileops/FileSteps.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx {
namespace {

bool Exists(const std::wstring& path)
{
    FindRecord record;
    return Files().Examine(path, record);
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// Whether the entry is listed under exactly this spelling (examining the path would only echo
// it); read once, after a change of letter case.
bool ListedAs(const std::wstring& folder, const std::wstring& name)
{
    bool listed = false;
    Files().List(folder, [&](const FindRecord& record) {
        if (!EqualNoCase(record.name, name))
            return true;
        listed = record.name == name;
        return false;
    });
    return listed;
}

// A change of letter case through a free temporary name, for file systems that call the new
// spelling taken by the entry itself, or answer success and keep the old one (Wine).
DWORD RenameCaseOnly(const std::wstring& from, const std::wstring& to, const std::wstring& folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring temporary = folder + L"~zrx" + std::to_wstring(::GetTickCount() + attempt) + L".tmp";
        if (Exists(temporary))
            continue;
        DWORD error = Files().Rename(from, temporary, false);
        if (error)
            return error;
        error = Files().Rename(temporary, to, false);
        if (error)
            Files().Rename(temporary, from, false);  // back under its old name
        return error;
    }
    return ERROR_ALREADY_EXISTS;
}

} // namespace

RenameResult RenameInFolder(const std::wstring& folder, const std::wstring& oldName, const std::wstring& newName)
{
    RenameResult result{NameOutcome::Invalid, TrimTypedName(newName)};
    if (!ValidEntryName(result.name) || oldName.empty())
        return result;
    if (result.name == oldName) {
        result.outcome = NameOutcome::Exists;
        return result;
    }
    bool caseOnly = EqualNoCase(result.name, oldName);
    if (!caseOnly && Exists(folder + result.name)) {
        result.outcome = NameOutcome::Exists;
        return result;
    }
    std::wstring from = folder + oldName, to = folder + result.name;
    DWORD error = Files().Rename(from, to, false);
    if (caseOnly && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
                     (!error && !ListedAs(folder, result.name))))
        error = RenameCaseOnly(from, to, folder);
    result.outcome = error ? NameOutcome::Failed : NameOutcome::Done;
    return result;
}

RenameResult CreateNamedFolder(const std::wstring& parent, const std::wstring& name)
{
    RenameResult result{NameOutcome::Invalid, TrimTypedName(name)};
    if (!ValidEntryName(result.name))
        return result;
    if (Exists(parent + result.name)) {
        result.outcome = NameOutcome::Exists;
        return result;
    }
    result.outcome = CreateFolderStep(parent + result.name) ? NameOutcome::Failed : NameOutcome::Done;
    return result;
}

} // namespace zrx
