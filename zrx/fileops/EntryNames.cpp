/*
 * Turns typed or pasted text into name and extension parts, judges whether a name can be created,
 * proposes dated backup names and steps through parent folders. The text functions keep no state;
 * BackupName learns whether a name is free through its callback. Extensions travel in two forms:
 * SplitEntryName and ReadNameFields give them with the dot, PastedNameFields and FullNameText use
 * them without it, so a caller must not mix the two. ParentOf, SameFolderPath and ParentStepper
 * close folder paths with a backslash first, and the stepping arithmetic rests on that.
 */
#include "zrx/fileops/EntryNames.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace zrx {
namespace {

constexpr size_t kMaxComponent = 255;  // NTFS, FAT and exFAT take no longer name

wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); }

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    // The size test must come first: std::equal takes as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return Upper(x) == Upper(y);
           });
}

std::wstring WithSlash(std::wstring path)
{
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path;
}

// Length of "X:\" or "\\server\share\" at the front of a path; 0 when it has neither.
size_t RootLength(const std::wstring& path)
{
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\')
        return 3;
    if (path.rfind(L"\\\\", 0) == 0) {
        size_t server = path.find(L'\\', 2);
        if (server == std::wstring::npos)
            return 0;
        size_t share = path.find(L'\\', server + 1);
        // A share without its closing backslash is all root: "\\srv\pub" gives 9, "\\srv\pub\x"
        // gives 10.
        return share == std::wstring::npos ? path.size() : share + 1;
    }
    return 0;
}

// "C:\a\b\" -> "C:\a\"; none at a drive or share root.
std::optional<std::wstring> ParentOf(const std::wstring& folder)
{
    std::wstring path = WithSlash(folder);
    size_t root = RootLength(path);
    if (root == 0 || path.size() <= root)
        return std::nullopt;
    // The search starts before the closing backslash. For "C:\a\b\" (7 characters) it starts at 5
    // and finds 4, so the first 5 characters, "C:\a\", are the parent.
    size_t slash = path.rfind(L'\\', path.size() - 2);
    if (slash == std::wstring::npos || slash + 1 < root)
        return std::nullopt;
    return path.substr(0, slash + 1);
}

std::wstring TwoDigits(int value)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%02d", value);
    return text;
}

} // namespace

NameParts SplitEntryName(const std::wstring& fullName, bool folder)
{
    // The last dot decides: "a.tar.gz" gives "a.tar" and ".gz".
    size_t dot = fullName.rfind(L'.');
    if (folder || dot == std::wstring::npos || dot == 0)
        return {fullName, {}};
    return {fullName.substr(0, dot), fullName.substr(dot)};
}

std::optional<NameParts> ReadNameFields(const std::wstring& nameField, const std::wstring& extensionField)
{
    NameParts parts{nameField.substr(0, kMaxTypedName), extensionField.substr(0, kMaxTypedName)};
    if (parts.name.empty())
        return std::nullopt;
    if (parts.name.back() == L'.')
        parts.name.pop_back();
    if (!parts.extension.empty() && parts.extension.front() != L'.')
        parts.extension.insert(parts.extension.begin(), L'.');
    return parts;
}

std::wstring TrimTypedName(const std::wstring& name)
{
    size_t end = name.find_last_not_of(L" .");
    return end == std::wstring::npos ? std::wstring() : name.substr(0, end + 1);
}

bool IsDeviceName(const std::wstring& name)
{
    // Cut at the first dot, unlike SplitEntryName, so "con.tar.gz" is judged as "con". Without a
    // dot, find gives npos and the whole name stays.
    std::wstring stem = name.substr(0, name.find(L'.'));
    stem = TrimTypedName(stem);  // "NUL .txt" reaches the device as well
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (EqualNoCase(stem, device))
            return true;
    // COM1-9 and LPT1-9, and with the superscript digits one to three as well.
    if (stem.size() == 4 && ((stem[3] >= L'1' && stem[3] <= L'9') || stem[3] == L'\u00b9' || stem[3] == L'\u00b2' ||
                             stem[3] == L'\u00b3'))
        return EqualNoCase(stem.substr(0, 3), L"COM") || EqualNoCase(stem.substr(0, 3), L"LPT");
    return false;
}

bool ValidEntryName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (wchar_t c : name)
        if (c < 32 || std::wcschr(L"\\/:*?\"<>|", c))
            return false;
    return !IsDeviceName(name);
}

std::wstring FullNameText(const std::wstring& nameField, const std::wstring& extensionField, bool folder)
{
    if (folder || extensionField.empty())
        return nameField;
    return nameField + L"." + extensionField;
}

NameParts PastedNameFields(const std::wstring& text, bool folder)
{
    // Text copied from an editor brings its line end along.
    size_t end = text.find_last_not_of(L" \t\r\n");
    std::wstring name = end == std::wstring::npos ? std::wstring() : text.substr(0, end + 1);
    NameParts parts = SplitEntryName(name, folder);
    if (!parts.extension.empty())
        parts.extension.erase(0, 1);  // the field holds it without its dot
    return parts;
}

std::optional<std::wstring> BackupName(const NameParts& fields, const LocalStamp& now, const NameTaken& taken)
{
    size_t length = fields.name.size() + fields.extension.size();
    if (fields.name.empty() || length >= 251)
        return std::nullopt;
    wchar_t date[32];
    std::swprintf(date, 32, L"_%04d%02d%02d", now.year, now.month, now.day);
    std::wstring dated = fields.name + date;
    // The date adds 9 characters, so name and extension together may have 246 at most here, fewer
    // than the test above lets through.
    if (length + 9 > kMaxComponent)
        return std::nullopt;
    // The question is asked with the extension, but the caller gets the name field alone.
    if (!taken(dated + fields.extension))
        return dated;
    // Date and time add 16 characters: a length of 239 still fits in 255, while 240 to 243 pass
    // the first test and fail the second.
    if (length >= 244 || length + 16 > kMaxComponent)
        return std::nullopt;
    std::wstring timed = dated + L"_" + TwoDigits(now.hour) + TwoDigits(now.minute) + TwoDigits(now.second);
    if (!taken(timed + fields.extension))
        return timed;
    return std::nullopt;
}

bool SameFolderPath(const std::wstring& a, const std::wstring& b) { return EqualNoCase(WithSlash(a), WithSlash(b)); }

// m_current copies m_start, which works because the class declares m_start before it.
ParentStepper::ParentStepper(std::wstring rootPath, std::wstring startParent)
    : m_root(WithSlash(std::move(rootPath))), m_start(WithSlash(std::move(startParent))), m_current(m_start)
{
}

// A start that does not lie below m_root still stops at its own drive or share root, where
// ParentOf gives nothing.
bool ParentStepper::CanUp() const { return !SameFolderPath(m_current, m_root) && ParentOf(m_current).has_value(); }

// Comparing lengths is enough because m_current is always a front part of m_start: Up only cuts
// its end and Down takes a longer piece of m_start.
bool ParentStepper::CanDown() const { return m_current.size() < m_start.size(); }

bool ParentStepper::Up()
{
    if (!CanUp())
        return false;
    m_current = *ParentOf(m_current);
    return true;
}

bool ParentStepper::Down()
{
    if (!CanDown())
        return false;
    // With start "C:\a\b\" and current "C:\", the search from 3 finds the backslash at 4, so the
    // next folder is "C:\a\".
    size_t next = m_start.find(L'\\', m_current.size());
    m_current = m_start.substr(0, next == std::wstring::npos ? m_start.size() : next + 1);
    return true;
}

} // namespace zrx
