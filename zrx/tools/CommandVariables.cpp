/*
 * Holds one value for each program variable and replaces %NAME% and %%NAME%% in texts.
 * InitCommandVariables fills the lasting values from the system folders and the registry, and
 * SetCommandVariable supplies those that change; a variable not yet set expands to nothing.
 * ExpandCommandVariables reads its text once from left to right, taking double-percent names from
 * the shared table and single-percent names from a lookup, by default the process environment. The
 * table has no lock, so setting and expanding must not overlap on different threads.
 */
#include "zrx/tools/CommandVariables.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <array>

#include "common/LongPath.h"

namespace zrx {

namespace {

// The order is that of CommandVariableIndex, because one index selects both the name here and the
// value in g_values. A new variable needs its place in both lists.
constexpr const wchar_t* kNames[kCommandVariableCount] = {
    L"OS",         L"SYSTEM",    L"SYSTEM32", L"EXEDIR",  L"THIS",    L"SELECT",   L"PATHDIR",   L"ONEDRIVE",
    L"DOWNLOAD",   L"DESKTOP",   L"MYDOCUMENT", L"MYPICTURE", L"MYMUSIC", L"MYVIDEO", L"PROGRAM", L"PROGRAM86",
    L"USER",       L"USERALL",
};

std::array<std::wstring, kCommandVariableCount> g_values;

std::optional<std::wstring> ProcessEnvironment(const std::wstring& name)
{
    std::wstring value(256, L'\0');
    // The value may grow between two calls, so the size is tried again until the text fits.
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        DWORD length = ::GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        // Zero stands for an empty value as well as a missing variable. The error code, cleared
        // before the call, tells the two apart.
        if (length == 0)
            return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::wstring>(std::wstring());
        // On success the length leaves out the terminating zero, so it is smaller than the buffer;
        // otherwise it is the size needed.
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);  // the size asked for, terminating zero included
    }
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

int FindProgramVariable(const std::wstring& name)
{
    // Case does not matter, so "os" finds OS. The -1 says that the table's name ends at its zero.
    for (int i = 0; i < kCommandVariableCount; ++i)
        if (::CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), kNames[i], -1, TRUE) == CSTR_EQUAL)
            return i;
    return -1;
}

// A string value of the registry; none when it is absent or of another type. The size is asked
// first and again when the value grew meanwhile.
std::optional<std::wstring> RegistryString(HKEY root, const wchar_t* key, const wchar_t* name)
{
    // REG_SZ alone admits expandable strings too, expanded; naming REG_EXPAND_SZ without
    // RRF_NOEXPAND is refused as an invalid parameter.
    constexpr DWORD kTypes = RRF_RT_REG_SZ;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD bytes = 0;
        if (::RegGetValueW(root, key, name, kTypes, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        // One character more than asked for leaves room for a terminating zero.
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        LSTATUS status = ::RegGetValueW(root, key, name, kTypes, nullptr, value.data(), &bytes);
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        // The text is cut at its first zero, which drops the terminator and the spare room.
        value.resize(::wcsnlen(value.c_str(), value.size()));
        return value;
    }
    return std::nullopt;
}

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring folder;
    // The path is freed below on failure too, as the shell function asks; freeing null does
    // nothing.
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path)) && path)
        folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

// Every value is a folder ending in a backslash, or empty when the folder is unknown.
std::wstring FolderValue(const std::wstring& folder)
{
    return folder.empty() ? std::wstring() : WithTrailingSlash(folder);
}

std::wstring WindowsFolder()
{
    std::wstring folder(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        UINT length = ::GetWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
        if (length == 0)
            return {};
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        // Here the length is the size needed with its terminating zero, so the next attempt has a
        // large enough buffer.
        folder.assign(length, L'\0');
    }
    return {};
}

} // namespace

