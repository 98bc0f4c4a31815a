#pragma once
// Delete: the selected entries of one folder go to the shell's trash (one shell call per entry
// on a worker thread) or are removed here, files before the folder that holds them. The dialogs
// are reached through DeleteJobUi and the shell call through a seam, so that the job's decisions
// run without windows in tests.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zrx/fileops/FolderCounts.h"
#include "zrx/fileops/NameList.h"

namespace zrx {

// The method is the id of the button that chose it.
enum class DeleteMethod { Cancel = 0, Trash = 10211, Fast = 10212 };
constexpr int kDeleteAlwaysTrashBox = 10204;

struct DeleteChoice {
    DeleteMethod method = DeleteMethod::Cancel;
    bool alwaysTrash = false;  // box 10204 ticked
};

// What the shell answered for one item.
struct TrashOutcome {
    int result = 0;            // the shell's return code, 0 on success
    bool userAborted = false;  // the user answered no to a question of the shell
};

// The dialog side of a job. Tests put a fake in its place.
class DeleteJobUi {
public:
    virtual ~DeleteJobUi() = default;
    // The choice dialog: the names and the counting text; Cancel, trash or fast, and the box.
    virtual DeleteChoice Choose(const NameList& names, const std::wstring& countingText) = 0;
    // Creates the hidden progress dialog (shown after the open delay) with the method's icon.
    virtual bool Open(DeleteMethod method, const std::wstring& countingText) = 0;
    // The window that owns the shell's questions (the progress dialog), or null.
    virtual HWND Owner() = 0;
    // The folder being worked in (called only when it changed).
    virtual void ShowFolder(const std::wstring& folder) = 0;
    // The entry just done and the remaining share in per cent.
    virtual void ShowItem(const std::wstring& name, float percent) = 0;
    // Between entries: dispatches pending messages (Abort, the close, the rest of the program);
    // the real dialog does so at most every few milliseconds.
    virtual void Pump() = 0;
    // While the shell works: dispatches every message waiting now.
    virtual void PumpWaiting() { Pump(); }
    // The system's message for `error`, a line break and the path.
    virtual void ShowError(DWORD error, const std::wstring& path) = 0;
    // An item the shell did not move to the trash although nobody declined it.
    virtual void ShowNotDeleted(const std::wstring& path) = 0;
    // End of the job: a short pause when shown and not aborted, then the dialog goes.
    virtual void Finish(bool aborted) = 0;
};

// The job state the dialog reads and sets.
class DeleteJob {
public:
    bool aborted = false;
    std::function<void()> onAbort;  // set while the choice dialog is open: closes it
    // Abort from the dialog, a close of the main window or Escape.
    void Abort()
    {
        aborted = true;
        if (onAbort)
            onAbort();
    }
};

using DeleteJobUiMaker = std::function<std::unique_ptr<DeleteJobUi>(DeleteJob& job)>;
// Tests replace the dialogs (null restores the real ones).
void SetDeleteJobUiMaker(DeleteJobUiMaker maker);

// The shell's file operation (SHFileOperationW); runs on the worker thread. Tests replace it
// (null restores the real call).
using ShellFileOperation = std::function<int(SHFILEOPSTRUCTW& operation)>;
void SetShellFileOperation(ShellFileOperation operation);

// The request for one trash item. `source` receives the path as a list of one path ended by two
// NULs; a folder goes without its trailing backslash (with one the shell deletes nothing and
// still answers success).
// Whether the shell's file operation reaches exactly this entry: not a name ending in a dot or a
// blank, nor a path of MAX_PATH characters or more.
bool ShellTakesPath(const std::wstring& path);
SHFILEOPSTRUCTW TrashRequest(HWND owner, const std::wstring& path, std::vector<wchar_t>& source);
constexpr FILEOP_FLAGS kTrashFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_WANTNUKEWARNING;

// Runs the shell's trash operation for `path` on a worker thread; until it ends the calling
// thread waits for it or for messages, and dispatches those through `pump`.
TrashOutcome TrashOnWorker(HWND owner, const std::wstring& path, const std::function<void()>& pump);

// Whether the entry may be deleted at all: an absolute base folder and a name of one component,
// so that no selection reaches a drive root or a share root.
bool DeletableEntry(const std::wstring& base, const NameEntry& entry);

// A folder as base (its parent, with trailing backslash) and its name; none for a drive root, a
// share root or anything that is not an absolute folder path.
std::optional<std::pair<std::wstring, std::wstring>> SplitFolderPath(const std::wstring& folder);

// Counts what the names hold: a folder is 1 plus all folders and files below it (folder links
// are not entered), a file is one file.
using DeleteCounts = FolderCounts;
DeleteCounts CountNames(const std::wstring& base, const NameList& names);

// The deletetrash setting after the choice dialog: the box ticked turns it on (and writes "1"
// when it was off); unticked turns it off in memory only.
void ApplyAlwaysTrashBox(bool ticked);

// Deletes the names of `base` (trailing backslash): 1 when at least one name was processed, 0
// when cancelled, refused or nothing happened. User interface thread only.
int DeleteItems(const std::wstring& base, const NameList& names);

} // namespace zrx
