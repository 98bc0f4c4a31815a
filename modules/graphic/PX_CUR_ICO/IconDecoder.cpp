#include "modules/graphic/PX_CUR_ICO/IconDecoder.h"

#include <algorithm>
#include <array>

#include "modules/graphic/common/BitmapSetComposer.h"
#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/DescriptionText.h"

namespace zrx::graphic::ico {

namespace {

constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint64_t kDirectoryStart = 6;
constexpr std::uint64_t kEntryBytes = 16;
constexpr std::uint32_t kTransparentBlack = PackPixel(0, 0, 0, 255);

enum FileType : std::uint16_t { kIcon = 1, kCursor = 2 };

struct Entry {
    std::uint32_t size;   // 0 in the file means 256
    std::uint16_t hotX;   // planes for icons
    std::uint16_t hotY;   // bit count for icons
    std::uint64_t offset;
};

std::uint64_t Stride(std::uint64_t width, std::uint64_t bits) { return (width * bits + 31) / 32 * 4; }

// The largest PNG side that is copied as it is; larger images (which the entry's size byte
// cannot describe) are scaled into the entry.
constexpr std::int64_t kLargestUnscaledPng = 256;

std::uint32_t AlphaToT(std::uint32_t pixel) { return (pixel & 0x00FFFFFFu) | (255u - (pixel >> 24)) << 24; }

// PNG image: up to 256 pixels the top-left size x size square, larger ones scaled into it.
bool DecodePngImage(std::span<const std::uint8_t> data, std::int64_t width, std::int64_t height, std::uint32_t size,
                    const PngOpener& png, Picture& out)
{
    const std::unique_ptr<PngImage> image = png(data);
    if (!image || image->Width() != width || image->Height() != height || !out.Allocate(size, size))
        return false;
    if (width > kLargestUnscaledPng || height > kLargestUnscaledPng)
        return ScalePngInto(*image, out.width, out);
    std::vector<std::uint32_t> square(static_cast<std::size_t>(size) * size);
    if (!image->Copy(0, 0, out.width, out.height, square.data()))
        return false;
    for (std::int32_t y = 0; y < out.height; ++y) {
        const std::uint32_t* src = square.data() + static_cast<std::size_t>(y) * out.width;
        std::uint32_t* dst = out.RowFromTop(y);
        for (std::int32_t x = 0; x < out.width; ++x)
            dst[x] = AlphaToT(src[x]);
    }
    return true;
}

// Work still allowed in this load, in source pixels.
class WorkBudget {
public:
    bool Take(std::int64_t pixels)
    {
        if (pixels > m_left)
            return false;
        m_left -= pixels;
        return true;
    }

private:
    std::int64_t m_left = kMaxLoadPixels;
};

// Info-header image; answers the bit count for the description, 0 when the entry fails. The
// picture is width x width; `fits` says whether that size may be decoded at all.
int DecodeDibImage(ByteReader& in, std::uint64_t start, bool cursor, std::uint32_t xorDib,
                   const std::function<bool(std::int64_t)>& fits, Picture& out)
{
    // Checked first: a failed read would mark the shared reader and fail every later entry too.
    if (!in.Has(start, kInfoHeaderBytes))
        return 0;
    const std::int64_t width = in.I32(start + 4);
    const int bits = in.U16(start + 14);
    if (!in.ok() || !FitsPixelCap(width, width))
        return 0;
    const bool indexed = bits == 1 || bits == 4 || bits == 8;
    if (!indexed && bits != 16 && bits != 24 && bits != 32)
        return 0;
    const std::uint64_t paletteStart = start + kInfoHeaderBytes;
    const std::uint64_t paletteBytes = indexed ? (std::uint64_t{4} << bits) : 0;
    const std::uint64_t xorStart = paletteStart + paletteBytes;
    const std::uint64_t xorStride = Stride(width, bits);
    const std::uint64_t andStart = xorStart + xorStride * width;
    const std::uint64_t andStride = Stride(width, 1);
    const std::uint64_t andBytes = bits < 32 ? andStride * width : 0;
    if (!in.Has(paletteStart, paletteBytes) || !in.Has(xorStart, xorStride * width) || !in.Has(andStart, andBytes))
        return 0;
    if (!fits(width))
        return 0;

    std::array<std::uint32_t, 256> palette{};
    if (indexed) {
        for (std::uint64_t i = 0; i < (std::uint64_t{1} << bits); ++i) {
            const std::uint8_t* e = in.Data() + paletteStart + 4 * i;
            palette[i] = PackPixel(e[0], e[1], e[2], 0);
        }
    }
    if (!out.Allocate(width, width))
        return 0;
    for (std::int32_t y = 0; y < out.height; ++y) {
        // Rows stay in file order: the file's first row is the bottom one.
        const std::uint8_t* row = in.Data() + xorStart + xorStride * y;
        std::uint32_t* dst = out.Row(y);
        for (std::int32_t x = 0; x < out.width; ++x) {
            switch (bits) {
            case 1: dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1u]; break;
            case 4: dst[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u]; break;
            case 8: dst[x] = palette[row[x]]; break;
            case 16: {
                const std::uint32_t v = LoadU16(row + 2 * x);
                dst[x] = PackPixel((v & 31u) * 255 / 31, ((v >> 5) & 31u) * 255 / 31, ((v >> 10) & 31u) * 255 / 31, 0);
                break;
            }
            case 24: dst[x] = PackPixel(row[3 * x], row[3 * x + 1], row[3 * x + 2], 0); break;
            default: dst[x] = PackPixel(row[4 * x], row[4 * x + 1], row[4 * x + 2], 255u - row[4 * x + 3]); break;
            }
        }
        if (bits == 32)
            continue;
        const std::uint8_t* mask = in.Data() + andStart + andStride * y;
        for (std::int32_t x = 0; x < out.width; ++x) {
            if (!((mask[x >> 3] >> (7 - (x & 7))) & 1u))
                continue;
            dst[x] = (cursor && dst[x] == 0x00FFFFFFu) ? xorDib : kTransparentBlack;
        }
    }
    return bits;
}

} // namespace

