#pragma once
// The text colour of a folder or file by its attributes, shared by the tree, the file list and
// the folder selector: read-only, hidden and system add their colours channel by channel.
#include <windows.h>

namespace zrx {

struct AttributeColours {
    COLORREF system;    // colour 9
    COLORREF readOnly;  // colour 10
    COLORREF hidden;    // colour 11
    bool invertTriple;  // all three attributes: each channel inverted
};

COLORREF AttributeTextColour(DWORD attributes, COLORREF ordinary, const AttributeColours& colours);
// With the program's colour table.
COLORREF AttributeTextColour(DWORD attributes, COLORREF ordinary);

} // namespace zrx
