#pragma once
// The overlay refresh queues: requests to fetch shell overlays again after a change, delayed by
// `delaytime` and merged per path, because overlay handlers are slow and a version-control
// command changes many files at once. The main loop counts them down and sends what is due to the
// main window (WM_USER+13), which carries it out through an OverlayTarget and frees it.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zrx {

struct FolderNode;

enum : uint32_t {
    OVERLAY_FILE_CHANGE = 0x1,     // file queue: one file, after a change of a file
    OVERLAY_FOLDER_CHANGE = 0x2,   // file queue: one entry, after a change of a folder
    OVERLAY_ALL_FILES = 0x8000,    // file queue: every entry of the list
    OVERLAY_ANCESTORS = 0x10000,   // folder queue: the folder and the folders above it
    OVERLAY_SUBTREE = 0x20000,     // folder queue: the folder and everything below it
};
constexpr uint32_t kOverlayFileFlags = OVERLAY_FILE_CHANGE | OVERLAY_FOLDER_CHANGE;
constexpr uint32_t kOverlayFolderFlags = OVERLAY_ANCESTORS | OVERLAY_SUBTREE;

struct OverlayEntry {
    uint32_t countdown = 0;  // milliseconds left
    uint32_t flags = 0;
    std::wstring path;       // file queue: the entry's full name; folder queue: the folder, with trailing "\"
    FolderNode* node = nullptr;  // folder queue: the folder's node when known
    // Made or restarted since the loop's last turn: the time that turn measures passed before
    // the request, so it does not count (an entry never runs out early).
    bool fresh = true;
};

// Both queues and their merging rules. Not guarded: the caller holds "OverlayUpdate".
// A request never makes a second entry for a path; it restarts the countdown of what it merges
// into. Entries that ran out are kept "in flight" until the user interface thread takes them, so
// a node freed meanwhile is forgotten by them too. A burst of thousands of changes must not make
// every request walk thousands of entries: past kMaxOverlayEntries the file queue becomes one
// all-files entry, and the folder queue one entry for the folder that holds all of its paths,
// refreshing its subtree and its ancestors (a refresh of everything the entries would refresh).
constexpr size_t kMaxOverlayEntries = 256;
class OverlayQueues {
public:
    // If an all-files entry waits it restarts; else an entry with the same name (letter case
    // ignored) restarts; else a new entry.
    void AddFile(const std::wstring& name, uint32_t flag, uint32_t delay);
    // Empties the file queue and appends the one all-files entry.
    void AddAllFiles(uint32_t delay);
    // A subtree entry of a folder that holds `path` absorbs it; else the entry of exactly `path`
    // gains the subtree flag; else a new entry.
    void AddSubtree(const std::wstring& path, FolderNode* node, uint32_t delay);
    // The entry of exactly `path` gains the ancestors flag, else a new entry; ancestors entries of
    // folders that hold `path` lose that flag (the walk up from `path` passes them) and go when no
    // flag is left.
    void AddAncestors(const std::wstring& path, FolderNode* node, uint32_t delay);
    // Drops the folder entries of the node and of every node below it (also in flight). Called
    // before the nodes are freed.
    void EraseFolderNode(const FolderNode* node);
    void EraseFiles();
    // Entries with a flag of `mask` named `oldPath` (or, in the folder queue, lying inside it)
    // take `newPath` in its place (also in flight).
    void Rename(uint32_t mask, const std::wstring& oldPath, const std::wstring& newPath);

    bool HasEntries() const { return !m_files.empty() || !m_folders.empty(); }
    // One turn of the loop: the file queue, then the folder queue, each from its last entry to
    // its first; entries whose countdown does not exceed `dt` move in flight and go to `due`.
    // A fresh entry only loses its mark.
    void TakeDue(uint64_t dt, std::vector<LPARAM>& due);
    // The receiver's side: the entry `due` named, now the caller's; null when it is not in flight
    // (already taken or dropped).
    std::unique_ptr<OverlayEntry> TakeInFlight(LPARAM entry);
    void Clear();

    const std::vector<std::unique_ptr<OverlayEntry>>& Files() const { return m_files; }
    const std::vector<std::unique_ptr<OverlayEntry>>& Folders() const { return m_folders; }
    size_t InFlight() const { return m_inFlight.size(); }

private:
    void AppendFolder(const std::wstring& path, uint32_t flag, FolderNode* node, uint32_t delay);

    std::vector<std::unique_ptr<OverlayEntry>> m_files;
    std::vector<std::unique_ptr<OverlayEntry>> m_folders;
    std::vector<std::unique_ptr<OverlayEntry>> m_inFlight;
};

// The program's queues; touch them only with "OverlayUpdate" held.
OverlayQueues& ProgramOverlayQueues();

// The request operations: each takes "OverlayUpdate" with its own name as label, does nothing
// unless `use` is set, and counts down from `delaytime`. Answer whether a request was recorded.
// Folder paths may come with or without their trailing "\".
bool UPDATE_AppendOverlayUpdateToFileList(const std::wstring& name, uint32_t flag = OVERLAY_FILE_CHANGE);
bool UPDATE_AppendOverlayUpdateToFileListAll();
bool UPDATE_AppendOverlayUpdateToFolderListUpper(const std::wstring& folder, FolderNode* node);
bool UPDATE_AppendOverlayUpdateToFolderListLower(const std::wstring& folder, FolderNode* node);
void UPDATE_EraseOverlayFolderList(const FolderNode* node);
void UPDATE_EraseOverlayFileList();
void UPDATE_RenameOverlayList(uint32_t mask, const std::wstring& oldPath, const std::wstring& newPath);

// The main loop's hooks, called with "OverlayUpdate" held.
bool OverlayHasEntries();
void OverlayTakeDue(uint64_t dt, std::vector<LPARAM>& due);

// Carries out a due entry on the user interface thread; filled against the models. No named lock
// is held while it runs. Names and paths that are no longer there change nothing.
class OverlayTarget {
public:
    virtual ~OverlayTarget() = default;
    // Every entry of the file list: icon and overlay fetched again (a folder also its cut mark),
    // repainted when changed.
    virtual void RefreshAllListEntries() = 0;
    // The file list's entry with this full name (name and extension), likewise.
    virtual void RefreshListEntry(const std::wstring& fullName) = 0;
    // The folder node of `path` (`node` when not null, else looked up by path in the current
    // root) gets its icon, overlay and attributes again; with OVERLAY_SUBTREE every node below
    // it too, recursively; with OVERLAY_ANCESTORS its parent, then each further ancestor while
    // the one before it changed.
    virtual void RefreshFolder(const std::wstring& path, FolderNode* node, uint32_t flags) = 0;
};
void SetOverlayTarget(std::shared_ptr<OverlayTarget> target);

// Carries out one entry: all files, one file, or a folder (first the current folder's list entry
// that holds it, when it lies inside the current folder, then its node).
void CarryOutOverlayEntry(const OverlayEntry& entry, OverlayTarget& target, const std::wstring& currentFolder);
// WM_USER+13: takes the entry out of flight, carries it out without a lock held and frees it.
LRESULT OnOverlayDue(LPARAM entry);

} // namespace zrx
