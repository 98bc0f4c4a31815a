#pragma once
// Cut, Copy and Paste of files through the clipboard's file-drop list, and the marks of the
// entries the clipboard names.
#include <windows.h>

#include <cstdint>
#include <set>
#include <string>

#include "zrx/fileops/NameList.h"
#include "zrx/fileops/PathList.h"

namespace zrx {

// The "Preferred DropEffect" values: Cut asks the pasting program to move.
constexpr DWORD kEffectCut = 2;   // move
constexpr DWORD kEffectCopy = 5;  // copy and link

// Puts `names` below `base` on the clipboard, owned by `owner`: a drop list and the preferred
// effect for `mode` (kJobMove: Cut, otherwise Copy). False when nothing was placed.
bool CopyToClipboard(HWND owner, const std::wstring& base, const NameList& names, uint32_t mode);

// What a paste would do: the clipboard's existing entries and the job mode (copy, or move when
// the list came with the cut effect). Empty list when the clipboard holds none.
struct ClipboardFiles {
    PathList list;
    uint32_t mode = 0;
};
ClipboardFiles ReadClipboardFiles();

// Copies or moves the clipboard's entries into `destination` (trailing "\"); the clipboard is
// closed before the job runs and is not changed. The job's result, 0 when nothing ran.
int PasteFromClipboard(const std::wstring& destination);

// The entries to mark for a clipboard list: those in the folder of its first entry, upper case
// with a trailing "\".
std::set<std::wstring> ClipboardMarkKeys(const PathList& list);
// Whether a path (file or folder) is marked as on the clipboard; any thread.
bool IsClipboardMarked(const std::wstring& path);
// Whether the clipboard held a readable file list at the last change.
bool ClipboardPasteAvailable();

// On every clipboard change: reads the clipboard list again, marks the tree's folders and the
// file list's entries it names, and enables or greys Paste.
void UpdateClipboardMarks();

// Startup: Cut (1210), Copy (1220), Paste (1230) and the marks on clipboard changes.
void RegisterClipboardCommands();

} // namespace zrx
