#pragma once
// Colour values as the settings files hold them: "RGB(r,g,b)" or a hexadecimal 0xBBGGRR
// (the COLORREF, red in the low byte). Portable: no windows.h, UTF-16 as char16_t.
#include <cstdint>
#include <string>
#include <string_view>

namespace zrx {

// "RGB(" r "," g "," b ")": each part decimal with an optional '-', taken modulo 256; a
// missing closing parenthesis is tolerated and parts that are not there count as 0.
// "0x"/"0X" and hexadecimal digits, up to the first other character, masked to 0xBBGGRR.
// Anything else gives 0 (black).
uint32_t ParseColorText(std::u16string_view text);

// "RGB(%d,%d,%d)" of the low three bytes.
std::u16string FormatColorText(uint32_t color);

// Red, green and blue parts of a 0xBBGGRR value, and back.
constexpr uint32_t ColorRed(uint32_t color) { return color & 0xFF; }
constexpr uint32_t ColorGreen(uint32_t color) { return (color >> 8) & 0xFF; }
constexpr uint32_t ColorBlue(uint32_t color) { return (color >> 16) & 0xFF; }
constexpr uint32_t MakeColor(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// Each channel × percent ÷ 100 in integer arithmetic, at most 255 (and at least 0).
uint32_t ScaleColor(uint32_t color, int percent);

#if defined(_WIN32)
// wchar_t is UTF-16 on Windows.
inline uint32_t ParseColorText(std::wstring_view text)
{
    return ParseColorText(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}
inline std::wstring FormatColorTextW(uint32_t color)
{
    std::u16string text = FormatColorText(color);
    return std::wstring(text.begin(), text.end());
}
#endif

} // namespace zrx
