#pragma once
// How settings texts are read as numbers. Plain text logic, no system calls.
#include <cstdint>
#include <string_view>

namespace zrx {

// A view value ("viewitem", "viewtype", "sortmode"): "RGB(r,g,b" (each part optionally negative,
// the closing parenthesis optional) gives r + g*256 + b*65536; "0x"/"0X" hexadecimal up to the
// first non-digit; any other text 0; an empty text the default.
std::uint32_t ParseViewValue(std::wstring_view text, std::uint32_t defaultValue);

// An optional '-' and decimal digits; the first other character ends the number; no digits
// give 0. Values beyond the 32-bit range are held at its ends.
std::int32_t ParseSignedDecimal(std::wstring_view text);

} // namespace zrx
