// Time to open a folder of 5,000 subfolders in the folder tree (listing, probing each subfolder
// for one of its own, inserting the items in tree order) against enumerating the same folder bare
// with the find functions, measured in the same run and printed as a ratio.
// Not part of the test suite. Run from a built tree:
//   scripts/wine-run.sh build/<tree>/wineprefix build/<tree>/tests-bin/folder_expand_benchmark.exe [count]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "zrx/browse/FolderPane.h"
#include "zrx/browse/FolderTree.h"
#include "zrx/browse/RootRecord.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never runs backwards, so a change of the system time cannot disturb a
// measurement.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Returns the root, not the large folder: the root's one child "big" is the node that gets
// expanded later. The process id in the name keeps runs at the same time apart. With 5000
// subfolders, numbers 0, 10, 20 up to 4990 get an inner folder, 500 in all.
std::wstring MakeTree(int count)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    std::wstring root = std::wstring(temp) + L"zrx-expand-bench-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(root.c_str(), nullptr);
    std::wstring big = root + L"big\\";
    ::CreateDirectoryW(big.c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        std::wstring folder = big + L"folder" + std::to_wstring(i);
        ::CreateDirectoryW(folder.c_str(), nullptr);
        if (i % 10 == 0)  // some have a folder of their own, so the probes find one
            ::CreateDirectoryW((folder + L"\\inner").c_str(), nullptr);
    }
    return root;
}

// Deletes the contents first, because RemoveDirectoryW takes only an empty folder. The path must
// end in a backslash, as names are appended to it directly.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(zrx::LongPath(folder + L"*").c_str(), &data);
    // The search is closed before the folder is removed, since an open find handle keeps the
    // folder in use.
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            // Following these two would lead back into the same folder or up into its parent.
            if (name == L"." || name == L"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + name + L"\\");
            else
                ::DeleteFileW(zrx::LongPath(folder + name).c_str());
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(zrx::LongPath(folder).c_str());
}

