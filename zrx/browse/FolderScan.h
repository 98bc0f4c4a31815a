#pragma once
// The raw scan of the folder on view, kept between listings: listing the same folder again
// (a re-sort, a View toggle) costs no disk enumeration. Every read goes through the listing seam
// (Lister(), long-path form inside).
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "zrx/browse/DirectoryListing.h"

namespace zrx {

struct FolderScan {
    std::wstring path;               // with trailing "\"; empty when nothing valid is scanned
    int folders = 0;
    int files = 0;
    std::vector<FindRecord> records;  // in the file system's order; the storage is reused
    bool failed = false;             // the folder could not be enumerated
};

struct ScanCounts {
    int folders = 0;
    int files = 0;
    bool operator==(const ScanCounts&) const = default;
};

// Whether two folder paths name the same folder (case-insensitive, trailing "\" ignored).
bool SameFolder(const std::wstring& a, const std::wstring& b);

// Rescans when the path differs from the scanned one (or the last scan failed). Subfolders that
// cannot be listed get ATTR_LOCKED. Answers whether a scan ran.
// `keepGoing` is asked between entries; when it answers false the scan stops and is forgotten.
bool ScanFolder(FolderScan& scan, const std::wstring& folder, DirectoryLister& lister = Lister(),
                const std::function<bool()>& keepGoing = {});
// Forgets the scan: the next listing reads the disk.
void ForgetScan(FolderScan& scan);

// The folders and files the `viewtype` filter lets through.
ScanCounts VisibleCounts(const FolderScan& scan, uint32_t viewtype);

// The scan follows the changes made to the list (so a redisplay of the same folder shows them).
void ScanAdd(FolderScan& scan, const FindRecord& record);
void ScanRemove(FolderScan& scan, const std::wstring& name);
// The record named `oldName` (a rename), or the one of the record's name, takes the record's place.
void ScanUpdate(FolderScan& scan, const FindRecord& record, const std::wstring* oldName = nullptr);

} // namespace zrx