void InitCommandVariables(const std::wstring& programFolder)
{
    std::wstring os = FolderValue(WindowsFolder());
    g_values[kVarOs] = os;
    // An unknown Windows folder has to stay empty here, or the value would become the relative
    // path "System\". With "C:\Windows\" the next two values are "C:\Windows\System\" and
    // "C:\Windows\System32\".
    g_values[kVarSystem] = os.empty() ? std::wstring() : os + L"System\\";
    g_values[kVarSystem32] = os.empty() ? std::wstring() : os + L"System32\\";
    g_values[kVarExeDir] = FolderValue(programFolder);

    std::optional<std::wstring> oneDrive =
        RegistryString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\SkyDrive", L"UserFolder");
    // The fallback is used only when the first value is absent; one that is present but empty is
    // kept and leaves the variable empty.
    if (!oneDrive)
        oneDrive = RegistryString(HKEY_CURRENT_USER, L"Environment", L"OneDrive");
    g_values[kVarOneDrive] = FolderValue(oneDrive.value_or(std::wstring()));

    const std::pair<int, const KNOWNFOLDERID*> known[] = {
        {kVarDownload, &FOLDERID_Downloads}, {kVarDesktop, &FOLDERID_Desktop},   {kVarMyDocument, &FOLDERID_Documents},
        {kVarMyPicture, &FOLDERID_Pictures}, {kVarMyMusic, &FOLDERID_Music},     {kVarMyVideo, &FOLDERID_Videos},
        {kVarUser, &FOLDERID_Profile},       {kVarUserAll, &FOLDERID_ProgramData},
    };
    for (const auto& [index, id] : known)
        g_values[index] = FolderValue(KnownFolder(*id));

    const wchar_t kVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
    g_values[kVarProgram] = FolderValue(RegistryString(HKEY_LOCAL_MACHINE, kVersionKey, L"ProgramW6432Dir").value_or(std::wstring()));
    g_values[kVarProgram86] =
        FolderValue(RegistryString(HKEY_LOCAL_MACHINE, kVersionKey, L"ProgramFilesDir (x86)").value_or(std::wstring()));
}

const wchar_t* CommandVariableName(int index)
{
    // An index out of range gives an empty string and not null, so the result can be formatted
    // without a test.
    return index >= 0 && index < kCommandVariableCount ? kNames[index] : L"";
}

const std::wstring& CommandVariableValue(int index)
{
    // A reference is returned, so the empty value must outlive the call. For a valid index the
    // reference shows later changes by SetCommandVariable.
    static const std::wstring empty;
    return index >= 0 && index < kCommandVariableCount ? g_values[index] : empty;
}

void SetCommandVariable(int index, std::wstring value)
{
    if (index >= 0 && index < kCommandVariableCount)
        g_values[index] = std::move(value);
}

std::wstring ExpandCommandVariables(std::wstring_view text)
{
    return ExpandCommandVariables(text, ProcessEnvironment);
}

std::wstring ExpandCommandVariables(std::wstring_view text, const EnvironmentLookup& environment)
{
    std::wstring result;
    auto append = [&](std::wstring_view part) {
        // The result never exceeds the limit, so the subtraction cannot wrap. A part that does not
        // fit is cut, and the loop then ends.
        result.append(part.substr(0, kExpansionLimit - result.size()));
    };
    size_t i = 0;
    while (i < text.size() && result.size() < kExpansionLimit) {
        if (text[i] != L'%') {
            size_t next = text.find(L'%', i);
            append(text.substr(i, next == std::wstring_view::npos ? std::wstring_view::npos : next - i));
            i = next == std::wstring_view::npos ? text.size() : next;
            continue;
        }
        // A double percent opens a program name and is no escape for a percent sign: "100%%" has
        // an empty name after it and gives "100".
        const bool program = i + 1 < text.size() && text[i + 1] == L'%';
        i += program ? 2 : 1;
        // Only blanks before the name are skipped; those after it stay part of it and are looked
        // up with it.
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        size_t end = text.find(L'%', i);
        std::wstring name(text.substr(i, end == std::wstring_view::npos ? std::wstring_view::npos : end - i));
        // A name that is never closed runs to the end of the text: "50% off" looks up "off" and
        // gives "50" when there is no such variable.
        i = end == std::wstring_view::npos ? text.size() : end + 1;
        if (program) {
            // The second closing percent is optional. In "%%OS%%x" it is skipped here, so that it
            // does not open a new name before the x.
            if (i < text.size() && text[i] == L'%')
                ++i;
            if (int index = FindProgramVariable(name); index >= 0)
                append(g_values[index]);
        } else if (!name.empty()) {
            if (std::optional<std::wstring> value = environment(name))
                append(*value);
        }
    }
    return result;
}

} // namespace zrx
