/*
 * Implements the file system calls on Win32 and holds the one FileSystem object that the file
 * steps reach through Files(). Paths go through CallPath before a direct system call, and the
 * changing calls answer 0 or the system's error code, while the asking calls answer true or false.
 * SetFiles swaps the object for another implementation, and ListMatching in the base class gives
 * such an implementation pattern matching on top of its own List. FinalPath and Identity share one
 * way of opening a path, which follows links; SetLastWrite opens the link itself.
 */
#include "zrx/fileops/FileSystem.h"

#include "common/LongPath.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

// The form every call takes: long-path prefix, no trailing backslash (a drive root keeps its).
std::wstring CallPath(const std::wstring& path) { return LongPath(WithoutTrailingSlash(path)); }

// The error is read at once, before anything else can replace it. In calls such as DeleteFile the
// temporary path string lives until the whole expression ends, so freeing it cannot come in
// between.
DWORD Result(BOOL ok) { return ok ? 0 : ::GetLastError(); }

// Lives on CopyFile's stack; that is enough because CopyFileExW calls the routine only while it
// runs.
struct CopyContext {
    const CopyProgress* progress;
    std::atomic<LONG>* cancel;
};

DWORD CALLBACK CopyProgressRoutine(LARGE_INTEGER total, LARGE_INTEGER copied, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                                   DWORD reason, HANDLE, HANDLE, void* data)
{
    auto* context = static_cast<CopyContext*>(data);
    // Two tests, as the pointer may be null and the function it points to may be empty; calling an
    // empty std::function throws.
    if (reason == CALLBACK_CHUNK_FINISHED && context->progress && *context->progress)
        (*context->progress)(uint64_t(copied.QuadPart), uint64_t(total.QuadPart));
    // Stopping is the cancel flag's job; the routine itself always goes on.
    return PROGRESS_CONTINUE;
}

std::shared_ptr<FileSystem>& Current()
{
    // Made on first use, so other static objects may call Files() during startup.
    static std::shared_ptr<FileSystem> files = std::make_shared<RealFileSystem>();
    return files;
}

} // namespace

bool RealFileSystem::Examine(const std::wstring& path, FindRecord& record)
{
    return FileSystemLister().Examine(path, record);
}

bool RealFileSystem::List(const std::wstring& folder, const std::function<bool(const FindRecord&)>& each)
{
    return FileSystemLister().List(folder, false, each);
}

bool RealFileSystem::ListMatching(const std::wstring& folder, const std::wstring& pattern,
                                  const std::function<bool(const FindRecord&)>& each)
{
    return FileSystemLister().ListMatching(folder, pattern, each);
}

namespace {

// "*" for any run of characters, everything else itself, letter case ignored.
bool Matches(const wchar_t* name, const wchar_t* pattern)
{
    // A star either stands for nothing or takes one character and stays. For "abc" and "a*c", the
    // star first tries "c" against "bc", fails, takes the "b", and then "c" fits.
    if (*pattern == L'*')
        return Matches(name, pattern + 1) || (*name && Matches(name + 1, pattern));
    if (!*pattern)
        return !*name;
    // CharUpperW treats a value whose high word is zero as a single character, not as a pointer to
    // text. The test of *name keeps the recursion from passing the end of the name.
    return *name && ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(*name))) ==
                        ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(*pattern))) &&
           Matches(name + 1, pattern + 1);
}

} // namespace

bool FileSystem::ListMatching(const std::wstring& folder, const std::wstring& pattern,
                              const std::function<bool(const FindRecord&)>& each)
{
    // A record that does not match answers true without reaching the callback; for a match, the
    // callback's own answer is passed on.
    return List(folder, [&](const FindRecord& record) {
        return !Matches(record.name.c_str(), pattern.c_str()) || each(record);
    });
}

