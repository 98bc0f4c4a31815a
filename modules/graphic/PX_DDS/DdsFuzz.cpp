// libFuzzer target: any bytes through the DDS decoder must decode or refuse, never overrun.
// Longer runs: <fuzz tree>/modules/graphic/PX_DDS/fuzz_px_dds -max_total_time=<seconds> <corpus folder>
#include <cstddef>
#include <cstdint>

#include "modules/graphic/PX_DDS/DdsDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zrx::graphic::dds::DecodeDds({data, size});
    return 0;
}
