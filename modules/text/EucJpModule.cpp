// The module entry of CV_EUC-JP_20932.
#include "modules/text/Decoders.h"
#include "modules/text/Detectors.h"
#include "modules/text/ModuleCall.h"

namespace {
// With the first two slots null, types 11 and 12 answer 0. The null last slot sends type 20 to
// DecodeEucJp, where zero units count as failure.
constexpr zrx::text::ModuleDescription kModule = {nullptr, nullptr, zrx::text::DetectEucJpPattern,
                                                  zrx::text::DecodeEucJp, nullptr};
}

extern "C" INT_PTR WINAPI TextConvertModuleEntry(HWND, int type, const BYTE* bytes, int length,
                                                 WCHAR* output)
{
    return zrx::text::RunModuleCall(kModule, type, bytes, length, output);
}
