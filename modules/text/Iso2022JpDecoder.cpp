#include "modules/text/CodePageTables.h"
#include "modules/text/Decoders.h"

namespace zrx::text {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kShiftOut = 0x0E;
constexpr std::uint8_t kShiftIn = 0x0F;

enum class Set { Ascii, Katakana, Kanji };

char16_t HalfWidthKatakana(unsigned c) { return static_cast<char16_t>(0xFF61 + c - 0x21); }

// JIS X 0208 row/cell bytes (0x21..0x7E each) mapped through the 932 table, as the code page
// does: this also gives the NEC special characters of row 13 and the extensions of rows 89-92.
char16_t JisPair(unsigned j1, unsigned j2)
{
    const unsigned lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    const unsigned trail = (j1 & 1) ? j2 + (j2 <= 0x5F ? 0x1F : 0x20) : j2 + 0x7E;
    const char16_t unit = Cp932Pair(lead, trail);
    return unit ? unit : kJapaneseDefaultChar;
}

// The designation an escape sequence at bytes[i] makes, and its length; 0 when unknown.
std::size_t ReadEscape(const std::uint8_t* bytes, std::size_t size, std::size_t i, Set& set)
{
    if (i + 2 >= size)
        return 0;
    const std::uint8_t a = bytes[i + 1], b = bytes[i + 2];
    if (a == '(' && (b == 'B' || b == 'J')) {
        set = Set::Ascii;
        return 3;
    }
    if (a == '(' && b == 'I') {
        set = Set::Katakana;
        return 3;
    }
    if (a == '$' && (b == '@' || b == 'B')) {
        set = Set::Kanji;
        return 3;
    }
    // ESC & @ only announces the 1990 revision before ESC $ B.
    if (a == '&' && b == '@')
        return 3;
    return 0;
}

} // namespace

std::size_t DecodeIso2022Jp(const std::uint8_t* bytes, std::size_t size, char16_t* out)
{
    std::size_t written = 0;
    Set designated = Set::Ascii;
    bool shiftedOut = false;
    std::size_t i = 0;
    while (i < size) {
        const unsigned c = bytes[i];
        if (c == kEsc) {
            if (const std::size_t length = ReadEscape(bytes, size, i, designated)) {
                i += length;
                continue;
            }
            out[written++] = kEsc;
            ++i;
            continue;
        }
        if (c == kShiftOut || c == kShiftIn) {
            shiftedOut = c == kShiftOut;
            ++i;
            continue;
        }
        // Controls and space pass in every set: senders often keep line breaks inside kanji runs.
        if (c <= 0x20 || c == 0x7F) {
            out[written++] = static_cast<char16_t>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            out[written++] = c >= 0xA1 && c <= 0xDF ? static_cast<char16_t>(0xFF61 + c - 0xA1)
                                                    : kJapaneseDefaultChar;
            ++i;
            continue;
        }
        const Set set = shiftedOut ? Set::Katakana : designated;
        if (set == Set::Ascii) {
            out[written++] = static_cast<char16_t>(c);
            ++i;
        } else if (set == Set::Katakana) {
            out[written++] = c <= 0x5F ? HalfWidthKatakana(c) : kJapaneseDefaultChar;
            ++i;
        } else if (i + 1 < size && bytes[i + 1] > 0x20 && bytes[i + 1] < 0x7F) {
            out[written++] = JisPair(c, bytes[i + 1]);
            i += 2;
        } else {
            out[written++] = kJapaneseDefaultChar;
            ++i;
        }
    }
    return written;
}

} // namespace zrx::text
