#pragma once
// The folders that are on the clipboard as a cut (move) source: a file-drop list whose
// "Preferred DropEffect" says move. The tree marks their nodes and paints them in the cut colour.
#include <set>
#include <string>

namespace zrx {

// The cut folders of the clipboard now: upper case, with a trailing "\". Empty when the clipboard
// holds no cut or cannot be opened.
std::set<std::wstring> ReadClipboardCutFolders();
// Against the set read at the last clipboard change.
bool IsCutFolder(const std::wstring& folder);
// On a clipboard change: reads the set again and brings every node's mark in step, repainting
// the tree where one changed.
void RefreshCutMarks();

} // namespace zrx
