#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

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
};

class IconFixture : public ::testing::TestWithParam<IconCase> {};

// Compares with ImageMagick's pixels: it keeps the colour under masked pixels at alpha 0,
// where this decoder shows transparent black, or the XOR colour for white cursor pixels.
TEST_P(IconFixture, DecodesEveryImageLikeImageMagick)
{
    const IconCase& c = GetParam();
    const std::optional<DecodedIcon> decoded = DecodeIcon(FixtureBytes(c.file), kXorColor, DecodePngWithWic);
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
            ASSERT_EQ(std::memcmp(ours.data() + k, expected, 4), 0) << c.file << " image " << i << " pixel " << k / 4;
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
    IconCase{"arrow.cur", {{32, true}, {16, true}}, true, "1bit 32px (5,7) : 24bit 16px (2,3)"}),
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

// A stand-in PNG decoder answering a picture of the given size, pixel value = its index.
PngDecoder FakePng(int w, int h)
{
    return [w, h](std::span<const std::uint8_t>, PngPixels& out) {
        out.width = w;
        out.height = h;
        out.pixels.resize(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < out.pixels.size(); ++i)
            out.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
        return true;
    };
}

TEST(IconDecoder, PngLargerThanItsEntryGivesTheTopLeftSquare)
{
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G'};
    const std::optional<DecodedIcon> decoded = DecodeIcon(MakeIcon(1, {{2, png}}, 1), 0, FakePng(3, 3));
    ASSERT_TRUE(decoded);
    const Picture& p = decoded->pictures[0];
    ASSERT_EQ(p.width, 2);
    // Top row of the PNG is 0, 1; its second row 3, 4. Stored bottom-up, opaque.
    EXPECT_EQ(p.RowFromTop(0)[1], 1u);
    EXPECT_EQ(p.Row(0)[0], 3u);
    EXPECT_FALSE(DecodeIcon(MakeIcon(1, {{4, png}}, 1), 0, FakePng(3, 3))) << "PNG smaller than its entry";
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
        EXPECT_FALSE(DecodeIcon(cases[i], 0, FakePng(2, 2))) << "case " << i;
}

TEST(IconDecoder, CountPastTheDirectoryKeepsTheEntriesThatExist)
{
    const std::optional<DecodedIcon> decoded = DecodeIcon(MakeIcon(1, {{2, Dib32()}}, 40000), 0, FakePng(2, 2));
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
    const std::optional<DecodedIcon> decoded = DecodeIcon(file, 0, FakePng(2, 2));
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
