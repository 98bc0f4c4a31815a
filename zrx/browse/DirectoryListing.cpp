/*
 * Reads folders with the Win32 find functions and hands entries to a callback as FindRecords. The
 * two listings and the CanList probe open their search through one helper, which applies the
 * long-path form. Examine asks for one entry's attributes directly and opens a search only for a
 * reparse point. One shared pointer for the whole process holds the lister in use, which Lister
 * hands out by reference and SetLister replaces.
 */
#include "zrx/browse/DirectoryListing.h"

#include "common/LongPath.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

uint64_t FileTime(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

bool IsDotEntry(const wchar_t* name)
{
    // Only the exact names "." and ".." match, so ".git" or "..a" stays an ordinary entry.
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

FindRecord MakeRecord(const WIN32_FIND_DATAW& data)
{
    FindRecord record;
    record.name = data.cFileName;
    record.attributes = data.dwFileAttributes;
    record.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    record.lastWrite = FileTime(data.ftLastWriteTime);
    // The find data carries a reparse tag in dwReserved0 only when this attribute is set;
    // otherwise the field means nothing and the tag stays 0.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        record.reparseTag = data.dwReserved0;
    return record;
}

UniqueFind OpenSearch(const std::wstring& folder, bool foldersOnly, WIN32_FIND_DATAW& data,
                      const wchar_t* names = L"*.*")
{
    std::wstring pattern = LongPath(JoinPath(folder, names));
    // The basic level leaves out the short 8.3 name. A file system may ignore the limit to
    // directories, so callers must still look at the attributes.
    return UniqueFind(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                         foldersOnly ? FindExSearchLimitToDirectories : FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH));
}

std::shared_ptr<DirectoryLister>& Current()
{
    // Built on first use, so code that runs during static initialization can already list.
    static std::shared_ptr<DirectoryLister> lister = std::make_shared<FileSystemLister>();
    return lister;
}

} // namespace

bool FileSystemLister::List(const std::wstring& folder, bool foldersOnly,
                            const std::function<bool(const FindRecord&)>& each)
{
    WIN32_FIND_DATAW data;
    UniqueFind search = OpenSearch(folder, foldersOnly, data);
    if (!search) {
        // An empty folder (a drive root without entries) is listable: only "no files" is fine.
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    do {
        if (IsDotEntry(data.cFileName))
            continue;
        // Stopping early by the callback's wish still counts as a successful listing.
        if (!each(MakeRecord(data)))
            break;
    } while (::FindNextFileW(search.get(), &data));
    return true;
}

bool FileSystemLister::ListMatching(const std::wstring& folder, const std::wstring& pattern,
                                    const std::function<bool(const FindRecord&)>& each)
{
    WIN32_FIND_DATAW data;
    UniqueFind search = OpenSearch(folder, false, data, pattern.c_str());
    // A pattern that matches nothing ends here too and answers true without a call.
    if (!search)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (!IsDotEntry(data.cFileName) && !each(MakeRecord(data)))
            break;
    } while (::FindNextFileW(search.get(), &data));
    return true;
}

bool FileSystemLister::CanList(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    UniqueFind search = OpenSearch(folder, false, data);
    return search || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool FileSystemLister::Examine(const std::wstring& path, FindRecord& record)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The trailing slash must go first, or the text after the last backslash, used as the name
    // below, would be empty.
    std::wstring full = LongPath(WithoutTrailingSlash(path));
    if (!::GetFileAttributesExW(full.c_str(), GetFileExInfoStandard, &data))
        return false;
    size_t slash = full.find_last_of(L'\\');
    record.name = slash == std::wstring::npos ? full : full.substr(slash + 1);
    record.attributes = data.dwFileAttributes;
    record.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    record.lastWrite = FileTime(data.ftLastWriteTime);
    record.reparseTag = 0;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // Only the find functions tell the kind of reparse point.
        WIN32_FIND_DATAW found;
        // Without wild cards the search finds the entry itself. If it fails, the tag stays 0 and
        // the entry is still reported.
        UniqueFind search(::FindFirstFileExW(full.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
        if (search)
            record.reparseTag = found.dwReserved0;
    }
    return true;
}

DirectoryLister& Lister() { return *Current(); }

void SetLister(std::shared_ptr<DirectoryLister> lister)
{
    // This drops the previous lister, so a reference taken from Lister() earlier must not be used
    // after the swap unless someone else still owns that lister.
    Current() = lister ? std::move(lister) : std::make_shared<FileSystemLister>();
}

} // namespace zrx
