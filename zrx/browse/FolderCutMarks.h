#pragma once
// The folders that the clipboard's file-drop list names (after Cut and after Copy alike). The
// tree marks their nodes and paints them in the clipboard colour; the background walk asks for
// the nodes it refreshes.
#include <set>
#include <string>

namespace zrx {

// Against the set handed over at the last clipboard change.
bool IsCutFolder(const std::wstring& folder);
// On a clipboard change: takes the new set (upper case, with a trailing "\") and brings every
// node's mark in step, repainting the tree where one changed.
void SetClipboardFolderMarks(std::set<std::wstring> folders);

} // namespace zrx
