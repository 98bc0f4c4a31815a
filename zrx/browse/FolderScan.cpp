/*
 * Reads one folder into a FolderScan and keeps its records in step with its folder and file
 * counts. ScanFolder fills the scan or leaves a valid one alone, VisibleCounts filters it without
 * touching the disk, and ScanAdd, ScanRemove and ScanUpdate apply later changes to it. An empty
 * path marks a scan that holds nothing, and ForgetScan restores that state.
 */
#include "zrx/browse/FolderScan.h"

#include <algorithm>

#include "common/LongPath.h"
#include "zrx/browse/FileEntry.h"
#include "zrx/core/CommandStates.h"

namespace zrx {
namespace {

bool IsFolder(const FindRecord& record) { return (record.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

void Count(FolderScan& scan, const FindRecord& record, int step)
{
    (IsFolder(record) ? scan.folders : scan.files) += step;
}

} // namespace

bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    std::wstring x = WithTrailingSlash(a), y = WithTrailingSlash(b);
    return ::CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool ScanFolder(FolderScan& scan, const std::wstring& folder, DirectoryLister& lister,
                const std::function<bool()>& keepGoing)
{
    // A failed scan keeps its path, so the flag is tested too; otherwise the failure would pass
    // for a valid empty folder.
    if (!scan.path.empty() && !scan.failed && SameFolder(scan.path, folder))
        return false;
    scan.path = WithTrailingSlash(folder);
    scan.folders = scan.files = 0;
    scan.records.clear();  // keeps its storage for the next scan
    bool stopped = false;
    scan.failed = !lister.List(scan.path, false, [&](const FindRecord& record) {
        if (keepGoing && !keepGoing()) {
            stopped = true;
            return false;
        }
        scan.records.push_back(record);
        return true;
    });
    if (stopped) {
        // A part-read folder must not pass for a complete one on the next call, so the path is
        // cleared. The answer is still true.
        ForgetScan(scan);
        return true;
    }
    if (scan.failed) {
        scan.records.clear();
        return true;
    }
    // Subfolders are tested and entries counted only once the enumeration has ended. Stopping in
    // this pass forgets the scan as well.
    for (FindRecord& record : scan.records) {
        if (IsFolder(record) && keepGoing && !keepGoing()) {
            ForgetScan(scan);
            return true;
        }
        if (IsFolder(record) && !lister.CanList(JoinPath(scan.path, record.name)))
            record.attributes |= ATTR_LOCKED;
        Count(scan, record, 1);
    }
    return true;
}

void ForgetScan(FolderScan& scan)
{
    scan.path.clear();
    scan.folders = scan.files = 0;
    scan.records.clear();
    scan.failed = false;
}

ScanCounts VisibleCounts(const FolderScan& scan, uint32_t viewtype)
{
    ScanCounts counts;
    for (const FindRecord& record : scan.records) {
        if (!EntryShown(record.attributes, viewtype))
            continue;
        ++(IsFolder(record) ? counts.folders : counts.files);
    }
    return counts;
}

void ScanAdd(FolderScan& scan, const FindRecord& record)
{
    if (scan.path.empty())
        return;
    scan.records.push_back(record);
    Count(scan, record, 1);
}

void ScanRemove(FolderScan& scan, const std::wstring& name)
{
    auto found = std::find_if(scan.records.begin(), scan.records.end(),
                              [&](const FindRecord& record) { return record.name == name; });
    if (found == scan.records.end())
        return;
    Count(scan, *found, -1);
    scan.records.erase(found);
}

void ScanUpdate(FolderScan& scan, const FindRecord& record, const std::wstring* oldName)
{
    const std::wstring& name = oldName ? *oldName : record.name;
    for (FindRecord& held : scan.records) {
        if (held.name == name) {
            // Taking the old entry off and counting the new one covers a name that turns from file
            // to folder: 3 folders and 5 files become 4 and 4.
            Count(scan, held, -1);
            held = record;
            Count(scan, held, 1);
            return;
        }
    }
}

} // namespace zrx
