/*
 * Builds short description texts through one printf-style formatter. The image description looks
 * up the pixel format in a fixed table and falls back to the size alone when the value is not
 * listed.
 */
#include "modules/graphic/common/DescriptionText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zrx::graphic {

std::string FormatAscii(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it runs on a copy and args stays fresh for
    // the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // The extra character holds the terminator vsnprintf writes and is cut off again: "W=1
        // H=2" measures 7, gets 8 and ends at 7.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

namespace {

struct PixelFormatText {
    std::int32_t format;
    int bits;
    const char* name;
};

// GDI+ PixelFormat values (gdipluspixelformats.h) with the names shown to the user.
constexpr PixelFormatText kPixelFormats[] = {
    {0x00030101, 1, "Index"},
    {0x00030402, 4, "Index"},
    {0x00030803, 8, "Index"},
    {0x00101004, 16, "GrayScale"},
    {0x00021005, 16, "R5G5B5"},
    {0x00021006, 16, "R5G6B5"},
    {0x00061007, 16, "A1R5G5B5"},
    {0x00021808, 24, "R8G8B8"},
    {0x00022009, 32, "X8R8G8B8"},
    {0x0026200A, 32, "A8R8G8B8"},
    {0x000E200B, 32, "A8R8G8B8 PreMultiply"},
    {0x0010300C, 48, "R16G16B16"},
    {0x0034400D, 64, "A16R16G16B16"},
    {0x001A400E, 64, "A16R16G16B16  PreMultiply"},
    {0x0000200F, 32, "C8M8Y8K8"},
};

} // namespace

std::string ImagingDescription(std::int32_t width, std::int32_t height, std::int32_t pixelFormat)
{
    const std::string size = FormatAscii("W=%d H=%d", width, height);
    for (const PixelFormatText& entry : kPixelFormats) {
        if (entry.format == pixelFormat)
            return FormatAscii("%dbit %s %s", entry.bits, size.c_str(), entry.name);
    }
    return size;
}

std::string MillimetreText(std::int32_t hundredths)
{
    // The sign is kept apart because -50 / 100 is 0 and would lose it; -50 gives "-0.50mm".
    const char* sign = hundredths < 0 ? "-" : "";
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(hundredths));
    return FormatAscii("%s%lld.%02lldmm", sign, static_cast<long long>(magnitude / 100),
                       static_cast<long long>(magnitude % 100));
}

} // namespace zrx::graphic
