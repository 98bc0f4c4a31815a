#pragma once
// The background pass over the file list (FILE_SetIdle, FILE_CalcelIdle, FILE_Idle): icons, type
// names, overlays and cut marks, one entry per step, fetched by the main loop thread. Icons and
// type names come from the per-extension cache; only files whose icon is their own (programs,
// icons, links ...) ask the shell for their path. No entry owns an icon handle: entries keep an
// index of the system's small image list. The overlay query is skipped while no overlay handler
// is registered.
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "zrx/browse/FileList.h"

namespace zrx {

// What a refresh found for one entry.
struct IconResult {
    int arrayIndex = -1;
    std::wstring fullName;
    int image = 0;       // main image list
    int ownIcon = -1;    // system small image list, -1: none
    int overlay = 0;
    std::wstring typeName;
    bool cutMark = false;
};

// What the refresh needs of the system; tests replace it.
struct IconSources {
    // Per-extension icon index and type name (the cache); false when the shell does not answer.
    std::function<bool(const std::wstring& path, DWORD attributes, int& icon, std::wstring& typeName)> byType;
    // The file's own icon index (the shell reads the file).
    std::function<int(const std::wstring& path)> ownIcon;
    // The shell overlay index of the path.
    std::function<int(const std::wstring& path, DWORD attributes)> overlay;
    // Whether any overlay handler is registered (else no overlay is asked for).
    std::function<bool()> overlayHandlers;
    // Whether the path is on the clipboard as a cut source.
    std::function<bool(const std::wstring& path)> cutMarked;
    // Folder picture: 25, 26 shared, 27 locked.
    std::function<int(const std::wstring& path, bool locked)> folderImage;
};
IconSources& FileIconSources();
void ResetFileIconSources();

// Whether a file's icon is its own rather than its type's.
bool HasOwnIcon(const std::wstring& name);

struct IconOptions {
    bool fileIcon = true;  // `fileicon`
    bool overlays = true;  // `use` of ICONOVERLAY
};

// Asks for one entry (no window, any thread).
IconResult RefreshEntryIcon(const std::wstring& folder, const std::wstring& fullName, DWORD attributes, int arrayIndex,
                            const IconOptions& options, const IconSources& sources = FileIconSources());
// Applies a result to its entry; answers whether anything shown changed. The entry becomes
// ATTR_CHECKED.
bool ApplyIconResult(FileEntry& entry, const IconResult& result);

// The pass: one index into the list, -1 when idle. Changed under "FileIdle".
class FileIdlePass {
public:
    // FILE_SetIdle / FILE_CalcelIdle, each taking "FileIdle" with its own label. The pass keeps
    // its own copy of the folder, so the loop never reads what the listing changes.
    void Set(const FileList& list, const std::wstring& folder);
    void Cancel();
    bool HasWork() const;
    // One step on the main loop thread ("FileIdle" held by the loop): takes the entry at the
    // index, advances, and refreshes it when not yet checked; the result waits for the user
    // interface thread (TakeResults). Answers false when the pass ran out.
    // `nudge` turns true when the step left the first result waiting (the user interface thread
    // is to be told once, not per result).
    bool Step(const FileList& list, const IconOptions& options, bool* nudge = nullptr);
    std::vector<IconResult> TakeResults();
    int Index() const { return m_index; }

private:
    int m_index = -1;
    std::wstring m_folder;
    std::mutex m_mutex;  // the results
    std::vector<IconResult> m_results;
};

} // namespace zrx
