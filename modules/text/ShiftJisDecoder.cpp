#include "modules/text/CodePageTables.h"
#include "modules/text/Decoders.h"

namespace zrx::text {

namespace {

bool IsLead(unsigned c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrail(unsigned t) { return t >= 0x40 && t <= 0xFC && t != 0x7F; }

// Single bytes outside ASCII and half-width katakana, as the platform's table maps them.
char16_t SingleByte(unsigned c)
{
    if (c < 0x81)
        return static_cast<char16_t>(c);
    if (c >= 0xA1 && c <= 0xDF)
        return static_cast<char16_t>(0xFF61 + c - 0xA1);
    if (c == 0xA0)
        return 0xF8F0;
    if (c >= 0xFD)
        return static_cast<char16_t>(0xF8F1 + c - 0xFD);
    return kJapaneseDefaultChar;
}

} // namespace

std::size_t DecodeShiftJis(const std::uint8_t* bytes, std::size_t size, char16_t* out)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned c = bytes[i];
        if (!IsLead(c)) {
            out[written++] = SingleByte(c);
            continue;
        }
        // A byte that cannot follow a lead byte is kept: a stray lead byte must not swallow the
        // line break after it.
        if (i + 1 < size && IsTrail(bytes[i + 1])) {
            const char16_t pair = Cp932Pair(c, bytes[++i]);
            out[written++] = pair ? pair : kJapaneseDefaultChar;
        } else {
            out[written++] = kJapaneseDefaultChar;
        }
    }
    return written;
}

} // namespace zrx::text
