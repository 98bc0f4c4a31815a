/*
 * Finds the file that colours are read from and carries a colour record between settings files and
 * the program's colour table. At startup the stored set name leads to a source file, its values
 * are laid over the defaults, and the result is applied. A drop-down choice follows the same path
 * but stops at the caller's record. Both functions here that change the table also refresh the
 * dialog kit's copy of the selection colour, which would otherwise go stale.
 */
#include "zrx/options/ColorSets.h"

#include <windows.h>

#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/core/IniFile.h"
#include "zrx/options/ColorTable.h"

namespace zrx {

namespace {

bool IsFile(const std::wstring& path)
{
    // A folder that happens to be called "name.ini" does not count as a set.
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring WithSlash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

// The dialog kit marks selections in entry 15; it holds its own copy of that colour.
void TellDialogKit()
{
    Ui().selectionColour = AppColors().Color(kColorSelectBack);
}

} // namespace

std::wstring ReadColorSetName(const std::wstring& globalIni)
{
    // Room for 32 characters and the terminator; a longer value is cut. A missing key gives an
    // empty name, which selects the global settings file.
    wchar_t name[kColorSetNameMax + 1] = {};
    ::GetPrivateProfileStringW(L"COLOR", L"colorset", L"", name, kColorSetNameMax + 1, globalIni.c_str());
    return name;
}

std::wstring ColorSourceFile(const std::wstring& globalIni, const std::wstring& colorSetFolder,
                             const std::wstring& name)
{
    if (name.empty())
        return globalIni;
    std::wstring file = WithSlash(colorSetFolder) + name + L".ini";
    return IsFile(file) ? file : globalIni;
}

std::vector<std::wstring> ListColorSets(const std::wstring& colorSetFolder)
{
    std::vector<std::wstring> names;
    std::wstring pattern = WithSlash(colorSetFolder) + L"*.ini";
    WIN32_FIND_DATAW data;
    UniqueFind find(::FindFirstFileW(pattern.c_str(), &data));
    if (!find)
        return names;
    // FindFirstFileW has already filled the first record, so the search advances at the end. A
    // continue jumps to that condition and still moves on to the next file.
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::wstring name = data.cFileName;
        if (name.size() < 4 || _wcsicmp(name.c_str() + name.size() - 4, L".ini") != 0)
            continue;  // "*.ini" also matches 8.3 aliases of longer extensions
        name.resize(name.size() - 4);
        // A file called just ".ini" would give an empty name, which means "no set". A name over
        // the limit would come back cut from ReadColorSetName and no longer match its file.
        if (!name.empty() && name.size() <= kColorSetNameMax)
            names.push_back(name);
    } while (::FindNextFileW(find.get(), &data));
    return names;
}

std::wstring ColorSetNameForChoice(int choice, const std::vector<std::wstring>& names)
{
    // With three names, choice 1 gives names[0], while 0, 4 and a negative "nothing selected" give
    // the empty name.
    if (choice <= 0 || static_cast<size_t>(choice) > names.size())
        return {};
    return names[choice - 1];
}

void LoadColorSetChoice(int choice, const std::vector<std::wstring>& names, const std::wstring& globalIni,
                        const std::wstring& colorSetFolder, ColorRecord& record)
{
    LoadColourRecord(ColorSourceFile(globalIni, colorSetFolder, ColorSetNameForChoice(choice, names)), record);
}

void ApplyColourRecord(const ColorRecord& record)
{
    AppColors().Apply(record);
    TellDialogKit();
}

std::wstring LoadColors(const std::wstring& globalIni, const std::wstring& colorSetFolder)
{
    std::wstring name = ReadColorSetName(globalIni);
    // Starting from the defaults gives a value to each colour whose key the source file lacks.
    ColorRecord record = DefaultColorRecord();
    LoadColourRecord(ColorSourceFile(globalIni, colorSetFolder, name), record);
    ApplyColourRecord(record);
    return name;
}

uint32_t SaveAndApplyColours(const std::wstring& globalIni, const ColorRecord& record,
                            const std::wstring& colorSetName)
{
    {
        // One hold spans the record and the set name. WriteColorRecord takes a second hold on the
        // same file inside it, so holds have to nest.
        IniFileHold hold(globalIni);
        WriteColorRecord(globalIni, record);
        IniWriteString(globalIni, L"COLOR", L"colorset", colorSetName);
    }
    uint32_t changed = AppColors().ApplyChanged(record);
    TellDialogKit();
    return changed;
}

} // namespace zrx
