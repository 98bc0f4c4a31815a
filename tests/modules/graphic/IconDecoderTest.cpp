#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "AllocationCounter.h"
#include "GraphicFixtures.h"
#include "modules/graphic/PX_CUR_ICO/IconDecoder.h"
#include "modules/graphic/PX_CUR_ICO/WicPngDecoder.h"

namespace zrx::graphic::ico {
namespace {

using test::FixtureBytes;

constexpr std::uint32_t kXorColor = 0x007F7FFF; // COLORREF of RGB(255,127,127)

struct Image {
    int size;
    bool masked; // below 32 bits: AND mask pixels become transparent black
};

struct IconCase {
    const char* file;
    std::vector<Image> images;
    bool cursor;
    const char* description;
    int tolerance = 0; // scaled PNG images: ImageMagick rounds its averages its own way
};

class IconFixture : public ::testing::TestWithParam<IconCase> {};

// Compares with ImageMagick's pixels: it keeps the colour under masked pixels at alpha 0,
// where this decoder shows transparent black, or the XOR colour for white cursor pixels.
TEST_P(IconFixture, DecodesEveryImageLikeImageMagick)
{
    const IconCase& c = GetParam();
    const std::optional<DecodedIcon> decoded = DecodeIcon(FixtureBytes(c.file), kXorColor, OpenPngWithWic);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->pictures.size(), c.images.size());
    const std::vector<std::uint8_t> reference = FixtureBytes(std::string(c.file) + ".rgba");
    std::size_t at = 0;
    int xorPixels = 0;
    for (std::size_t i = 0; i < c.images.size(); ++i) {
        const Picture& p = decoded->pictures[i];
        ASSERT_EQ(p.width, c.images[i].size);
        ASSERT_EQ(p.height, c.images[i].size);
        const std::vector<std::uint8_t> ours = test::ToRgba(p, true);
        ASSERT_LE(at + ours.size(), reference.size());
        for (std::size_t k = 0; k < ours.size(); k += 4) {
            const std::uint8_t* ref = reference.data() + at + k;
            std::uint8_t expected[4] = {ref[0], ref[1], ref[2], ref[3]};
            if (ref[3] == 0 && c.images[i].masked) {
                const bool white = ref[0] == 255 && ref[1] == 255 && ref[2] == 255;
                if (c.cursor && white) {
                    const std::uint8_t xorRgba[4] = {0xFF, 0x7F, 0x7F, 255};
                    std::memcpy(expected, xorRgba, 4);
                    ++xorPixels;
                } else {
                    std::memset(expected, 0, 4);
                }
            }
            for (int ch = 0; ch < 4; ++ch)
                ASSERT_LE(std::abs(ours[k + ch] - expected[ch]), c.tolerance)
                    << c.file << " image " << i << " pixel " << k / 4;
        }
        at += ours.size();
    }
    EXPECT_EQ(at, reference.size());
    EXPECT_EQ(decoded->description, c.description);
    if (c.cursor) {
        EXPECT_GT(xorPixels, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, IconFixture, ::testing::Values(
    IconCase{"icon3.ico", {{16, true}, {32, false}, {48, false}}, false, "4bit 16px : 32bit 32px : 32bit 48px"},
    IconCase{"icon_depths.ico", {{16, true}, {24, true}, {32, true}}, false, "1bit 16px : 8bit 24px : 24bit 32px"},
    IconCase{"grey_png.ico", {{16, false}}, false, "8bit 16px"},
    IconCase{"arrow.cur", {{32, true}, {16, true}}, true, "1bit 32px (5,7) : 24bit 16px (2,3)"},
    IconCase{"big_png.ico", {{256, false}}, false, "32bit 256px", 1}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// An icon file built in memory: one directory entry per image.
struct ImageSpec {
    std::uint8_t size;
    std::vector<std::uint8_t> data;
    std::uint32_t offsetOverride = 0;
};

std::vector<std::uint8_t> MakeIcon(std::uint16_t type, const std::vector<ImageSpec>& images, std::uint16_t count)
{
    std::vector<std::uint8_t> f(6 + 16 * images.size(), 0);
    std::memcpy(f.data() + 2, &type, 2);
    std::memcpy(f.data() + 4, &count, 2);
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::uint8_t* e = f.data() + 6 + 16 * i;
        e[0] = e[1] = images[i].size;
        const std::uint32_t size = static_cast<std::uint32_t>(images[i].data.size());
        const std::uint32_t offset = images[i].offsetOverride ? images[i].offsetOverride : static_cast<std::uint32_t>(f.size());
        std::memcpy(e + 8, &size, 4);
        std::memcpy(e + 12, &offset, 4);
        f.insert(f.end(), images[i].data.begin(), images[i].data.end());
    }
    return f;
}

// A 32-bit 2 x 2 image: info header and four pixels.
std::vector<std::uint8_t> Dib32(std::int32_t width = 2)
{
    std::vector<std::uint8_t> d(40 + 16, 0x40);
    const std::uint32_t header = 40;
    const std::uint16_t bits = 32;
    std::memcpy(d.data(), &header, 4);
    std::memcpy(d.data() + 4, &width, 4);
    std::memcpy(d.data() + 14, &bits, 2);
    return d;
}

// The start of a PNG stream: signature and header chunk, enough for the size.
std::vector<std::uint8_t> PngStream(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

// What a stand-in PNG decoder was asked for.
struct PngLog {
    int opened = 0;
    std::int64_t openedPixels = 0; // the area of every image opened
    std::int64_t copiedPixels = 0;
};

using PixelSource = std::function<std::uint32_t(int, int)>;

// A stand-in PNG decoder: images of the header's size whose pixels come from `pixel(x, y)`, or
// are all transparent black without it.
class StandInPng : public PngImage {
public:
    StandInPng(std::int32_t w, std::int32_t h, PixelSource pixel, PngLog& log) : m_pixel(std::move(pixel)), m_log(log)
    {
        m_width = w;
        m_height = h;
    }
    bool Copy(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t rows, std::uint32_t* out) override
    {
        EXPECT_TRUE(left >= 0 && top >= 0 && left + width <= m_width && top + rows <= m_height);
        m_log.copiedPixels += std::int64_t{width} * rows;
        if (!m_pixel) { // black
            std::fill_n(out, static_cast<std::size_t>(width) * rows, 0u);
            return true;
        }
        for (std::int32_t y = 0; y < rows; ++y) {
            for (std::int32_t x = 0; x < width; ++x)
                *out++ = m_pixel(left + x, top + y);
        }
        return true;
    }

private:
    PixelSource m_pixel;
    PngLog& m_log;
};

PngOpener StandInOpener(PngLog& log, PixelSource pixel)
{
    return [&log, pixel](std::span<const std::uint8_t> bytes) -> std::unique_ptr<PngImage> {
        std::int64_t w = 0;
        std::int64_t h = 0;
        if (!PngHeaderSize(bytes, w, h))
            return nullptr;
        ++log.opened;
        log.openedPixels += w * h;
        return std::make_unique<StandInPng>(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), pixel, log);
    };
}

// Pixel value = its index in a w-wide image, opaque.
PixelSource IndexPixels(int w)
{
    return [w](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(y * w + x); };
}

PixelSource Solid(std::uint32_t value)
{
    return [value](int, int) { return value; };
}

TEST(IconDecoder, PngUpTo256PixelsGivesTheTopLeftSquareAndCopiesOnlyThat)
{
    PngLog log;
    const std::optional<DecodedIcon> decoded =
        DecodeIcon(MakeIcon(1, {{2, PngStream(3, 3)}}, 1), 0, StandInOpener(log, IndexPixels(3)));
    ASSERT_TRUE(decoded);
    const Picture& p = decoded->pictures[0];
    ASSERT_EQ(p.width, 2);
    // Top row of the PNG is 0, 1; its second row 3, 4. Stored bottom-up, opaque.
    EXPECT_EQ(p.RowFromTop(0)[1], 1u);
    EXPECT_EQ(p.Row(0)[0], 3u);
    EXPECT_EQ(log.copiedPixels, 4);

    // A 200 x 200 image in a 16-pixel entry: 256 pixels copied, not 40,000.
    log = {};
    ASSERT_TRUE(DecodeIcon(MakeIcon(1, {{16, PngStream(200, 200)}}, 1), 0, StandInOpener(log, IndexPixels(200))));
    EXPECT_EQ(log.copiedPixels, 16 * 16);

    log = {};
    EXPECT_FALSE(DecodeIcon(MakeIcon(1, {{4, PngStream(3, 3)}}, 1), 0, StandInOpener(log, IndexPixels(3))))
        << "PNG smaller than its entry";
    EXPECT_EQ(log.opened, 0) << "refused from its header, not decoded first";
}

TEST(IconDecoder, PngWhoseDecoderFailsOrDisagreesFailsItsEntry)
{
    class Failing : public PngImage {
    public:
        Failing(std::int32_t w, std::int32_t h)
        {
            m_width = w;
            m_height = h;
        }
        bool Copy(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t*) override { return false; }
    };
    // Copying fails (a stream cut off after its header), or the decoder sees another size.
    const auto opener = [](int extraWidth) -> PngOpener {
        return [extraWidth](std::span<const std::uint8_t> bytes) {
            std::int64_t w = 0;
            std::int64_t h = 0;
            PngHeaderSize(bytes, w, h);
            return std::make_unique<Failing>(static_cast<std::int32_t>(w) + extraWidth, static_cast<std::int32_t>(h));
        };
    };
    const PngOpener failing = opener(0);
    const PngOpener larger = opener(1);
    for (std::uint32_t side : {16u, 512u}) {
        const std::vector<std::uint8_t> file = MakeIcon(1, {{16, PngStream(side, side)}, {2, Dib32()}}, 2);
        for (const PngOpener* opener : {&failing, &larger}) {
            const std::optional<DecodedIcon> decoded = DecodeIcon(file, 0, *opener);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->pictures.size(), 1u) << side;
            EXPECT_EQ(decoded->description, "32bit 2px") << side;
        }
    }
}

TEST(IconDecoder, PngLargerThan256PixelsIsScaledIntoItsEntry)
{
    // Every 2 x 2 square of the 512 x 512 image holds grey 100 and 200 (opaque), 50 (clear) and
    // 250 (alpha 127). Scaled into the 256-pixel entry, each becomes one pixel: alpha
    // (255 + 255 + 0 + 127) / 4 = 159, grey by alpha (255 * 100 + 255 * 200 + 127 * 250) / 637 = 170.
    const PixelSource pixel = [](int x, int y) -> std::uint32_t {
        const std::uint32_t grey[2][2] = {{100, 200}, {50, 250}};
        const std::uint32_t alpha[2][2] = {{255, 255}, {0, 127}};
        const std::uint32_t g = grey[y & 1][x & 1];
        return PackPixel(g, g, g, alpha[y & 1][x & 1]);
    };
    PngLog log;
    const std::optional<DecodedIcon> decoded =
        DecodeIcon(MakeIcon(1, {{0, PngStream(512, 512)}}, 1), 0, StandInOpener(log, pixel));
    ASSERT_TRUE(decoded);
    const Picture& p = decoded->pictures[0];
    ASSERT_EQ(p.width, 256);
    ASSERT_EQ(p.height, 256);
    for (auto [x, y] : {std::pair{0, 0}, {255, 255}, {17, 200}})
        EXPECT_EQ(p.RowFromTop(y)[x], PackPixel(170, 170, 170, 255 - 159)) << x << "," << y;
    EXPECT_EQ(decoded->description, "32bit 256px");

    // Not a whole ratio: 300 x 280 into 16 x 16 still covers every target pixel.
    log = {};
    const std::optional<DecodedIcon> odd =
        DecodeIcon(MakeIcon(1, {{16, PngStream(300, 280)}}, 1), 0, StandInOpener(log, Solid(0xFF336699u)));
    ASSERT_TRUE(odd);
    for (std::uint32_t v : odd->pictures[0].pixels)
        EXPECT_EQ(v, 0x00336699u);
}

// Many directory entries that all point at one large image: each entry's size is checked
// against the composite and the load's work before it is decoded, so only what can be shown is.
TEST(IconDecoder, ManyLargeEntriesCostNoMoreThanTheCompositeHolds)
{
    // A 1-bit 4096 x 4096 image: 4 of them fill the composite (16384 x 4096 pixels).
    const std::int32_t side = 4096;
    std::vector<std::uint8_t> image(40 + 8 + 2 * (side / 8) * side, 0);
    const std::uint32_t header = 40;
    const std::uint16_t bits = 1;
    std::memcpy(image.data(), &header, 4);
    std::memcpy(image.data() + 4, &side, 4);
    std::memcpy(image.data() + 14, &bits, 2);
    const int count = 64;
    std::vector<ImageSpec> entries(count, ImageSpec{0, {}, static_cast<std::uint32_t>(6 + 16 * count)});
    entries[0].data = image;
    const std::vector<std::uint8_t> file = MakeIcon(1, entries, count);
    test::AllocationScope allocations;
    const std::optional<DecodedIcon> decoded = DecodeIcon(file, 0, {});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pictures.size(), 4u);
    const std::uint64_t pictureBytes = std::uint64_t{4} * side * side * 4;
    EXPECT_LT(allocations.TotalBytes(), pictureBytes + (1u << 20));

    // PNG entries of 4096 x 4096, each to be scaled into 256 pixels: the load's work ends after
    // kMaxLoadPixels source pixels, long before the composite is full.
    std::vector<ImageSpec> pngs(1000, ImageSpec{0, PngStream(side, side)});
    PngLog log;
    const std::optional<DecodedIcon> scaled = DecodeIcon(MakeIcon(1, pngs, 1000), 0, StandInOpener(log, nullptr));
    ASSERT_TRUE(scaled);
    EXPECT_LE(log.openedPixels, kMaxLoadPixels);
    EXPECT_EQ(static_cast<std::int64_t>(scaled->pictures.size()), kMaxLoadPixels / (std::int64_t{side} * side));
}

TEST(IconDecoder, EntriesPastTheCompositeAreNotOpened)
{
    // 16-pixel entries: 4096 of them fill the composite's width of 65536.
    std::vector<ImageSpec> entries(4200, ImageSpec{16, PngStream(16, 16)});
    PngLog log;
    const std::optional<DecodedIcon> decoded = DecodeIcon(MakeIcon(1, entries, 4200), 0, StandInOpener(log, nullptr));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pictures.size(), 4096u);
    EXPECT_EQ(log.opened, 4096);
}

// The platform's PNG decoder cannot run under libFuzzer, so PNG-in-icon files get a bounded
// mutation run here instead: bytes of the sample icons changed, cut or overwritten with sizes,
// decoded through the real imaging component. Longer runs: ZRX_PNG_ICON_ROUNDS=<count>.
TEST(IconDecoder, MutatedPngImagesThroughThePlatformDecoder)
{
    const char* rounds = std::getenv("ZRX_PNG_ICON_ROUNDS");
    const int count = rounds ? std::atoi(rounds) : 300;
    const std::vector<std::uint8_t> samples[] = {FixtureBytes("icon3.ico"), FixtureBytes("grey_png.ico"),
                                                 MakeIcon(1, {{16, FixtureBytes("wide.png")}}, 1)};
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    int decoded = 0;
    for (int round = 0; round < count; ++round) {
        std::vector<std::uint8_t> file = samples[round % std::size(samples)];
        ASSERT_GT(file.size(), 64u);
        const int edits = 1 + static_cast<int>(next(8));
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = next(static_cast<std::uint32_t>(file.size()));
            switch (next(4)) {
            case 0: file[at] ^= static_cast<std::uint8_t>(1u << next(8)); break;
            case 1: file[at] = static_cast<std::uint8_t>(next(256)); break;
            case 2: file.resize(std::max<std::size_t>(at, 6)); break;
            default: // a big-endian size where a PNG header's width or height may stand
                for (int k = 0; k < 4 && at + k < file.size(); ++k)
                    file[at + k] = static_cast<std::uint8_t>(next(2) ? 0xFF : 0x00);
            }
        }
        test::AllocationScope allocations;
        const std::optional<DecodedIcon> icon = DecodeIcon(file, 0, OpenPngWithWic);
        if (icon) {
            ++decoded;
            for (const Picture& p : icon->pictures)
                ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height);
        }
        ASSERT_LE(allocations.PeakBytes(), static_cast<std::uint64_t>(kMaxPicturePixels) * 4 * 2) << "round " << round;
    }
    EXPECT_GT(decoded, 0); // the mutations leave some files readable, so the decoding ran
}

