/*
 * Turns short specs into find records, and those into either a FolderScan, for code that builds
 * its own list, or finished FileEntry objects. Both ways go through RecordOf, so a spec gives the
 * same record in each.
 */
#pragma once
// Entries for the file list's model tests, made the way a listing makes them.
#include <memory>
#include <string>
#include <vector>

#include "zrx/browse/FileEntry.h"
#include "zrx/browse/FolderScan.h"

namespace zrx::test {

struct EntrySpec {
    std::wstring name;
    bool folder = false;
    uint64_t size = 0;
    uint64_t time = 0;
    DWORD attributes = 0;
};

inline FindRecord RecordOf(const EntrySpec& spec)
{
    FindRecord record;
    record.name = spec.name;
    // A plain file always gets the archive bit on top of the spec's own attributes; a folder gets
    // the directory bit instead, and its size is forced to 0.
    record.attributes = spec.attributes | (spec.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE);
    record.size = spec.folder ? 0 : spec.size;
    record.lastWrite = spec.time;
    return record;
}

inline FolderScan ScanOf(const std::vector<EntrySpec>& specs)
{
    FolderScan scan;
    scan.path = L"C:\\fixture\\";
    for (const EntrySpec& spec : specs)
        scan.records.push_back(RecordOf(spec));
    return scan;
}

// Entries in array order, owned by the vector.
inline std::vector<std::unique_ptr<FileEntry>> EntriesOf(const std::vector<EntrySpec>& specs)
{
    std::vector<std::unique_ptr<FileEntry>> entries;
    for (const EntrySpec& spec : specs) {
        auto entry = std::make_unique<FileEntry>();
        FillEntry(*entry, RecordOf(spec));
        // Taken before the push, so it equals the entry's own position: 0 for the first.
        entry->arrayIndex = static_cast<int>(entries.size());
        entries.push_back(std::move(entry));
    }
    return entries;
}

inline std::vector<std::wstring> FullNames(const std::vector<FileEntry*>& entries)
{
    std::vector<std::wstring> names;
    for (const FileEntry* entry : entries)
        names.push_back(entry->FullName());
    return names;
}

} // namespace zrx::test
