#pragma once
// The program's command-link button (window class "QXCMDLINKBTN"): a title, an optional note
// under it (BCM_SETNOTE) and an optional 32 x 32 icon (BM_SETIMAGE with IMAGE_ICON).
#include <windows.h>

namespace zrx {

// Destroys `button` and puts a command link with its id, style, text, rectangle, font and tab
// position in its place; a default command link (style bits 0-3 all set) takes the focus.
HWND ReplaceWithCommandLink(HWND button);

} // namespace zrx
