/*
 * Turns the text of a setting into a number without a way to report failure: text with no readable
 * number gives 0, and an empty view value gives the caller's default. The signed reader and the
 * blank skipper advance a position held by their caller, which lets the RGB form read its parts
 * one after another. Signed decimals are computed in 64 bits and brought down to 32 at the end.
 */
#include "zrx/core/SettingsText.h"

#include <limits>

namespace zrx {
namespace {

constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads [-]digits at pos, leaving pos behind them; held to the 32-bit range so long inputs
// cannot overflow.
std::int64_t ReadSigned(std::wstring_view text, size_t& pos)
{
    bool negative = false;
    if (pos < text.size() && text[pos] == L'-') {
        negative = true;
        ++pos;
    }
    std::int64_t value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // Growth stops once the value passes 2147483648, so it peaks at 21474836489, far inside 64
        // bits. Further digits are still skipped, so pos ends behind the whole number.
        if (value <= kMax32 + 1)
            value = value * 10 + (text[pos] - L'0');
        ++pos;
    }
    if (negative)
        value = -value;
    return value < kMin32 ? kMin32 : (value > kMax32 ? kMax32 : value);
}

void SkipBlanks(std::wstring_view text, size_t& pos)
{
    while (pos < text.size() && (text[pos] == L' ' || text[pos] == L'\t'))
        ++pos;
}

std::uint32_t ParseRgb(std::wstring_view text)
{
    size_t pos = 3;  // behind "RGB"
    SkipBlanks(text, pos);
    if (pos < text.size() && text[pos] == L'(')
        ++pos;
    std::int64_t parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        SkipBlanks(text, pos);
        parts[i] = ReadSigned(text, pos);
        SkipBlanks(text, pos);
        // Without a comma the parts not yet read stay 0: "RGB(5)" gives 5.
        if (pos < text.size() && text[pos] == L',')
            ++pos;
        else
            break;
    }
    // "RGB(1,2,3" gives 1 + 512 + 196608 = 197121. A negative sum wraps modulo 2^32, so "RGB(-1"
    // gives 0xFFFFFFFF.
    std::int64_t sum = parts[0] + parts[1] * 256 + parts[2] * 65536;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum));
}

std::uint32_t ParseHex(std::wstring_view text)
{
    std::uint32_t value = 0;
    for (size_t pos = 2; pos < text.size(); ++pos) {
        wchar_t c = text[pos];
        unsigned digit;
        if (IsDigit(c))
            digit = c - L'0';
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            break;
        // Past eight digits the earliest ones are shifted out: "0x123456789" gives 0x23456789.
        value = (value << 4) | digit;
    }
    return value;
}

} // namespace

std::uint32_t ParseViewValue(std::wstring_view text, std::uint32_t defaultValue)
{
    if (text.empty())
        return defaultValue;
    if (text.substr(0, 3) == L"RGB")
        return ParseRgb(text);
    if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        return ParseHex(text);
    // Plain decimals end here too: "15" gives 0, while "0xF" gives 15.
    return 0;
}

std::int32_t ParseSignedDecimal(std::wstring_view text)
{
    size_t pos = 0;
    // The cast loses nothing, as ReadSigned has held the value to 32 bits. Leading blanks are not
    // skipped, so " 5" gives 0.
    return static_cast<std::int32_t>(ReadSigned(text, pos));
}

} // namespace zrx
