#include "modules/text/Decoders.h"

namespace zrx::text {

std::size_t CopyUtf16Le(const std::uint8_t* bytes, std::size_t size, char16_t* out)
{
    const std::size_t units = size / 2;
    for (std::size_t k = 0; k < units; ++k)
        out[k] = static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    return units;
}

} // namespace zrx::text
