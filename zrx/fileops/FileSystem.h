#pragma once
// The file system as the file operations see it: a seam with the real calls behind it and fakes
// in tests (Wine's copy routine ignores progress and cancel, failures are hard to provoke).
// Every call puts the long-path prefix in front of its paths, so names such as "a." or "b " and
// paths over 260 characters stay themselves. Paths may carry a trailing backslash.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zrx/browse/DirectoryListing.h"

namespace zrx {

// What identifies a file or folder whatever path reaches it (letter case, short names, links).
struct FileIdentity {
    DWORD volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Bytes copied so far and the file's size; called between chunks.
using CopyProgress = std::function<void(uint64_t copied, uint64_t total)>;

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The entry itself (name, attributes, size, last-write time); false when it cannot be examined.
    virtual bool Examine(const std::wstring& path, FindRecord& record) = 0;
    // Every entry but "." and ".."; false when the folder cannot be listed. `each` answers false
    // to stop.
    virtual bool List(const std::wstring& folder, const std::function<bool(const FindRecord&)>& each) = 0;
    // The entries whose names match a pattern of literal characters and "*" (letter case
    // ignored). The real file system filters them itself, so a big folder is not read whole.
    virtual bool ListMatching(const std::wstring& folder, const std::wstring& pattern,
                              const std::function<bool(const FindRecord&)>& each);
    // Follows links; false when the path cannot be opened.
    virtual bool Identity(const std::wstring& path, FileIdentity& identity) = 0;
    // The path with every link on it followed (plain form); false when it cannot be opened.
    virtual bool FinalPath(const std::wstring& path, std::wstring& finalPath) = 0;
    // The remaining calls answer 0 or the system's error code.
    // Copies a file; with `failIfExists` an existing target is an error (ERROR_FILE_EXISTS).
    // `progress` and `cancel` may be null; a set cancel flag ends the copy with ERROR_REQUEST_ABORTED.
    // A copy that fails or is cancelled removes the partial file it made (the system's routine
    // does so through its own handle).
    virtual DWORD CopyFile(const std::wstring& source, const std::wstring& target, bool failIfExists,
                           const CopyProgress* progress, std::atomic<LONG>* cancel) = 0;
    // Renames on one volume (never copies): another volume gives ERROR_NOT_SAME_DEVICE.
    virtual DWORD Rename(const std::wstring& source, const std::wstring& target, bool replace) = 0;
    virtual DWORD DeleteFile(const std::wstring& path) = 0;       // the file as it is
    virtual DWORD CreateFolder(const std::wstring& path) = 0;
    virtual DWORD RemoveFolder(const std::wstring& path) = 0;     // an empty folder, or a link itself
    virtual DWORD SetAttributes(const std::wstring& path, DWORD attributes) = 0;
    // Sets only the last-write time (raw file time); opens with full sharing, so read-only and
    // open files work.
    virtual DWORD SetLastWrite(const std::wstring& path, uint64_t lastWrite) = 0;
};

// The real calls.
class RealFileSystem : public FileSystem {
public:
    bool Examine(const std::wstring& path, FindRecord& record) override;
    bool List(const std::wstring& folder, const std::function<bool(const FindRecord&)>& each) override;
    bool ListMatching(const std::wstring& folder, const std::wstring& pattern,
                      const std::function<bool(const FindRecord&)>& each) override;
    bool Identity(const std::wstring& path, FileIdentity& identity) override;
    bool FinalPath(const std::wstring& path, std::wstring& finalPath) override;
    DWORD CopyFile(const std::wstring& source, const std::wstring& target, bool failIfExists,
                   const CopyProgress* progress, std::atomic<LONG>* cancel) override;
    DWORD Rename(const std::wstring& source, const std::wstring& target, bool replace) override;
    DWORD DeleteFile(const std::wstring& path) override;
    DWORD CreateFolder(const std::wstring& path) override;
    DWORD RemoveFolder(const std::wstring& path) override;
    DWORD SetAttributes(const std::wstring& path, DWORD attributes) override;
    DWORD SetLastWrite(const std::wstring& path, uint64_t lastWrite) override;
};

// The file system every file operation uses; tests put a fake in its place (null restores the
// real one).
FileSystem& Files();
void SetFiles(std::shared_ptr<FileSystem> files);

inline bool IsFolderRecord(const FindRecord& record) { return (record.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
// A folder link (junction, symbolic link, mount point): never entered. Other reparse points
// (cloud placeholders, deduplicated or projected folders) hold their own entries and are
// folders like any other; one of unknown kind counts as a link.
inline bool IsFolderLink(DWORD attributes, DWORD reparseTag)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (reparseTag == 0 || IsReparseTagNameSurrogate(reparseTag));
}
inline bool IsFolderLink(const FindRecord& record) { return IsFolderLink(record.attributes, record.reparseTag); }

} // namespace zrx
