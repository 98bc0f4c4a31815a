/*
 * Passes overlay refreshes on to the file list and the folder tree. List refreshes go straight
 * through the links; a folder refresh uses the given node or looks it up in the current root's
 * model, then spreads below or above it as the flags ask.
 */
#include "zrx/browse/ModelOverlayTarget.h"

#include "common/LongPath.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/FolderIdle.h"
#include "zrx/browse/FolderModel.h"
#include "zrx/browse/RootRecord.h"

namespace zrx {

void ModelOverlayTarget::RefreshAllListEntries() { CallLink(ListLinks().refreshAll); }

void ModelOverlayTarget::RefreshListEntry(const std::wstring& fullName)
{
    CallLink(ListLinks().refreshEntry, false, fullName);
}

void ModelOverlayTarget::RefreshFolder(const std::wstring& path, FolderNode* node, uint32_t flags)
{
    RootRecord* root = CurrentRoot();
    if (!node && root && root->rootNode)
        node = FindNodeInModel(*root->rootNode, root->path, path);
    if (!node)
        return;
    const std::wstring at = WithTrailingSlash(path);
    if (flags & OVERLAY_SUBTREE) {
        // The background walk's order and steps, at once.
        for (FolderIdleCursor cursor{node, node, at}; cursor.current; AdvanceIdleCursor(cursor))
            RefreshFolderNodeLook(*cursor.current, cursor.path);
    } else {
        RefreshFolderNodeLook(*node, at);
    }
    if (flags & OVERLAY_ANCESTORS) {
        // Up from the parent while each one changed: an unchanged folder hides nothing new above it.
        std::wstring up = at;
        for (FolderNode* above = node->parent; above; above = above->parent) {
            // Cuts the last name. The search starts before the trailing backslash, which it would
            // otherwise find at once: in "C:\A\B\" (length 7) it starts at index 5, finds the
            // backslash at 4 and leaves "C:\A\".
            up.erase(up.find_last_of(L'\\', up.size() - 2) + 1);
            if (!RefreshFolderNodeLook(*above, up))
                break;
        }
    }
}

} // namespace zrx
