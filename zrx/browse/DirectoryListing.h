#pragma once
// The one way the browsing features read folders: a listing seam with the real find functions
// behind it (long-path form, basic information, large fetch) and fakes in tests, so a folder
// that cannot be listed can be shown without the platform's help.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zrx {

// One entry of a folder, as compact as the listing needs it.
struct FindRecord {
    std::wstring name;
    DWORD attributes = 0;
    uint64_t size = 0;
    uint64_t lastWrite = 0;  // raw file time
    DWORD reparseTag = 0;    // the kind of a reparse point; 0 when not one or not known
};

class DirectoryLister {
public:
    virtual ~DirectoryLister() = default;
    // Calls `each` for every entry of `folder` except "." and ".."; `each` answers false to stop
    // early. Answers false when the folder cannot be listed at all (and then calls nothing).
    // `foldersOnly` is a hint: entries that are not folders may still come.
    virtual bool List(const std::wstring& folder, bool foldersOnly,
                      const std::function<bool(const FindRecord&)>& each) = 0;
    // Whether the folder can be opened for listing (a locked folder cannot).
    virtual bool CanList(const std::wstring& folder) = 0;
    // The entry itself, or false when it does not exist.
    virtual bool Examine(const std::wstring& path, FindRecord& record) = 0;
};

// FindFirstFileExW on the long-path form of the folder.
class FileSystemLister : public DirectoryLister {
public:
    bool List(const std::wstring& folder, bool foldersOnly, const std::function<bool(const FindRecord&)>& each) override;
    // Only the entries whose names match a wild-card pattern, filtered by the file system.
    bool ListMatching(const std::wstring& folder, const std::wstring& pattern,
                      const std::function<bool(const FindRecord&)>& each);
    bool CanList(const std::wstring& folder) override;
    bool Examine(const std::wstring& path, FindRecord& record) override;
};

// The lister every feature uses; tests put a fake in its place (null restores the real one).
DirectoryLister& Lister();
void SetLister(std::shared_ptr<DirectoryLister> lister);

} // namespace zrx
