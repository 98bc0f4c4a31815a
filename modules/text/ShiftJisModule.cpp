// The module entry of CV_Shift-JIS_932.
#include "modules/text/Decoders.h"
#include "modules/text/Detectors.h"
#include "modules/text/ModuleCall.h"

namespace {
// Only type 13 can detect here, since Detect answers 0 for a null test. Types 20 and 30 both run
// DecodeShiftJis, as no after-mark decoder is set.
constexpr zrx::text::ModuleDescription kModule = {
    nullptr, nullptr, zrx::text::DetectShiftJisPattern, zrx::text::DecodeShiftJis, nullptr};
}

extern "C" INT_PTR WINAPI TextConvertModuleEntry(HWND, int type, const BYTE* bytes, int length,
                                                 WCHAR* output)
{
    return zrx::text::RunModuleCall(kModule, type, bytes, length, output);
}