int PngBitsPerPixel(std::span<const std::uint8_t> png)
{
    // Signature (8), IHDR length and type (8), width, height (8), then bit depth and colour type.
    if (png.size() < 26)
        return 0;
    const int depth = png[24];
    switch (png[25]) {
    case 0:
    case 3: return depth;
    case 2: return depth * 3;
    case 4: return depth * 2;
    case 6: return depth * 4;
    default: return 0;
    }
}

bool PngHeaderSize(std::span<const std::uint8_t> png, std::int64_t& width, std::int64_t& height)
{
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
        !std::equal(png.begin() + 12, png.begin() + 16, "IHDR"))
        return false;
    const auto big32 = [&](std::size_t at) {
        return std::int64_t{png[at]} << 24 | std::int64_t{png[at + 1]} << 16 | std::int64_t{png[at + 2]} << 8 |
               png[at + 3];
    };
    width = big32(16);
    height = big32(20);
    return true;
}

bool ScalePngInto(PngImage& image, std::int32_t size, Picture& out)
{
    // Source pixel j covers [j * size, (j + 1) * size) and target pixel o covers
    // [o * W, (o + 1) * W), both in units of 1 / size source pixels; the weight of j in o is
    // the length of their overlap, so each target pixel's weights add up to W (and H).
    const std::int64_t w = image.Width();
    const std::int64_t h = image.Height();
    const std::int64_t s = size;
    const auto overlap = [s](std::int64_t j, std::int64_t o, std::int64_t extent) {
        return std::max<std::int64_t>(0, std::min((j + 1) * s, (o + 1) * extent) - std::max(j * s, o * extent));
    };
    struct Sum {
        std::uint64_t alpha = 0;
        std::uint64_t colour[3] = {};
    };
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    std::vector<Sum> sums(static_cast<std::size_t>(s));
    const std::uint64_t total = static_cast<std::uint64_t>(w * h);
    for (std::int64_t oy = 0; oy < s; ++oy) {
        std::fill(sums.begin(), sums.end(), Sum{});
        for (std::int64_t j = oy * h / s; j < h && j * s < (oy + 1) * h; ++j) {
            const std::uint64_t wy = static_cast<std::uint64_t>(overlap(j, oy, h));
            if (!wy)
                continue;
            if (!image.Copy(0, static_cast<std::int32_t>(j), static_cast<std::int32_t>(w), 1, row.data()))
                return false;
            for (std::int64_t ox = 0; ox < s; ++ox) {
                Sum& sum = sums[static_cast<std::size_t>(ox)];
                for (std::int64_t i = ox * w / s; i < w && i * s < (ox + 1) * w; ++i) {
                    const std::uint64_t weight = wy * static_cast<std::uint64_t>(overlap(i, ox, w));
                    const std::uint32_t p = row[static_cast<std::size_t>(i)];
                    const std::uint64_t a = weight * (p >> 24);
                    sum.alpha += a;
                    for (int c = 0; c < 3; ++c)
                        sum.colour[c] += a * (p >> (8 * c) & 0xFFu);
                }
            }
        }
        std::uint32_t* dst = out.RowFromTop(static_cast<std::int32_t>(oy));
        for (std::int64_t ox = 0; ox < s; ++ox) {
            const Sum& sum = sums[static_cast<std::size_t>(ox)];
            const std::uint32_t alpha = static_cast<std::uint32_t>((sum.alpha + total / 2) / total);
            std::uint32_t colour[3] = {};
            for (int c = 0; c < 3 && sum.alpha; ++c)
                colour[c] = static_cast<std::uint32_t>((sum.colour[c] + sum.alpha / 2) / sum.alpha);
            dst[ox] = PackPixel(colour[0], colour[1], colour[2], 255 - alpha);
        }
    }
    return true;
}

