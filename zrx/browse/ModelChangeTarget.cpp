#include "zrx/browse/ModelChangeTarget.h"

#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderScan.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/IconsSharedFolders.h"
#include "zrx/browse/ModelOverlayTarget.h"
#include "zrx/core/CommandStates.h"

namespace zrx {
namespace {

FindRecord RecordOf(const ChangeEvent& event) { return FindRecord{event.name, event.attributes, event.size, event.lastWrite}; }

// The list shows the event's folder (not merely the folder the tree handed on, whose listing may
// still be on its way).
bool InList(const ChangeEvent& event)
{
    const std::wstring listed = CallLink(ListLinks().folder, std::wstring());
    return !listed.empty() && SameFolder(listed, event.folder);
}

bool ListAddOrUpdate(const FindRecord& record)
{
    return CallLink(ListLinks().updateEntry, false, record) || CallLink(ListLinks().insertEntry, -1, record) >= 0;
}

// The node of the event's folder in the model of the root on view.
FolderNode* ParentNode(const ChangeEvent& event)
{
    RootRecord* root = CurrentRoot();
    if (!root || root != event.root || !root->rootNode)
        return nullptr;
    return FindNodeInModel(*root->rootNode, root->path, event.folder);
}

// The file system reports the names as they are: matched exactly, as the listing matches them.
FolderNode* ChildNode(FolderNode* parent, const std::wstring& name)
{
    return parent && !name.empty() ? FindChildExact(*parent, name) : nullptr;
}

// Leaves the tree for the parent first when the folder on view is the node or lies below it.
void LeaveIfOnView(FolderNode& node)
{
    if (node.parent && IsSameOrBelow(FolderCaretNode(kMainTreeView), &node))
        SelectFolderNode(*node.parent, kMainTreeView);
}

void RemoveNode(FolderNode& node)
{
    if (!node.parent)
        return;
    LeaveIfOnView(node);
    auto sink = MakeFolderTreeSink(kMainTreeView);
    RemoveFolderNode(&node, REMOVE_DETACH | REMOVE_ITEM | REMOVE_CHILDREN | REMOVE_REPAINT, sink.get());
}

// Attributes, time and picture from the event; the item follows the filter.
bool UpdateNode(FolderNode& node, const ChangeEvent& event)
{
    auto sink = MakeFolderTreeSink(kMainTreeView);
    const bool changed = RefreshFolderNodeFromDisk(node, event.attributes, event.lastWrite,
                                                   (event.attributes & ATTR_LOCKED) != 0,
                                                   AppSharedFolders().IsShared(event.Path())) != 0;
    const bool hadItem = node.treeItem[kMainTreeView] != nullptr;
    if (node.parent && sink->Visible(node) && !hadItem) {
        sink->InsertChildItems(*node.parent);
        InsertKnownFolderItems(node);
    } else if (node.parent && !sink->Visible(node) && hadItem) {
        LeaveIfOnView(node);
        sink->DeleteItem(node);
    } else if (changed) {
        sink->RefreshItem(node);
    }
    return changed || hadItem != (node.treeItem[kMainTreeView] != nullptr);
}

// A new subfolder: known at once below a listed folder; below one that had none it makes the
// expand button; otherwise the next listing finds it.
bool AddNode(FolderNode& parent, const ChangeEvent& event)
{
    if ((parent.attributes & ATTR_LOCKED) || (!(parent.listFlags & FOLDER_LISTED) && !parent.children.empty()))
        return false;
    AppendFolderNode(parent, RecordOf(event), (event.attributes & ATTR_LOCKED) != 0,
                     AppSharedFolders().IsShared(event.Path()));
    if (!(parent.listFlags & FOLDER_LISTED))
        parent.listFlags = FOLDER_PROBED;
    MakeFolderTreeSink(kMainTreeView)->InsertChildItems(parent);
    return parent.children.back().node->treeItem[kMainTreeView] != nullptr;
}

bool AddOrUpdateNode(const ChangeEvent& event)
{
    FolderNode* parent = ParentNode(event);
    if (!parent)
        return false;
    if (FolderNode* node = ChildNode(parent, event.name))
        return UpdateNode(*node, event);
    return AddNode(*parent, event);
}

} // namespace

bool ModelChangeTarget::Ready() { return !FileListListing() && !FolderTreeBusy(); }

bool ModelChangeTarget::Removed(const ChangeEvent& event)
{
    bool changed = InList(event) && CallLink(ListLinks().removeEntry, false, event.name);
    if (FolderNode* node = ChildNode(ParentNode(event), event.name)) {
        RemoveNode(*node);
        changed = true;
    }
    return changed;
}

bool ModelChangeTarget::Added(const ChangeEvent& event)
{
    bool changed = InList(event) && ListAddOrUpdate(RecordOf(event));
    if (event.IsFolder())
        changed |= AddOrUpdateNode(event);
    return changed;
}

bool ModelChangeTarget::Renamed(const ChangeEvent& event)
{
    const bool hasOld = !event.oldName.empty() && event.oldName != event.name;
    bool changed = false;
    if (InList(event)) {
        const FindRecord record = RecordOf(event);
        if (CallLink(ListLinks().updateEntry, false, record)) {
            changed = true;
            if (hasOld)
                CallLink(ListLinks().removeEntry, false, event.oldName);
        } else {
            changed = (hasOld && CallLink(ListLinks().renameEntry, false, event.oldName, record)) ||
                      CallLink(ListLinks().insertEntry, -1, record) >= 0;
        }
    }
    FolderNode* parent = event.IsFolder() ? ParentNode(event) : nullptr;
    if (!parent)
        return changed;
    FolderNode* now = ChildNode(parent, event.name);
    FolderNode* old = hasOld ? ChildNode(parent, event.oldName) : nullptr;
    if (now) {
        changed |= UpdateNode(*now, event);
        if (old) {
            RemoveNode(*old);
            changed = true;
        }
    } else if (old) {
        RenameFolderTreeNode(*old, event.name);
        UpdateNode(*old, event);
        changed = true;
    } else {
        changed |= AddNode(*parent, event);
    }
    return changed;
}

bool ModelChangeTarget::Modified(const ChangeEvent& event)
{
    bool changed = InList(event) && ListAddOrUpdate(RecordOf(event));
    if (FolderNode* node = event.IsFolder() ? ChildNode(ParentNode(event), event.name) : nullptr)
        changed |= UpdateNode(*node, event);
    return changed;
}

void ModelChangeTarget::Rescan(const ChangeEvent&)
{
    const std::wstring listed = CallLink(ListLinks().folder, std::wstring());
    ReconcileFolderTree();
    // Read again unless it went: then its nearest ancestor is on its way to the list instead.
    RootRecord* root = CurrentRoot();
    FolderNode* caret = FolderCaretNode(kMainTreeView);
    if (!listed.empty() && root && caret && SameFolder(FolderNodePath(root->path, caret), listed))
        CallLink(ListLinks().listNow, listed, caret->attributes);
}

void ModelChangeTarget::Changed()
{
    CallLink(ListLinks().refreshCounts);
    CallLink(BarsLinks().updateRootStatus);
}

void RegisterModelTargets()
{
    SetChangeTarget(std::make_shared<ModelChangeTarget>());
    SetOverlayTarget(std::make_shared<ModelOverlayTarget>());
}

} // namespace zrx
