#pragma once
// One folder of a root's folder model. The model of a root lives as long as its root record;
// tree items are recreated whenever a view's tree is set up again.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zrx/browse/EntryTexts.h"

namespace zrx {

// View slot 0 is the main window's tree, slot 1 the folder selector's.
constexpr int kFolderViews = 2;

enum : uint32_t {
    FOLDER_PROBED = 0x1,       // one level was probed: at most one subfolder is known
    FOLDER_LISTED = 0x2,       // all subfolders are known
    FOLDER_LIST_FAILED = 0x8,  // the folder could not be listed
};

// Folder pictures of the main image list.
constexpr int kImageFolder = 25;
constexpr int kImageSharedFolder = 26;
constexpr int kImageLockedFolder = 27;

struct FolderNode;

struct FolderChild {
    std::unique_ptr<FolderNode> node;
    bool seen = false;  // the reconcile pass found it on disk
};

struct FolderNode {
    std::vector<FolderChild> children;  // in the order the file system returned them
    uint32_t listFlags = 0;
    std::wstring name;                  // empty for the root node (its path is the root's)
    bool expanded[kFolderViews] = {};
    DWORD attributes = 0;               // file attributes plus ATTR_LOCKED, ATTR_SHARED, ATTR_ROOT, ATTR_CHECKED
    AttributeLetters letters = MakeAttributeLetters(0);
    HTREEITEM treeItem[kFolderViews] = {};
    int image = kImageFolder;           // in the main image list
    int overlay = 0;                    // the shell's overlay index, 0 = none
    TimeRecord time;
    bool cutMark = false;               // on the clipboard as a cut source
    FolderNode* parent = nullptr;
    size_t index = 0;                   // position in the parent's children: the unsorted order
};

} // namespace zrx
