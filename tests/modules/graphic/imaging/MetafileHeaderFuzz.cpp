// Fuzzes the metafile header checks: scripts/fuzz.sh graphic_metafile_header_fuzz <seconds>
#include <cstddef>
#include <cstdint>
#include <span>

#include "modules/graphic/PX_EMF_WMF/MetafileHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto layout = zrx::graphic::ParseWmf(bytes)) {
        // What GDI would be handed must lie inside the file.
        if (layout->dataOffset + layout->dataSize > size)
            __builtin_trap();
    }
    if (zrx::graphic::CheckEmfHeader(bytes) > size)
        __builtin_trap();
    return 0;
}
