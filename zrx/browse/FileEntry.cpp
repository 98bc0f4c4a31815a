/*
 * Fills a list entry from a find record and decides whether an entry is shown. A file's name is
 * split at its last dot and its size formatted, while a folder keeps its name whole and carries
 * the folder label in place of a size.
 */
#include "zrx/browse/FileEntry.h"

#include <algorithm>

#include "zrx/browse/FolderNode.h"
#include "zrx/core/App.h"
#include "zrx/core/CommandStates.h"

namespace zrx {

bool FileEntry::IsLocked() const { return (attributes & ATTR_LOCKED) != 0; }

bool FileEntry::HasFullName(std::wstring_view full) const
{
    // The size test comes first, so the cuts stay inside `full`. The comparison respects case.
    return full.size() == name.size() + extension.size() && full.substr(0, name.size()) == name &&
           full.substr(name.size()) == extension;
}

size_t ExtensionStart(std::wstring_view name)
{
    // The last dot counts: "a.tar.gz" splits before ".gz", and ".profile" has an empty name.
    // Without a dot the result is npos.
    size_t dot = name.rfind(L'.');
    return dot;
}

size_t FormatSizeText(uint64_t size, wchar_t (&out)[kSizeTextMax])
{
    wchar_t reversed[kSizeTextMax];
    size_t n = 0, digits = 0;
    // Digits come out lowest first and are turned round below: 1234567 becomes "1,234,567" and
    // returns 9. The body runs once for 0, giving "0". The largest value takes 20 digits, 6 commas
    // and the terminator.
    do {
        if (digits > 0 && digits % 3 == 0)
            reversed[n++] = L',';
        reversed[n++] = static_cast<wchar_t>(L'0' + size % 10);
        size /= 10;
        ++digits;
    } while (size != 0);
    for (size_t i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    out[n] = 0;
    return n;
}

const std::wstring& FolderLabel()
{
    static const std::wstring fallback = L"[FOLDER]";
    const std::wstring& label = App().folderTitle;
    return label.empty() ? fallback : label;
}

void FillEntry(FileEntry& entry, const FindRecord& record)
{
    // Marks, icon and type name are reset too, so an entry can be filled again.
    entry.attributes = record.attributes;
    entry.letters = MakeAttributeLetters(record.attributes);
    entry.lastWrite = record.lastWrite;
    entry.marked = false;
    entry.cutMark = false;
    entry.ownIcon = -1;
    entry.overlay = 0;
    entry.typeName.clear();
    if (record.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        entry.name = record.name;
        entry.extension.clear();
        entry.size = 0;
        entry.image = (record.attributes & ATTR_LOCKED) ? kImageLockedFolder : kImageFolder;
        const std::wstring& label = FolderLabel();
        // A long label is cut to leave room for the terminator.
        size_t n = std::min(label.size(), kSizeTextMax - 1);
        std::copy_n(label.data(), n, entry.sizeText);
        entry.sizeText[n] = 0;
        return;
    }
    size_t dot = ExtensionStart(record.name);
    if (dot == std::wstring::npos) {
        entry.name = record.name;
        entry.extension.clear();
    } else {
        entry.name.assign(record.name, 0, dot);
        // The extension keeps its dot, so name and extension joined give the full name, as
        // HasFullName expects.
        entry.extension.assign(record.name, dot);
    }
    entry.size = record.size;
    entry.image = kImageFile;
    FormatSizeText(record.size, entry.sizeText);
}

bool EntryShown(DWORD attributes, uint32_t viewtype)
{
    // The tests are independent: an entry both hidden and system needs both bits in `viewtype`.
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) && !(viewtype & kShowHidden))
        return false;
    if ((attributes & FILE_ATTRIBUTE_SYSTEM) && !(viewtype & kShowSystem))
        return false;
    if ((attributes & ATTR_LOCKED) && !(viewtype & kShowLocked))
        return false;
    return true;
}

} // namespace zrx
