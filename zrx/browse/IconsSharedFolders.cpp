/*
 * Collects the local shares through netapi32 and answers which folder picture fits a folder.
 * LoadSharedFolders must run before the lookups, since until then no folder counts as shared. Load
 * and IsShared both pass paths through Key, which makes their comparison independent of case and
 * trailing "\".
 */
#include "zrx/browse/IconsSharedFolders.h"

#include <lm.h>

#include "common/WinHandles.h"
#include "zrx/browse/ImageSet.h"

namespace zrx {

namespace {

std::wstring Key(std::wstring folder)
{
    if (folder.empty())
        return folder;
    // "c:\data" and "C:\Data\" both become "C:\DATA\".
    if (folder.back() != L'\\')
        folder += L'\\';
    ::CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    return folder;
}

} // namespace

std::vector<LocalShare> EnumerateLocalShares()
{
    std::vector<LocalShare> shares;
    UniqueModule netapi(::LoadLibraryExW(L"netapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!netapi)
        return shares;
    using EnumFn = NET_API_STATUS(WINAPI*)(LMSTR, DWORD, LPBYTE*, DWORD, LPDWORD, LPDWORD, LPDWORD);
    using FreeFn = NET_API_STATUS(WINAPI*)(LPVOID);
    auto shareEnum = reinterpret_cast<EnumFn>(::GetProcAddress(netapi.get(), "NetShareEnum"));
    auto bufferFree = reinterpret_cast<FreeFn>(::GetProcAddress(netapi.get(), "NetApiBufferFree"));
    if (!shareEnum || !bufferFree)
        return shares;
    DWORD resume = 0;
    NET_API_STATUS status;
    // ERROR_MORE_DATA means that another round is needed; `resume` carries the place to go on
    // from, so it must live outside the loop.
    do {
        LPBYTE buffer = nullptr;
        DWORD read = 0, total = 0;
        status = shareEnum(nullptr, 2, &buffer, MAX_PREFERRED_LENGTH, &read, &total, &resume);
        if ((status == NERR_Success || status == ERROR_MORE_DATA) && buffer) {
            auto* info = reinterpret_cast<SHARE_INFO_2*>(buffer);
            for (DWORD i = 0; i < read; ++i)
                shares.push_back({info[i].shi2_netname ? info[i].shi2_netname : L"", info[i].shi2_path ? info[i].shi2_path : L""});
        }
        // Each round gets its own buffer from the API. The strings have been copied by now, so it
        // can be freed.
        if (buffer)
            bufferFree(buffer);
    } while (status == ERROR_MORE_DATA);
    return shares;
}

void SharedFolders::Load(const std::vector<LocalShare>& shares)
{
    // A second load replaces the earlier list instead of adding to it.
    m_paths.clear();
    for (const LocalShare& share : shares) {
        if (share.name.empty() || share.name.back() == L'$' || share.path.empty())
            continue;
        m_paths.insert(Key(share.path));
    }
}

bool SharedFolders::IsShared(const std::wstring& folder) const
{
    return !m_paths.empty() && m_paths.count(Key(folder)) > 0;
}

SharedFolders& AppSharedFolders()
{
    static SharedFolders folders;
    return folders;
}

void LoadSharedFolders()
{
    AppSharedFolders().Load(EnumerateLocalShares());
}

int FolderImageIndex(const std::wstring& folder, bool locked, const SharedFolders& shared)
{
    // The lock wins: a folder both locked and shared shows the locked picture.
    if (locked)
        return kImgLockedFolder;
    return shared.IsShared(folder) ? kImgSharedFolder : kImgFolder;
}

} // namespace zrx