std::optional<DecodedIcon> DecodeIcon(std::span<const std::uint8_t> file, std::uint32_t xorColor, const PngOpener& png)
{
    ByteReader in(file);
    if (!in.Has(0, kDirectoryStart) || in.U16(0) != 0)
        return std::nullopt;
    const std::uint16_t type = in.U16(2);
    const std::uint16_t count = in.U16(4);
    if (type != kIcon && type != kCursor)
        return std::nullopt;
    const bool cursor = type == kCursor;
    const std::uint32_t xorDib = ColorRefToDib(xorColor);

    DecodedIcon result;
    CompositeBudget composite;
    WorkBudget work;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = kDirectoryStart + kEntryBytes * i;
        if (!in.Has(at, kEntryBytes))
            break; // the count promises more entries than the file holds
        Entry entry;
        entry.size = file[at] ? file[at] : 256;
        entry.hotX = in.U16(at + 4);
        entry.hotY = in.U16(at + 6);
        entry.offset = in.U32(at + 12);
        // The image runs from its offset to at most the end of the file; every read below is
        // checked against that.
        if (!in.Has(entry.offset, 4))
            continue;
        const std::span<const std::uint8_t> data = file.subspan(static_cast<std::size_t>(entry.offset));

        // Each entry's size is checked against the composite and the load's work before any
        // of its pixels is decoded: an entry that would not be shown costs nothing.
        Picture picture;
        int bits = 0;
        if (in.U32(entry.offset) != kInfoHeaderBytes) {
            std::int64_t width = 0;
            std::int64_t height = 0;
            if (!png || !PngHeaderSize(data, width, height) || !FitsPixelCap(width, height))
                continue;
            // A PNG smaller than its entry fails it, unless it is large enough to be scaled.
            const bool scaled = width > kLargestUnscaledPng || height > kLargestUnscaledPng;
            if (!scaled && (width < entry.size || height < entry.size))
                continue;
            if (!composite.Fits(entry.size, entry.size) || !work.Take(width * height))
                continue;
            if (!DecodePngImage(data, width, height, entry.size, png, picture))
                continue; // (a picture that failed halfway is dropped with it)
            bits = PngBitsPerPixel(data);
        } else {
            const auto fits = [&](std::int64_t width) {
                return composite.Fits(width, width) && work.Take(width * width);
            };
            bits = DecodeDibImage(in, entry.offset, cursor, xorDib, fits, picture);
        }
        if (picture.pixels.empty())
            continue;
        composite.Add(picture.width, picture.height);
        picture.transparent = true;

        if (!result.description.empty())
            result.description += " : ";
        if (cursor)
            result.description += FormatAscii("%dbit %dpx (%d,%d)", bits, static_cast<int>(entry.size), entry.hotX, entry.hotY);
        else
            result.description += FormatAscii("%dbit %dpx", bits, static_cast<int>(entry.size));
        result.pictures.push_back(std::move(picture));
    }
    if (result.pictures.empty())
        return std::nullopt;
    return result;
}

} // namespace zrx::graphic::ico
