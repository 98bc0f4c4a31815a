// The module entry of CV_UTF8_65001.
#include "modules/text/Decoders.h"
#include "modules/text/Detectors.h"
#include "modules/text/ModuleCall.h"

namespace {
// Both tests answer 65001, one for type 11 and one for type 13. DecodeUtf8 does not skip the mark,
// so EF BB BF comes out as U+FEFF.
constexpr zrx::text::ModuleDescription kModule = {
    zrx::text::DetectUtf8Mark, nullptr, zrx::text::DetectUtf8Pattern, zrx::text::DecodeUtf8, nullptr};
}

extern "C" INT_PTR WINAPI TextConvertModuleEntry(HWND, int type, const BYTE* bytes, int length,
                                                 WCHAR* output)
{
    return zrx::text::RunModuleCall(kModule, type, bytes, length, output);
}
