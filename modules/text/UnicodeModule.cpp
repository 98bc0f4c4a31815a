// The module entry of CV_UNICODE_65534: UTF-16, little endian or, after the mark FE FF, big endian.
#include "modules/text/Decoders.h"
#include "modules/text/Detectors.h"
#include "modules/text/ModuleCall.h"

namespace {
constexpr zrx::text::ModuleDescription kModule = {zrx::text::DetectUtf16Mark, nullptr, nullptr,
                                                  zrx::text::CopyUtf16, zrx::text::CopyUtf16AfterMark};
}

extern "C" INT_PTR WINAPI TextConvertModuleEntry(HWND, int type, const BYTE* bytes, int length,
                                                 WCHAR* output)
{
    return zrx::text::RunModuleCall(kModule, type, bytes, length, output);
}
