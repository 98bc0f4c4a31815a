#pragma once
// Shell icons, overlay indices and type names of files. Icons are handed out as indices of the
// system image list plus one shared icon handle per index, never one handle per file: a
// folder of 100,000 files would run the process out of handles.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "common/WinHandles.h"

namespace zrx {

constexpr size_t kTypeNameMax = 80;

struct ShellFileInfo {
    int iconIndex = -1;     // in the system image list (small or large), -1 when not asked or failed
    int overlayIndex = 0;   // the shell's overlay index, 0 = none
    std::wstring typeName;  // at most 80 characters
};

// The flags for one request; the icon is taken by file type, without opening the file.
UINT ShellInfoFlags(bool wantIcon, bool wantLarge, bool wantOverlay, bool wantTypeName);

// SHGetFileInfoW; any icon handle it returns is destroyed at once.
using ShellQueryFn = std::function<bool(const std::wstring& path, DWORD attributes, UINT flags, SHFILEINFOW& out)>;
bool QueryShellFileInfo(const std::wstring& path, DWORD attributes, UINT flags, SHFILEINFOW& out);

// One request, as the shell answers it (overlay index from bits 24 to 27 of the icon number).
bool GetShellFileInfo(const std::wstring& path, DWORD attributes, bool wantIcon, bool wantLarge, bool wantOverlay,
                      bool wantTypeName, ShellFileInfo& info, const ShellQueryFn& query = QueryShellFileInfo);

// Icon and type name per extension (and per folder/file), asked of the shell once; the overlay
// index, which belongs to the file itself, is asked per file. Safe to use from the background
// loop and the user interface thread at once.
class FileIconCache {
public:
    explicit FileIconCache(ShellQueryFn query = QueryShellFileInfo) : m_query(std::move(query)) {}

    bool Get(const std::wstring& path, DWORD attributes, bool wantIcon, bool wantLarge, bool wantOverlay,
             bool wantTypeName, ShellFileInfo& info);

    // A shared icon of the system image list, owned by the cache (one per index and size).
    HICON IconForIndex(int index, bool large);

    void Clear();

private:
    struct Key {
        std::wstring extension;
        bool folder;
        bool large;
        auto operator<=>(const Key&) const = default;
    };
    ShellQueryFn m_query;
    std::mutex m_mutex;
    std::map<Key, ShellFileInfo> m_byType;
    std::map<std::pair<int, bool>, UniqueIcon> m_icons;
};

// The lower-case extension of a path's file name including the dot, or empty.
std::wstring FileExtensionKey(const std::wstring& path);

FileIconCache& AppFileIcons();

} // namespace zrx
