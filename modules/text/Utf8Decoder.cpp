/*
 * Decodes UTF-8 to UTF-16 in one pass. The lead byte sets the number of continuation bytes and the
 * range of the first, the inner loop adds six bits from each, and the result goes out as one unit
 * or a surrogate pair. Malformed input yields replacement characters and never stops the pass.
 */
#include "modules/text/Decoders.h"

namespace zrx::text {

std::size_t DecodeUtf8(const std::uint8_t* bytes, std::size_t size, char16_t* out)
{
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < size) {
        const unsigned c = bytes[i];
        if (c < 0x80) {
            out[written++] = static_cast<char16_t>(c);
            ++i;
            continue;
        }
        std::size_t follow = 0;
        char32_t code = 0;
        // The first continuation byte's range rules out overlong forms, surrogates and values
        // above U+10FFFF.
        unsigned low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            code = c & 0x0F;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            code = c & 0x07;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        }
        // A bad sequence becomes one replacement character for its longest valid start.
        std::size_t used = 1;
        // Bytes 80 to C1 and F5 to FF match no branch above, so they fail here as sequences of one
        // byte.
        bool complete = follow > 0;
        for (std::size_t k = 1; complete && k <= follow; ++k) {
            const unsigned t = i + k < size ? bytes[i + k] : 0;
            if (i + k >= size || t < low || t > high) {
                complete = false;
                break;
            }
            code = (code << 6) | (t & 0x3F);
            low = 0x80;
            high = 0xBF;
            ++used;
        }
        if (!complete) {
            out[written++] = kReplacementChar;
            // The byte that did not fit is read again as a new start: E2 82 41 gives one
            // replacement character, then A.
            i += used;
            continue;
        }
        // U+1F600 leaves F600 after the subtraction, giving D83D and DE00: four input bytes, two
        // units.
        if (code >= 0x10000) {
            code -= 0x10000;
            out[written++] = static_cast<char16_t>(0xD800 + (code >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(code);
        }
        i += used;
    }
    return written;
}

} // namespace zrx::text
