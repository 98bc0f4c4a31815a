#pragma once
// Description texts shared by the modules. Portable: texts are ASCII std::string; the DLL side
// widens them into the request.
#include <cstdint>
#include <string>

namespace zrx::graphic {

// printf into a std::string. The format is always one of our own literals; outside text only
// ever goes in as a "%s" argument.
std::string FormatAscii(const char* format, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// "W=%d H=%d", followed for the pixel formats of the imaging service's table by its bits and
// names: "%dbit %s %s" with bits, the size text and the name. `pixelFormat` is the numeric
// GDI+ PixelFormat value.
std::string ImagingDescription(std::int32_t width, std::int32_t height, std::int32_t pixelFormat);

// Hundredths of a millimetre as "%d.%02dmm".
std::string MillimetreText(std::int32_t hundredths);

} // namespace zrx::graphic
