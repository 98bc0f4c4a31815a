// Feeds arbitrary UTF-16 to the colour value reader: every result is a plain 0xBBGGRR, it is
// written in at most 31 characters, and what is written reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/ColorText.h"

using namespace zrx;

// Checked in every build type (assert would vanish in release builds).
static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    if (!text.empty())
        std::memcpy(text.data(), data, text.size() * 2);
    uint32_t color = ParseColorText(text);
    Check(color <= 0xFFFFFF);
    std::u16string written = FormatColorText(color);
    Check(written.size() <= 31);
    Check(ParseColorText(written) == color);

    // The first four bytes as a brightness percentage for the derived colours.
    int32_t percent = 0;
    std::memcpy(&percent, data, size < sizeof percent ? size : sizeof percent);
    uint32_t scaled = ScaleColor(color, percent);
    Check(scaled <= 0xFFFFFF);
    if (percent >= 0 && percent <= 100) {
        Check(ColorRed(scaled) <= ColorRed(color) && ColorGreen(scaled) <= ColorGreen(color) &&
              ColorBlue(scaled) <= ColorBlue(color));
    }
    return 0;
}
