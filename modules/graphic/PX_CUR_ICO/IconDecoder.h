#pragma once
// PX_CUR_ICO's decoder: every image of an icon or cursor file as its own picture, AND masks
// turned into transparency and screen-inverting cursor pixels into the XOR colour. Portable:
// PNG images are opened by a decoder the caller supplies (the platform's imaging in the DLL).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic::ico {

// An opened PNG stream. Pixels come out by rectangle, so an entry copies only what it shows.
class PngImage {
public:
    virtual ~PngImage() = default;
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    // `width` x `rows` pixels from (left, top) into `out`, rows top to bottom, each pixel
    // B | G << 8 | R << 16 | A << 24 with straight alpha. False when the decoder fails.
    virtual bool Copy(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t rows,
                      std::uint32_t* out) = 0;

protected:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

// Opens a PNG stream; null when it cannot. May be empty: PNG images then fail their entry. It is
// called only after the stream's header size has passed the limits.
using PngOpener = std::function<std::unique_ptr<PngImage>(std::span<const std::uint8_t> png)>;

struct DecodedIcon {
    std::vector<Picture> pictures; // fourth byte = transparency T
    std::string description;       // entries joined with " : "
};

// Source pixels one load may decode in all, PNG images and failed entries included: a file of
// thousands of large entries costs no more than one composite's worth of pixels.
constexpr std::int64_t kMaxLoadPixels = kMaxPicturePixels;

// nullopt: non-zero reserved field, or no image decoded. `xorColor` is a COLORREF.
std::optional<DecodedIcon> DecodeIcon(std::span<const std::uint8_t> file, std::uint32_t xorColor, const PngOpener& png);

// The bits per pixel the PNG header gives (bit depth times channels), 0 when it is unreadable.
int PngBitsPerPixel(std::span<const std::uint8_t> png);

// The width and height in the PNG header; false when the signature or header is not there.
bool PngHeaderSize(std::span<const std::uint8_t> png, std::int64_t& width, std::int64_t& height);

// Scales an image into a size x size picture by the share each source pixel covers of each
// target pixel (a box filter), colours weighted by alpha; T = 255 - alpha. Reads one source row
// at a time. False when the image fails to copy.
bool ScalePngInto(PngImage& image, std::int32_t size, Picture& out);

} // namespace zrx::graphic::ico
