#pragma once
// The file update thread and the hand-over of changes to the user interface thread. The thread
// only moves changes: it drains the change queue and hands them over with a message, holding no
// lock while the user interface thread applies them through the ChangeTarget, so nothing the user
// interface draws is ever changed, moved or freed by another thread.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zrx/browse/ChangeEvent.h"

namespace zrx {

// Changes were handed over (to the main window; no parameters).
constexpr UINT WM_ZRX_CHANGES = WM_USER + 12;

// Applies changes seen on disk to the folder model, the tree and the file list. Called on the user
// interface thread only, one change at a time in the order the changes were seen, with no named
// lock held; possibly from inside a message pump of a long operation (see Ready).
//
// The watch reports what happened on disk, not what the models hold, and changes can arrive twice
// or out of order (an editor saving through a temporary file, a change filtered or lost on the
// way, a rescan that already showed it). So every method must be safe to repeat and to receive
// out of order:
//  - Removed: the name leaves the current folder's list when `folder` is the current folder, and
//    the folder node of folder + name leaves the root's model wherever it is (with its subtree and
//    tree item; when it is the selected node the parent folder is selected first). A name that is
//    not there changes nothing.
//  - Added: a name already listed is updated from the event (attributes, size, time), never
//    listed twice; otherwise it is added (to the list when `folder` is the current folder; a
//    folder also to the model, or only marked as having children when its parent is not listed).
//  - Renamed: `oldName` listed and `name` not: the entry is renamed and moved to its sorted place,
//    the cursor staying on it. `name` already listed: that entry is updated and `oldName` removed.
//    `oldName` unknown or empty: `name` is added as by Added.
//  - Modified: a listed name is updated (attributes, letters, size, time, visibility, sorted
//    place); an unknown name in the current folder is added as by Added; elsewhere an unknown
//    folder changes nothing.
//  - Rescan: changes were lost: scan the current folder again and reconcile the root's tree with
//    the disk.
//  - Changed: after a batch in which a method answered true: scan the current folder if its path
//    differs from the scanned one, and refresh the folder and file counts of the status line.
// Each apply method answers whether it changed something shown. A folder node freed while applying
// first has its pending overlay entries dropped (UPDATE_EraseOverlayFolderList). Overlay refresh
// requests for the changes are made by the caller, not by the target.
class ChangeTarget {
public:
    virtual ~ChangeTarget() = default;
    // False while the models are being rebuilt (a listing or tree set-up pumping messages): the
    // changes wait, and are offered again shortly.
    virtual bool Ready() { return true; }
    virtual bool Removed(const ChangeEvent& event) = 0;
    virtual bool Added(const ChangeEvent& event) = 0;
    virtual bool Renamed(const ChangeEvent& event) = 0;
    virtual bool Modified(const ChangeEvent& event) = 0;
    virtual void Rescan(const ChangeEvent& event) = 0;
    virtual void Changed() = 0;
};

// The models' side, registered once they exist. Without a target handed-over changes are dropped.
void SetChangeTarget(std::shared_ptr<ChangeTarget> target);
// The window WM_ZRX_CHANGES goes to: the main window (set when a root is first monitored).
void SetChangeWindow(HWND window);
HWND ChangeWindow();

// How the update thread hands a drained batch over. The default appends it to HandedOverChanges()
// and posts WM_ZRX_CHANGES unless one is already on its way. Tests replace it; empty restores it.
using ChangeHandOver = std::function<void(std::vector<ChangeEvent>&& events)>;
void SetChangeHandOver(ChangeHandOver handOver);
void HandOverChanges(std::vector<ChangeEvent>&& events);

// The file update thread: waits for "LoopEvent", resets it before draining the change queue (so
// a change queued meanwhile sets it again and is not left waiting), and hands the changes over.
void UPDATE_FileThreadBuffer(std::atomic<LONG>& stop);

// What applying compares with: the monitored root and its path, and the folder on view.
struct ApplyContext {
    RootRecord* root = nullptr;
    std::wstring rootPath;       // with trailing "\"
    std::wstring currentFolder;  // with trailing "\", or empty
};
ApplyContext CurrentApplyContext();

// Applies one change: a change of another root than the context's is dropped (a root left
// behind); any other goes to the target, is followed by its overlay refresh requests (the file,
// the ancestors of its folder, the repository of a reference folder, renamed pending entries) and
// is offered to the one-shot callback.
struct ApplyResult {
    bool applied = false;
    bool changed = false;  // the target changed something shown
};
ApplyResult ApplyChange(const ChangeEvent& event, ChangeTarget& target, const ApplyContext& context);
// Applies the changes in order, with the context read again before each; Changed() follows once
// when something changed. Answers how many were applied.
size_t ApplyChanges(const std::vector<ChangeEvent>& events, ChangeTarget& target,
                    const std::function<ApplyContext()>& context);

// User interface thread, WM_ZRX_CHANGES: applies everything handed over, until none is left.
// Not re-entered: a pump inside an apply leaves later changes to the running loop.
LRESULT OnChangesHandedOver(HWND window);

} // namespace zrx
