#pragma once
// Disk helpers of the file operation tests, in long-path form, so that deep paths and names
// such as "a." or "b " stay themselves.
#include <windows.h>

#include <set>
#include <string>

#include "common/LongPath.h"
#include "testkit/TestKit.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx::test {

inline bool WriteOnDisk(const std::wstring& path, const std::string& bytes) { return WriteFileBytes(LongPath(path), bytes); }
inline DWORD AttributesOnDisk(const std::wstring& path)
{
    return ::GetFileAttributesW(LongPath(WithoutTrailingSlash(path)).c_str());
}
inline bool MakeFolderOnDisk(const std::wstring& path) { return ::CreateDirectoryW(LongPath(path).c_str(), nullptr); }

// The names in a folder as listed.
inline std::set<std::wstring> NamesOnDisk(const std::wstring& folder)
{
    std::set<std::wstring> names;
    RealFileSystem().List(folder, [&](const FindRecord& record) {
        names.insert(record.name);
        return true;
    });
    return names;
}

} // namespace zrx::test
