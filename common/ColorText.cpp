/*
 * Converts between colour text in the settings and 0xBBGGRR values, and scales a colour's
 * brightness. Parsing picks a form by its prefix; the "RGB" branch reads its parts through one
 * cursor that the small helpers move forward, and the "0x" branch collects digits directly.
 * Nothing here reports an error: unreadable input ends up as 0 or as the parts read so far. The
 * prefix match is exact, so leading spaces or a lower-case "rgb" also give 0.
 */
#include "common/ColorText.h"

namespace zrx {

namespace {

bool StartsWith(std::u16string_view text, std::u16string_view prefix)
{
    // substr shortens the count when the text is shorter than the prefix, so short or empty text
    // compares unequal and nothing is thrown.
    return text.substr(0, prefix.size()) == prefix;
}

void SkipSpaces(std::u16string_view text, size_t& pos)
{
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
}

// One decimal part modulo 256; the accumulator stays small however many digits follow.
uint32_t ReadPart(std::u16string_view text, size_t& pos)
{
    SkipSpaces(text, pos);
    bool negative = false;
    if (pos < text.size() && text[pos] == u'-') {
        negative = true;
        ++pos;
    }
    uint32_t value = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        // Masking at each step gives the same result as masking at the end: "300" goes 3, 30, 300
        // & 0xFF = 44.
        value = (value * 10 + static_cast<uint32_t>(text[pos] - u'0')) & 0xFF;
        ++pos;
    }
    SkipSpaces(text, pos);
    // "-1" gives 255; the mask is for "-0", where 256 - 0 would otherwise leave the byte range.
    return negative ? (256 - value) & 0xFF : value;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

uint32_t ParseColorText(std::u16string_view text)
{
    if (StartsWith(text, u"RGB")) {
        size_t pos = 3;
        SkipSpaces(text, pos);
        if (pos >= text.size() || text[pos] != u'(')
            return 0;
        ++pos;
        uint32_t parts[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            parts[i] = ReadPart(text, pos);
            // A part without a comma after it is the last one read, so "RGB(1,2" becomes red 1,
            // green 2, blue 0.
            if (pos >= text.size() || text[pos] != u',')
                break;
            ++pos;
        }
        return MakeColor(parts[0], parts[1], parts[2]);
    }
    if (StartsWith(text, u"0x") || StartsWith(text, u"0X")) {
        uint32_t value = 0;
        for (size_t pos = 2; pos < text.size(); ++pos) {
            int digit = HexDigit(text[pos]);
            if (digit < 0)
                break;
            // With more than eight digits the earliest ones are shifted out of the 32 bits.
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
        // The top byte of a COLORREF selects palette modes; a colour setting never means that.
        return value & 0xFFFFFF;
    }
    return 0;
}

std::u16string FormatColorText(uint32_t color)
{
    auto number = [](uint32_t v) {
        std::u16string s;
        // The body runs once even for 0, so a zero channel is written as "0" and not as nothing.
        do {
            s.insert(s.begin(), static_cast<char16_t>(u'0' + v % 10));
            v /= 10;
        } while (v);
        return s;
    };
    return u"RGB(" + number(ColorRed(color)) + u"," + number(ColorGreen(color)) + u"," +
           number(ColorBlue(color)) + u")";
}

uint32_t ScaleColor(uint32_t color, int percent)
{
    // Without this a negative percentage would turn into a huge unsigned factor and come out as
    // 255 instead of 0.
    if (percent < 0)
        percent = 0;
    auto scale = [percent](uint32_t channel) {
        // The product is formed in 64 bits so that a large percentage cannot overflow before the
        // limit is applied: 200 at 150 percent is 300, stored as 255.
        uint64_t v = static_cast<uint64_t>(channel) * static_cast<uint64_t>(percent) / 100;
        return static_cast<uint32_t>(v > 255 ? 255 : v);
    };
    return MakeColor(scale(ColorRed(color)), scale(ColorGreen(color)), scale(ColorBlue(color)));
}

} // namespace zrx
