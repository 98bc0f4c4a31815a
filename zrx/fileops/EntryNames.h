#pragma once
// The names the user types into Rename and New Folder, and the names the program offers there:
// field reading, the checks a new name must pass, the backup name and the parent-folder stepping.
// No windows here, so every rule is a table test.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zrx {

constexpr size_t kMaxTypedName = 259;

// A name split for the Rename fields: a folder's name is all name part; a file's splits at its
// last dot, the extension part keeping its dot. A name whose only dot leads (".profile") is all
// name part, so that the name field is never empty.
struct NameParts {
    std::wstring name;
    std::wstring extension;  // with its dot, or empty
};
NameParts SplitEntryName(const std::wstring& fullName, bool folder);

// The two Rename fields as typed: the name capped at 259 characters, none when empty, one
// trailing dot removed; a non-empty extension gets a leading dot when it has none.
std::optional<NameParts> ReadNameFields(const std::wstring& nameField, const std::wstring& extensionField);

// A typed name as it will be made: trailing blanks and dots dropped (the file system would drop
// them and the entry would then be unreachable under the name shown).
std::wstring TrimTypedName(const std::wstring& name);
// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension, letter case ignored.
bool IsDeviceName(const std::wstring& name);
// New Folder's check, used for every typed name: not empty, no character below 32 and none of
// \ / : * ? " < > |, not "." or "..", not a device name. Characters from 128 up are allowed.
bool ValidEntryName(const std::wstring& name);

// The text for Copy Full Name: a folder's name field; a file's "name.extension", or the name
// alone with an empty extension field (the fields hold the extension without its dot).
std::wstring FullNameText(const std::wstring& nameField, const std::wstring& extensionField, bool folder);
// Paste Full Name: the fields for a pasted text (the extension field without its dot).
NameParts PastedNameFields(const std::wstring& text, bool folder);

struct LocalStamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// Backup Name: the new name field, name_YYYYMMDD when that + extension is free, else
// name_YYYYMMDD_HHMMSS when that is free; none when both are taken or the name is too long
// (name + extension below 251 characters for the date, below 244 for date and time, and never a
// result over the 255 characters a file system takes in one name).
using NameTaken = std::function<bool(const std::wstring& fullName)>;
std::optional<std::wstring> BackupName(const NameParts& fields, const LocalStamp& now, const NameTaken& taken);

// New Folder's parent stepping: Up goes towards the root path of the current root, Down back
// towards the starting parent, one component at a time. Paths carry their trailing backslash.
class ParentStepper {
public:
    ParentStepper(std::wstring rootPath, std::wstring startParent);
    const std::wstring& Current() const { return m_current; }
    bool CanUp() const;
    bool CanDown() const;
    bool Up();
    bool Down();

private:
    std::wstring m_root;
    std::wstring m_start;
    std::wstring m_current;
};

// Paths compared without regard to letter case, each with a trailing backslash.
bool SameFolderPath(const std::wstring& a, const std::wstring& b);

} // namespace zrx
