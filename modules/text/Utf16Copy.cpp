/*
 * Copies UTF-16 bytes into units, where a leading FE FF selects big endian and anything else
 * little endian. CopyUtf16 keeps the mark as a unit; CopyUtf16AfterMark skips two bytes whatever
 * they hold.
 */
#include "modules/text/Decoders.h"

namespace zrx::text {

namespace {

bool BigEndianMark(const std::uint8_t* bytes, std::size_t size)
{
    return size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
}

std::size_t CopyUnits(const std::uint8_t* bytes, std::size_t size, bool bigEndian, char16_t* out)
{
    // An odd last byte is dropped: 5 bytes give 2 units.
    const std::size_t units = size / 2;
    const int high = bigEndian ? 0 : 1;
    for (std::size_t k = 0; k < units; ++k)
        out[k] = static_cast<char16_t>(bytes[2 * k + 1 - high] | (bytes[2 * k + high] << 8));
    return units;
}

} // namespace

std::size_t CopyUtf16(const std::uint8_t* bytes, std::size_t size, char16_t* out)
{
    return CopyUnits(bytes, size, BigEndianMark(bytes, size), out);
}

std::size_t CopyUtf16AfterMark(const std::uint8_t* bytes, std::size_t size, char16_t* out)
{
    if (size < 2)
        return 0;
    // The byte order is read before the mark is skipped.
    return CopyUnits(bytes + 2, size - 2, BigEndianMark(bytes, size), out);
}

} // namespace zrx::text