namespace {

// Opened only to be asked about, whatever others hold it for; links are followed.
UniqueFile OpenToAsk(const std::wstring& full)
{
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Backup semantics are needed to open a folder at all.
    UniqueFile file(::CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // Asking for no access right can still succeed where reading attributes is refused, and it is
    // enough for the queries made on the handle.
    if (!file && ::GetLastError() == ERROR_ACCESS_DENIED)
        file.reset(::CreateFileW(full.c_str(), 0, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file;
}

} // namespace

bool RealFileSystem::FinalPath(const std::wstring& path, std::wstring& finalPath)
{
    UniqueFile file = OpenToAsk(CallPath(path));
    if (!file)
        return false;
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // The call gives the length without the NUL when the path fits, else the size it needs. A
        // path of 300 characters fails with 260, the buffer grows, and the next round answers 300.
        // Looping also covers a path that grows between two calls.
        DWORD length = ::GetFinalPathNameByHandleW(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return false;
        if (length < buffer.size()) {
            buffer.resize(length);
            // Written only on success, so a failed call leaves the caller's string as it was.
            finalPath = PlainPath(buffer);
            return true;
        }
        buffer.assign(length + 1, L'\0');
    }
}

bool RealFileSystem::Identity(const std::wstring& path, FileIdentity& identity)
{
    UniqueFile file = OpenToAsk(CallPath(path));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file || !::GetFileInformationByHandle(file.get(), &info))
        return false;
    identity.volume = info.dwVolumeSerialNumber;
    // Two paths name the same entry when volume and index agree. The index comes in two halves:
    // high 1 and low 5 give 0x100000005.
    identity.index = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

DWORD RealFileSystem::CopyFile(const std::wstring& source, const std::wstring& target, bool failIfExists,
                               const CopyProgress* progress, std::atomic<LONG>* cancel)
{
    // A flag set before the start stops the copy before anything is created.
    if (cancel && cancel->load())
        return ERROR_REQUEST_ABORTED;
    static_assert(sizeof(std::atomic<LONG>) == sizeof(BOOL), "the copy routine reads the flag as a BOOL");
    CopyContext context{progress, cancel};
    std::wstring from = CallPath(source);
    std::wstring to = CallPath(target);
    // The system watches the flag during the copy, so another thread can stop it by storing a
    // nonzero value. The flag must therefore outlive the call; without one the copy cannot be
    // stopped.
    BOOL ok = ::CopyFileExW(from.c_str(), to.c_str(), CopyProgressRoutine, &context,
                            cancel ? reinterpret_cast<BOOL*>(cancel) : nullptr,
                            failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0);
    return Result(ok);
}

DWORD RealFileSystem::Rename(const std::wstring& source, const std::wstring& target, bool replace)
{
    std::wstring from = CallPath(source);
    std::wstring to = CallPath(target);
    // Copying is not allowed here, so a move of a file to another volume fails. MoveFileStep
    // relies on that error to do its own copy with progress and cancel.
    return Result(::MoveFileExW(from.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0));
}

DWORD RealFileSystem::DeleteFile(const std::wstring& path) { return Result(::DeleteFileW(CallPath(path).c_str())); }

DWORD RealFileSystem::CreateFolder(const std::wstring& path)
{
    return Result(::CreateDirectoryW(CallPath(path).c_str(), nullptr));
}

DWORD RealFileSystem::RemoveFolder(const std::wstring& path)
{
    return Result(::RemoveDirectoryW(CallPath(path).c_str()));
}

DWORD RealFileSystem::SetAttributes(const std::wstring& path, DWORD attributes)
{
    return Result(::SetFileAttributesW(CallPath(path).c_str(), attributes));
}

DWORD RealFileSystem::SetLastWrite(const std::wstring& path, uint64_t lastWrite)
{
    // Attribute access only, so a read-only file takes the time; a link takes it itself, as it
    // takes its attributes.
    UniqueFile file(::CreateFileW(CallPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file)
        return ::GetLastError();
    // The low 32 bits go first, then the high ones. The two null pointers below leave the creation
    // and last-access times alone.
    FILETIME time{DWORD(lastWrite), DWORD(lastWrite >> 32)};
    return Result(::SetFileTime(file.get(), nullptr, nullptr, &time));
}

// The reference is good only until SetFiles replaces the object, so callers fetch it anew for each
// call.
FileSystem& Files() { return *Current(); }

void SetFiles(std::shared_ptr<FileSystem> files)
{
    // Null brings the real file system back, so Files() always has an object to refer to.
    Current() = files ? std::move(files) : std::make_shared<RealFileSystem>();
}

} // namespace zrx
