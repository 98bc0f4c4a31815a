/*
 * Asks the shell for icon numbers, overlays and type names, and remembers what depends on the file
 * type alone. FileIconCache::Get answers icon and type name from a map keyed by extension, folder
 * flag and size, and goes to the shell for the overlay on each call. IconForIndex turns an icon
 * number into a handle kept in a second map. One mutex guards both maps.
 */
#include "zrx/browse/Icons.h"

#include <commctrl.h>
#include <cwctype>

namespace zrx {

UINT ShellInfoFlags(bool wantIcon, bool wantLarge, bool wantOverlay, bool wantTypeName)
{
    UINT flags = SHGFI_USEFILEATTRIBUTES;
    // The overlay comes back in the upper byte of the icon number, so asking for it alone requests
    // that number too.
    if (wantIcon || wantOverlay)
        flags |= SHGFI_SYSICONINDEX | (wantLarge ? SHGFI_LARGEICON : SHGFI_SMALLICON);
    // The shell fills the overlay bits only together with an icon request.
    if (wantOverlay)
        flags |= SHGFI_ICON | SHGFI_OVERLAYINDEX;
    if (wantTypeName)
        flags |= SHGFI_TYPENAME;
    return flags;
}

bool QueryShellFileInfo(const std::wstring& path, DWORD attributes, UINT flags, SHFILEINFOW& out)
{
    out = SHFILEINFOW{};
    DWORD_PTR result = ::SHGetFileInfoW(path.c_str(), attributes, &out, sizeof out, flags);
    UniqueIcon icon(out.hIcon);  // never kept
    // Cleared so that the caller does not see a handle that dies with this function.
    out.hIcon = nullptr;
    return result != 0;
}

bool GetShellFileInfo(const std::wstring& path, DWORD attributes, bool wantIcon, bool wantLarge, bool wantOverlay,
                      bool wantTypeName, ShellFileInfo& info, const ShellQueryFn& query)
{
    info = ShellFileInfo{};
    if (!wantIcon && !wantOverlay && !wantTypeName)
        return true;
    SHFILEINFOW shell{};
    if (!query(path, attributes, ShellInfoFlags(wantIcon, wantLarge, wantOverlay, wantTypeName), shell))
        return false;
    // An icon number of 0x02000005 splits into icon 5 and overlay 2.
    if (wantIcon)
        info.iconIndex = shell.iIcon & 0x00FFFFFF;
    if (wantOverlay)
        info.overlayIndex = (shell.iIcon >> 24) & 0x0F;
    if (wantTypeName) {
        info.typeName = shell.szTypeName;
        if (info.typeName.size() > kTypeNameMax)
            info.typeName.resize(kTypeNameMax);
    }
    return true;
}

std::wstring FileExtensionKey(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    size_t dot = path.find_last_of(L'.');
    // A dot before the last separator belongs to a folder name: "C:\a.b\readme" has no extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return {};
    std::wstring extension = path.substr(dot);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    return extension;
}

bool FileIconCache::Get(const std::wstring& path, DWORD attributes, bool wantIcon, bool wantLarge, bool wantOverlay,
                        bool wantTypeName, ShellFileInfo& info)
{
    info = ShellFileInfo{};
    // INVALID_FILE_ATTRIBUTES has every bit set and would otherwise pass for a folder.
    bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    Key key{folder ? std::wstring() : FileExtensionKey(path), folder, wantLarge};
    if (wantIcon || wantTypeName) {
        std::unique_lock lock(m_mutex);
        auto found = m_byType.find(key);
        if (found == m_byType.end()) {
            // The shell can be slow, so it is asked without the lock. Two threads may then ask for
            // the same key; emplace keeps the first entry and both use it.
            lock.unlock();
            ShellFileInfo fresh;
            // Icon and type name are fetched together, whichever was wanted, so that the entry
            // also serves later requests. A failure is not stored and the next call asks again.
            if (!GetShellFileInfo(path, attributes, true, wantLarge, false, true, fresh, m_query))
                return false;
            lock.lock();
            found = m_byType.emplace(key, std::move(fresh)).first;
        }
        if (wantIcon)
            info.iconIndex = found->second.iconIndex;
        if (wantTypeName)
            info.typeName = found->second.typeName;
    }
    if (wantOverlay) {
        ShellFileInfo own;
        if (!GetShellFileInfo(path, attributes, false, wantLarge, true, false, own, m_query))
            return false;
        info.overlayIndex = own.overlayIndex;
    }
    return true;
}

HICON FileIconCache::IconForIndex(int index, bool large)
{
    if (index < 0)
        return nullptr;
    std::lock_guard lock(m_mutex);
    auto key = std::make_pair(index, large);
    auto found = m_icons.find(key);
    if (found != m_icons.end())
        return found->second.get();
    SHFILEINFOW unused{};
    // The name "x" need not exist, since only the attributes count. The returned image list
    // belongs to the system and must not be destroyed.
    HIMAGELIST system = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
        L"x", FILE_ATTRIBUTE_NORMAL, &unused, sizeof unused,
        SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON)));
    if (!system)
        return nullptr;
    UniqueIcon icon(::ImageList_GetIcon(system, index, ILD_TRANSPARENT));
    HICON raw = icon.get();
    if (raw)
        m_icons.emplace(key, std::move(icon));
    return raw;
}

void FileIconCache::Clear()
{
    // Destroys the shared icons too, so handles from IconForIndex must no longer be in use.
    std::lock_guard lock(m_mutex);
    m_byType.clear();
    m_icons.clear();
}

FileIconCache& AppFileIcons()
{
    static FileIconCache cache;
    return cache;
}

} // namespace zrx