// Returns the seconds taken and hands the number of folders back through found, which the caller
// checks against the number made.
double BareEnumeration(const std::wstring& folder, int& found)
{
    auto start = Clock::now();
    found = 0;
    WIN32_FIND_DATAW data;
    // Limiting the search to directories is only a hint that a file system may ignore, so the loop
    // still tests the attribute.
    HANDLE find = ::FindFirstFileExW(zrx::LongPath(folder + L"*.*").c_str(), FindExInfoBasic, &data,
                                     FindExSearchLimitToDirectories, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // The test on the first character drops "." and "..". It would drop any other name
            // starting with a dot too, but the names made here all start with "folder".
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.cFileName[0] != L'.')
                ++found;
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    return Seconds(start);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // _wtoi gives 0 for text that is no number, and the lower bound turns 0 and negative values
    // into 1.
    const int count = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5000;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    std::wprintf(L"Making %d subfolders...\n", count);
    std::wstring root = MakeTree(count);

    HWND main = ::CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 700, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND pane = zrx::CreateFolderPane(main);
    ::MoveWindow(pane, 0, 0, 500, 650, TRUE);
    zrx::RootRecord& record = zrx::Root(zrx::kFirstLibraryRoot);
    record.path = root;
    record.displayText = L"bench";
    zrx::SetCurrentRootIndex(record.index);

    // The best times start far above any real one, so the first round always replaces them.
    // Keeping the smallest of three leaves out rounds slowed by other work or cold caches.
    double bestBare = 1e9, bestExpand = 1e9;
    size_t items = 0;
    for (int round = 0; round < 3; ++round) {
        int found = 0;
        bestBare = std::min(bestBare, BareEnumeration(root + L"big\\", found));
        // A new root node each round drops the children listed by the round before, so each
        // expansion starts from an unlisted "big". Pointers into the old tree end here, which is
        // why big is looked up again below.
        record.rootNode = std::make_unique<zrx::FolderNode>();
        zrx::SetupFolderTree(zrx::kMainTreeView, record);
        zrx::FolderNode* big = zrx::FindChildExact(*record.rootNode, L"big");
        if (!big || found != count) {
            std::wprintf(L"setup failed (found %d)\n", found);
            return 1;
        }
        auto start = Clock::now();
        zrx::ExpandFolderNode(zrx::kMainTreeView, *big, TVE_EXPAND);
        bestExpand = std::min(bestExpand, Seconds(start));
        // Read after the clock has stopped, so asking for the count costs the expansion nothing.
        // The value printed is the last round's.
        items = static_cast<size_t>(::SendMessageW(zrx::FolderTreeWindow(zrx::kMainTreeView), TVM_GETCOUNT, 0, 0));
    }
    // The same listing on the model alone, with no tree control. The node is made afresh in each
    // round, so nothing listed before is reused.
    double bestModel = 1e9;
    for (int round = 0; round < 3; ++round) {
        zrx::FolderNode node;
        auto start = Clock::now();
        zrx::EnumerateFolderNode(node, root + L"big\\", 2, true, {});
        bestModel = std::min(bestModel, Seconds(start));
    }
    double bestDeferred = 1e9;
    for (int round = 0; round < 3; ++round) {
        zrx::FolderNode node;
        zrx::FolderPassHooks hooks;
        // The only difference from the loop above, so the gap between the two printed times is the
        // cost of the probes.
        hooks.deferProbes = true;
        auto start = Clock::now();
        zrx::EnumerateFolderNode(node, root + L"big\\", 2, true, hooks);
        bestDeferred = std::min(bestDeferred, Seconds(start));
    }
    std::wprintf(L"listing with every probe:        %.4f s\n", bestModel);
    std::wprintf(L"listing, probes left to the tree: %.4f s\n", bestDeferred);
    // The tree control's own cost of taking that many items, appended with its drawing off.
    double bestInsert = 1e9;
    // Each round gets a new, empty control. Creating and destroying it stay outside the measured
    // time.
    for (int round = 0; round < 3; ++round) {
        HWND tree = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 0, 0,
                                      400, 600, main, nullptr, nullptr, nullptr);
        auto start = Clock::now();
        ::SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
        HTREEITEM parent = nullptr;
        TVINSERTSTRUCTW insert{};
        insert.hParent = TVI_ROOT;
        // Appending spares the control a search for the sorted position, so this is close to the
        // least the inserts can cost.
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<wchar_t*>(L"big");
        parent = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        for (int i = 0; i < count; ++i) {
            std::wstring name = L"folder" + std::to_wstring(i);
            insert.hParent = parent;
            // The control copies the text before SendMessageW returns, so name may go at the end
            // of each pass.
            insert.item.pszText = name.data();
            ::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
        }
        ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        ::SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
        ::UpdateWindow(tree);
        // Drawing is on again and UpdateWindow has painted by now, so one repaint of the expanded
        // tree is included.
        bestInsert = std::min(bestInsert, Seconds(start));
        ::DestroyWindow(tree);
    }
    std::wprintf(L"the tree control taking %d items: %.4f s\n", count, bestInsert);
    std::wprintf(L"bare enumeration of %d folders: %.4f s\n", count, bestBare);
    std::wprintf(L"expanding them in the tree:      %.4f s (%zu items, best of 3)\n", bestExpand, items);
    std::wprintf(L"ratio expand / bare enumeration: %.1f\n", bestBare > 0 ? bestExpand / bestBare : 0.0);
    // Adding the control's inserts to the baseline shows what the pane's own work costs. With 0.01
    // s bare, 0.04 s of inserts and 0.10 s to expand, the first ratio is 10.0 and this one 2.0.
    std::wprintf(L"ratio expand / (bare enumeration + the control's inserts): %.1f\n",
                 bestBare + bestInsert > 0 ? bestExpand / (bestBare + bestInsert) : 0.0);
    ::DestroyWindow(main);
    record.rootNode.reset();
    RemoveTree(root);
    return 0;
}