TEST(IconDecoder, RejectsMalformedFiles)
{
    std::vector<std::uint8_t> reserved = MakeIcon(1, {{2, Dib32()}}, 1);
    reserved[0] = 1;
    std::vector<std::uint8_t> truncated = MakeIcon(1, {{2, Dib32()}}, 1);
    truncated.resize(truncated.size() - 1);
    const std::vector<std::uint8_t> cases[] = {
        reserved,
        MakeIcon(3, {{2, Dib32()}}, 1),                        // neither icon nor cursor
        MakeIcon(1, {{2, Dib32(), 0xFFFFFFF0}}, 1),            // image offset past the file
        MakeIcon(1, {{2, Dib32(0x7FFFFFFF)}}, 1),              // huge width
        MakeIcon(1, {{2, Dib32(-2)}}, 1),                      // negative width
        truncated,                                             // last pixel row cut off
        MakeIcon(1, {}, 5000),                                 // count promises missing entries
        {0, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(DecodeIcon(cases[i], 0, {})) << "case " << i;
}

TEST(IconDecoder, CountPastTheDirectoryKeepsTheEntriesThatExist)
{
    const std::optional<DecodedIcon> decoded = DecodeIcon(MakeIcon(1, {{2, Dib32()}}, 40000), 0, {});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pictures.size(), 1u);
}

TEST(IconDecoder, EntryWithACutOffHeaderIsSkippedAndTheNextOneStillDecodes)
{
    // Entry 0 points at the file's last four bytes: a header size of 40 and nothing after it.
    std::vector<std::uint8_t> file = MakeIcon(1, {{3, {}}, {2, Dib32()}}, 2);
    const std::uint32_t cut = static_cast<std::uint32_t>(file.size());
    std::memcpy(file.data() + 6 + 12, &cut, 4);
    file.insert(file.end(), {40, 0, 0, 0});
    const std::optional<DecodedIcon> decoded = DecodeIcon(file, 0, {});
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->pictures.size(), 1u);
    EXPECT_EQ(decoded->pictures[0].width, 2);
    EXPECT_EQ(decoded->description, "32bit 2px");
}

TEST(IconDecoder, ReadsTheBitsPerPixelFromThePngHeader)
{
    std::vector<std::uint8_t> header(26, 0);
    const struct {
        std::uint8_t depth, colourType;
        int bits;
    } cases[] = {{8, 6, 32}, {8, 2, 24}, {8, 4, 16}, {4, 3, 4}, {16, 0, 16}, {8, 5, 0}};
    for (const auto& c : cases) {
        header[24] = c.depth;
        header[25] = c.colourType;
        EXPECT_EQ(PngBitsPerPixel(header), c.bits);
    }
    EXPECT_EQ(PngBitsPerPixel(std::span(header).first(25)), 0);
}

} // namespace
} // namespace zrx::graphic::ico
