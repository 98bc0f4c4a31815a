// Stand-in for the file system seam and the two delete steps while their real code is written
// elsewhere: the smallest real calls the delete tests need. Remove when FileSystem.cpp and
// FileSteps.cpp are in the library.
#include <windows.h>

#include "common/LongPath.h"
#include "zrx/fileops/FileSteps.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx {
namespace {

// Sends the calls to the Win32 functions and m_lister. Calls that delete tests don't reach answer
// as failures: Identity returns false, and copy, rename and time setting return
// ERROR_CALL_NOT_IMPLEMENTED, so accidental use shows up as an error.
class DiskFiles : public FileSystem {
public:
    bool Examine(const std::wstring& path, FindRecord& record) override
    {
        return m_lister.Examine(WithoutTrailingSlash(path), record);
    }
    bool List(const std::wstring& folder, const std::function<bool(const FindRecord&)>& each) override
    {
        return m_lister.List(folder, false, each);
    }
    bool Identity(const std::wstring&, FileIdentity&) override { return false; }
    DWORD CopyFile(const std::wstring&, const std::wstring&, bool, const CopyProgress*, std::atomic<LONG>*) override
    {
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
    DWORD Rename(const std::wstring&, const std::wstring&, bool) override { return ERROR_CALL_NOT_IMPLEMENTED; }
    DWORD DeleteFile(const std::wstring& path) override
    {
        // The last error is read only after a failed call, because a successful one need not reset
        // it; 0 means success here and in the calls below.
        return ::DeleteFileW(LongPath(path).c_str()) ? 0 : ::GetLastError();
    }
    DWORD CreateFolder(const std::wstring& path) override
    {
        return ::CreateDirectoryW(LongPath(WithoutTrailingSlash(path)).c_str(), nullptr) ? 0 : ::GetLastError();
    }
    DWORD RemoveFolder(const std::wstring& path) override
    {
        return ::RemoveDirectoryW(LongPath(WithoutTrailingSlash(path)).c_str()) ? 0 : ::GetLastError();
    }
    DWORD SetAttributes(const std::wstring& path, DWORD attributes) override
    {
        return ::SetFileAttributesW(LongPath(WithoutTrailingSlash(path)).c_str(), attributes) ? 0 : ::GetLastError();
    }
    DWORD SetLastWrite(const std::wstring&, uint64_t) override { return ERROR_CALL_NOT_IMPLEMENTED; }

private:
    FileSystemLister m_lister;
};

// Null means the real disk; Files() looks at this on each call, so a change takes effect at once.
std::shared_ptr<FileSystem> g_files;

DWORD ClearReadOnly(const std::wstring& path)
{
    FindRecord record;
    // Windows refuses to delete a read-only file, so the bit goes first. The mask also keeps only
    // the low 16 bits: 0x80021 is written back as 0x20.
    if (Files().Examine(path, record) && (record.attributes & FILE_ATTRIBUTE_READONLY))
        return Files().SetAttributes(path, record.attributes & ~FILE_ATTRIBUTE_READONLY & 0xFFFF);
    return 0;
}

} // namespace

FileSystem& Files()
{
    static DiskFiles disk;
    // The reference to a replaced file system stays valid only while someone owns it, so callers
    // fetch it anew instead of storing it.
    return g_files ? *g_files : disk;
}

void SetFiles(std::shared_ptr<FileSystem> files) { g_files = std::move(files); }

DWORD DeleteFileStep(const std::wstring& path)
{
    // The result is dropped on purpose: if the bit could not be cleared, the delete itself reports
    // the error.
    ClearReadOnly(path);
    return Files().DeleteFile(path);
}

DWORD RemoveFolderStep(const std::wstring& path)
{
    ClearReadOnly(path);
    return Files().RemoveFolder(path);
}

} // namespace zrx
