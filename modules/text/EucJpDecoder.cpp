/*
 * Decodes code page 20932 bytes to UTF-16 in one forward pass, writing one unit per character. A
 * lead byte takes its neighbour only when IsTrail accepts it; otherwise it becomes the default
 * character by itself.
 */
#include "modules/text/CodePageTables.h"
#include "modules/text/Decoders.h"

namespace zrx::text {

namespace {

bool IsTrail(unsigned t) { return (t >= 0x21 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); }

} // namespace

std::size_t DecodeEucJp(const std::uint8_t* bytes, std::size_t size, char16_t* out)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned c = bytes[i];
        if (c < 0xA0 && c != 0x8E) {
            // ASCII, and the C1 controls, which the code page passes through (0x8F included:
            // it has no three-byte form).
            out[written++] = static_cast<char16_t>(c);
            continue;
        }
        if (c == 0xA0 || c == 0xFF) {
            out[written++] = c == 0xA0 ? 0xF8F0 : 0xF8F3;
            continue;
        }
        if (i + 1 < size && IsTrail(bytes[i + 1])) {
            // The trail is consumed even when no mapping is found. After 8E, B1 gives FF61 + B1 -
            // A1 = FF71.
            const unsigned t = bytes[++i];
            char16_t unit = 0;
            if (c == 0x8E)
                unit = t >= 0xA1 && t <= 0xDF ? static_cast<char16_t>(0xFF61 + t - 0xA1) : 0;
            else
                unit = Cp20932Pair(c, t);
            out[written++] = unit ? unit : kJapaneseDefaultChar;
        } else {
            // Only the lead is consumed, so a line break after it survives.
            out[written++] = kJapaneseDefaultChar;
        }
    }
    return written;
}

} // namespace zrx::text
