#pragma once
// One folder or file of the folder on view, and what it shows: the name split at its extension,
// the size text, the attribute letters and the time texts (made when shown: formatting the local
// time of 100,000 entries up front would cost more than listing them).
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "zrx/browse/DirectoryListing.h"
#include "zrx/browse/EntryTexts.h"

namespace zrx {

constexpr int kImageFile = 24;
constexpr size_t kSizeTextMax = 32;

// Which entries the `viewtype` filter lets through.
constexpr uint32_t kShowHidden = 0x2;
constexpr uint32_t kShowSystem = 0x4;
constexpr uint32_t kShowLocked = 0x20000000;

struct FileEntry {
    int viewIndex = -1;    // position in the list; -1 while filtered out
    int arrayIndex = 0;    // position in the array: the unsorted order
    std::wstring name;     // without the extension (a folder: its whole name)
    std::wstring extension;  // with its dot, or empty
    int nameWidth = 0;       // pixels, list font; -1 until first needed (FileList::NameWidth)
    int extensionWidth = 0;  // pixels plus a quarter of the gap; 0 without extension
    int sizeTextWidth = 0;
    DWORD attributes = 0;    // file attributes plus ATTR_LOCKED, ATTR_CHECKED
    AttributeLetters letters{};
    uint64_t size = 0;       // 0 for folders
    wchar_t sizeText[kSizeTextMax] = {};  // "1,234,567" or the folder label
    uint64_t lastWrite = 0;  // raw file time
    int image = kImageFile;  // main image list: 24 file, 25 folder, 26 shared, 27 locked
    int ownIcon = -1;        // the file's own icon in the system's small image list, -1: none
    int overlay = 0;         // the shell's overlay index
    std::wstring typeName;   // at most 80 characters
    bool marked = false;
    bool cutMark = false;

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsLocked() const;
    bool HasExtension() const { return !extension.empty(); }
    std::wstring FullName() const { return name + extension; }
    bool HasFullName(std::wstring_view full) const;
    // The time record with its texts, made from the last write when asked for.
    TimeRecord Time() const { return MakeTimeRecord(lastWrite); }
};

// Where a name's extension starts: at its last '.', or npos when it has none. A name that starts
// with its only '.' is all extension.
size_t ExtensionStart(std::wstring_view name);

// "1,234,567" into a fixed buffer; answers the length.
size_t FormatSizeText(uint64_t size, wchar_t (&out)[kSizeTextMax]);

// The folder label "[FOLDER]" (from the language tables once loaded).
const std::wstring& FolderLabel();

// A folder entry (whole name, image 25 or 27 when locked, the folder label as size text) or a
// file entry (split name, size text, image 24), without widths.
void FillEntry(FileEntry& entry, const FindRecord& record);

// Whether the `viewtype` filter shows an entry with these attributes.
bool EntryShown(DWORD attributes, uint32_t viewtype);

} // namespace zrx
