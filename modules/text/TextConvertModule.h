#pragma once
// The interface between the viewers and the text convert modules ("TextConverter\CV_*.dll").
// Included by both sides. Each module exports one entry under the name below.
#include <windows.h>

namespace zrx {

// Type codes of the module entry.
enum TextConvertType : int {
    kTextConvertProbe = -1,      // 0 accepts the module
    kTextConvertSignature = 11,  // byte-order mark at the start -> code page or 0
    kTextConvertEscape = 12,     // escape sequences -> code page or 0
    kTextConvertPattern = 13,    // byte patterns over the whole buffer -> code page or 0
    kTextConvertDecode = 20,     // -> new fixed global block of UTF-16 text, zero-terminated
    kTextConvertDecodeInto = 30, // -> units written into `output` (room: length + 1 units)
};

// Arguments: calling window, type code, input bytes, their count (signed), caller buffer (type 30).
// The result carries a global memory block address for type 20, so it is pointer-sized.
using TextConvertModuleEntryProc = INT_PTR(WINAPI*)(HWND window, int type, const BYTE* bytes,
                                                    int length, WCHAR* output);

inline constexpr char kTextConvertModuleExport[] = "_TextConvertModuleEntry@20";

} // namespace zrx
