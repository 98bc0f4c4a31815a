#pragma once
// Detection tests of the text convert modules. Each answers its code page when the bytes pass,
// else 0.
#include <cstddef>
#include <cstdint>

namespace zrx::text {

// Type 11: byte-order marks at the start.
int DetectUtf8Mark(const std::uint8_t* bytes, std::size_t size);    // EF BB BF -> 65001
// FF FE (little endian) or FE FF (big endian) -> 65534: one module reads both byte orders.
int DetectUtf16Mark(const std::uint8_t* bytes, std::size_t size);
// Type 12: an ESC "$" followed later by an ESC "(" -> 50220.
int DetectIso2022JpEscape(const std::uint8_t* bytes, std::size_t size);
// Type 13: byte patterns over the whole buffer.
int DetectShiftJisPattern(const std::uint8_t* bytes, std::size_t size); // -> 932
int DetectEucJpPattern(const std::uint8_t* bytes, std::size_t size);    // -> 20932
int DetectUtf8Pattern(const std::uint8_t* bytes, std::size_t size);     // -> 65001

} // namespace zrx::text
