// libFuzzer target: any bytes through the BMP decoder must decode or refuse, never overrun.
// Longer runs: <fuzz tree>/modules/graphic/PX_BMP/fuzz_px_bmp -max_total_time=<seconds> <corpus folder>
#include <cstddef>
#include <cstdint>

#include "modules/graphic/PX_BMP/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zrx::graphic::bmp::DecodeBmp({data, size});
    return 0;
}
