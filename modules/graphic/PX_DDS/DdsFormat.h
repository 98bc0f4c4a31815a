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
    // Beyond the first set: 16-bit colour by masks (R5G6B5, A1R5G5B5, A4R4G4B4 and kin),
    // luminance with or without alpha, 24-bit with red and blue the other way, and the one- and
    // two-channel blocks and BC7.
    kMaskedRgb = 40,
    kLuminance = 50,
    kB8G8R8 = 120,
    kBc4 = 80,
    kBc5 = 83,
    kBc7 = 98,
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
    int blockBytes = 0;    // bytes per 4 x 4 block, 0 for the row formats
    std::uint32_t fourCC = 0;
    bool signedChannels = false; // BC4 and BC5 holding signed values
    bool useAlpha = false;       // kMaskedRgb and kLuminance: the alpha mask holds alpha
    std::string name;            // kMaskedRgb and kLuminance: channels from the masks, e.g. "A1R5G5B5"
    Channel red, green, blue, alpha; // kLuminance keeps the luminance mask in red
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
    // The extension header after a "DX10" FourCC.
    bool dx10 = false;
    std::uint32_t dxgiFormat = 0;
    std::uint32_t dimension = 0; // 2 one-, 3 two-, 4 three-dimensional
    std::uint32_t miscFlag = 0;  // 0x4: cube map
    std::uint32_t arraySize = 0;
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
constexpr std::uint32_t kPixelLuminance = 0x20000;
constexpr std::uint32_t kCaps2CubeAllFaces = 0xFE00;
constexpr std::uint32_t kCaps2Volume = 0x200000;
constexpr std::uint32_t kDx10MiscCube = 0x4;
constexpr std::uint32_t kDx10Texture3D = 4;

// Reads the header; nullopt when the magic is wrong or the header is cut off.
std::optional<Header> ReadHeader(std::span<const std::uint8_t> file);
// The format record; nullopt for every combination PX_DDS does not decode. A DX10 header's
// format decides when it names one PX_DDS knows; otherwise the legacy fields do.
std::optional<Format> ParseFormat(const Header& header);
// The text that starts the description, e.g. "16bit DXT1 R5G6B5 " or "32bit A8R8G8B8 ".
std::string FormatText(const Format& format);

} // namespace zrx::graphic::dds
