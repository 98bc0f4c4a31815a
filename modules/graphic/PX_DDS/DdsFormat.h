#pragma once
// The DDS header fields PX_DDS uses and the format record parsed from them. Portable.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zrx::graphic::dds {

enum Kind : int {
    kUnknown = 0,
    kR8G8B8 = 20,
    kA8R8G8B8 = 21,
    kX8R8G8B8 = 22,
    kDxt = 23,
    kA8 = 28,
    kA8B8G8R8 = 32,
    kX8B8G8R8 = 33,
};

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0; // trailing zero bits of the mask
    int width = 0; // set bits of the mask
};

struct Format {
    int kind = kUnknown;
    int bits = 0;
    int bytesPerPixel = 0; // 0 for the block formats
    std::uint32_t fourCC = 0;
    Channel red, green, blue, alpha;
};

struct Header {
    std::uint32_t flags = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipCount = 0;
    std::uint32_t pixelFlags = 0;
    std::uint32_t fourCC = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t masks[4] = {}; // red, green, blue, alpha
    std::uint32_t caps2 = 0;
    std::uint64_t dataOffset = 0;
};

constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}
constexpr std::uint32_t kMagic = FourCC('D', 'D', 'S', ' ');
constexpr std::uint32_t kDxt1 = FourCC('D', 'X', 'T', '1');
constexpr std::uint32_t kDxt3 = FourCC('D', 'X', 'T', '3');
constexpr std::uint32_t kDxt5 = FourCC('D', 'X', 'T', '5');
constexpr std::uint32_t kDx10 = FourCC('D', 'X', '1', '0');

constexpr std::uint32_t kFlagMipCount = 0x20000;
constexpr std::uint32_t kPixelAlpha = 0x1;
constexpr std::uint32_t kPixelAlphaOnly = 0x2;
constexpr std::uint32_t kPixelFourCC = 0x4;
constexpr std::uint32_t kPixelRgb = 0x40;
constexpr std::uint32_t kCaps2CubeAllFaces = 0xFE00;
constexpr std::uint32_t kCaps2Volume = 0x200000;

// Reads the header; nullopt when the magic is wrong or the header is cut off.
std::optional<Header> ReadHeader(std::span<const std::uint8_t> file);
// The format record; nullopt for every combination PX_DDS does not decode.
std::optional<Format> ParseFormat(const Header& header);
// The text that starts the description, e.g. "16bit DXT1 R5G6B5 " or "32bit A8R8G8B8 ".
std::string FormatText(const Format& format);

} // namespace zrx::graphic::dds
