#pragma once
// Detection tests of the text convert modules. Each answers its code page when the bytes pass,
// else 0.
#include <cstddef>
#include <cstdint>

namespace zrx::text {

// Type 11: byte-order marks at the start.
int DetectUtf8Mark(const std::uint8_t* bytes, std::size_t size);    // EF BB BF -> 65001
int DetectUtf16LeMark(const std::uint8_t* bytes, std::size_t size); // FF FE -> 65534
// Type 12: an ESC "$" followed later by an ESC "(" -> 50220.
int DetectIso2022JpEscape(const std::uint8_t* bytes, std::size_t size);
// Type 13: byte patterns over the whole buffer.
int DetectShiftJisPattern(const std::uint8_t* bytes, std::size_t size); // -> 932
int DetectEucJpPattern(const std::uint8_t* bytes, std::size_t size);    // -> 20932
int DetectUtf8Pattern(const std::uint8_t* bytes, std::size_t size);     // -> 65001

} // namespace zrx::text
