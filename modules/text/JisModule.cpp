// The module entry of CV_JIS_50220: ISO-2022-JP, decoded here because the platform converter
// is not on every system.
#include "modules/text/Decoders.h"
#include "modules/text/Detectors.h"
#include "modules/text/ModuleCall.h"

namespace {
constexpr zrx::text::ModuleDescription kModule = {nullptr, zrx::text::DetectIso2022JpEscape,
                                                  nullptr, zrx::text::DecodeIso2022Jp, nullptr};
}

extern "C" INT_PTR WINAPI TextConvertModuleEntry(HWND, int type, const BYTE* bytes, int length,
                                                 WCHAR* output)
{
    return zrx::text::RunModuleCall(kModule, type, bytes, length, output);
}
