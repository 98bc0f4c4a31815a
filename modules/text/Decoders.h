#pragma once
// Byte-to-UTF-16 decoders of the text convert modules. Each writes at most `size` code units
// (one per input byte at most, so a caller buffer of `size` units always suffices) and answers
// how many it wrote. Invalid input becomes the code page's replacement character, as the
// platform converter does: U+30FB for the Japanese code pages, U+FFFD for UTF-8.
#include <cstddef>
#include <cstdint>

namespace zrx::text {

inline constexpr char16_t kJapaneseDefaultChar = 0x30FB;
inline constexpr char16_t kReplacementChar = 0xFFFD;

std::size_t DecodeShiftJis(const std::uint8_t* bytes, std::size_t size, char16_t* out);
std::size_t DecodeEucJp(const std::uint8_t* bytes, std::size_t size, char16_t* out);
std::size_t DecodeUtf8(const std::uint8_t* bytes, std::size_t size, char16_t* out);
std::size_t DecodeIso2022Jp(const std::uint8_t* bytes, std::size_t size, char16_t* out);
// UTF-16 taken unit by unit: size / 2 units, an odd last byte is dropped. Little endian unless
// the bytes start with the big-endian mark FE FF; the mark itself is kept (as U+FEFF).
std::size_t CopyUtf16(const std::uint8_t* bytes, std::size_t size, char16_t* out);
// The text after the first two bytes (the mark, or whatever stands there when the module was
// chosen by hand), big endian when those two bytes are FE FF: (size - 2) / 2 units.
std::size_t CopyUtf16AfterMark(const std::uint8_t* bytes, std::size_t size, char16_t* out);

} // namespace zrx::text
