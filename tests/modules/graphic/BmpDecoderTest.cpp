#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "GraphicFixtures.h"
#include "modules/graphic/PX_BMP/BmpDecoder.h"

namespace zrx::graphic::bmp {
namespace {

using test::FixtureBytes;

class BmpFixture : public ::testing::TestWithParam<int> {};

TEST_P(BmpFixture, BothRowOrdersDecodeLikeImageMagick)
{
    for (const char* order : {"bottomup", "topdown"}) {
        const std::string name = "bmp" + std::to_string(GetParam()) + "_" + order + ".bmp";
        const std::optional<DecodedBmp> decoded = DecodeBmp(FixtureBytes(name));
        ASSERT_TRUE(decoded) << name;
        EXPECT_EQ(decoded->picture.width, 9);
        EXPECT_EQ(decoded->picture.height, 5);
        EXPECT_FALSE(decoded->picture.transparent) << name;
        EXPECT_EQ(decoded->description, std::to_string(GetParam()) + "bit W=9 H=5");
        // 5-bit channels widen by floor(v * 255 / 31); ImageMagick rounds its own way, so
        // 16-bit pixels may differ from it by one step (the exact rule is checked below).
        const int tolerance = GetParam() == 16 ? 1 : 0;
        const std::vector<std::uint8_t> ours = test::ToRgba(decoded->picture, false);
        const std::vector<std::uint8_t> reference = FixtureBytes(name + ".rgba");
        ASSERT_EQ(ours.size(), reference.size()) << name;
        for (std::size_t i = 0; i < ours.size(); ++i)
            ASSERT_LE(std::abs(ours[i] - reference[i]), tolerance) << name << " byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(BitCounts, BmpFixture, ::testing::Values(1, 4, 8, 16, 24, 32));

// A small bitmap built in memory: header fields, palette and pixel bytes as given.
struct BmpSpec {
    std::int32_t width = 2;
    std::int32_t height = 1;
    std::uint16_t bits = 8;
    std::uint32_t headerSize = 40;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> pixels;
};

std::vector<std::uint8_t> MakeBmp(const BmpSpec& s)
{
    // The fixed fields are always written; a smaller header size is only what the field says.
    std::vector<std::uint8_t> f(14 + std::max<std::uint32_t>(s.headerSize, 40), 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(f.data() + at, &v, 4); };
    f[0] = 'B';
    f[1] = 'M';
    put32(10, static_cast<std::uint32_t>(f.size() + s.palette.size()));
    put32(14, s.headerSize);
    put32(18, static_cast<std::uint32_t>(s.width));
    put32(22, static_cast<std::uint32_t>(s.height));
    f[26] = 1;
    std::memcpy(f.data() + 28, &s.bits, 2);
    put32(46, s.colorsUsed);
    f.insert(f.end(), s.palette.begin(), s.palette.end());
    f.insert(f.end(), s.pixels.begin(), s.pixels.end());
    return f;
}

TEST(BmpDecoder, BlackPaletteEntryZeroMakesItsPixelsTransparent)
{
    BmpSpec s;
    s.colorsUsed = 2;
    s.palette = {0, 0, 0, 0, 10, 20, 30, 0};
    s.pixels = {0, 1, 0, 0};
    std::optional<DecodedBmp> decoded = DecodeBmp(MakeBmp(s));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->picture.transparent);
    EXPECT_EQ(decoded->picture.pixels[0], 0u);
    EXPECT_EQ(decoded->picture.pixels[1], PackPixel(10, 20, 30, 255));

    s.palette[0] = 1; // entry 0 no longer black
    decoded = DecodeBmp(MakeBmp(s));
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->picture.transparent);
    EXPECT_EQ(decoded->picture.pixels[0], PackPixel(1, 0, 0, 255));
}

TEST(BmpDecoder, ReservedPaletteBytesGiveAlphaAndKeepBlackEntryZero)
{
    BmpSpec s;
    s.colorsUsed = 2;
    s.palette = {0, 0, 0, 0, 10, 20, 30, 55};
    s.pixels = {0, 1, 0, 0};
    const std::optional<DecodedBmp> decoded = DecodeBmp(MakeBmp(s));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->picture.transparent);
    EXPECT_EQ(decoded->picture.pixels[0], PackPixel(0, 0, 0, 255)); // not cleared: the palette carries alpha
    EXPECT_EQ(decoded->picture.pixels[1], PackPixel(10, 20, 30, 200)); // colour not premultiplied
}

TEST(BmpDecoder, ThirtyTwoBitAlphaIsPremultiplied)
{
    BmpSpec s;
    s.bits = 32;
    s.pixels = {200, 100, 50, 0, 200, 100, 50, 128};
    const std::optional<DecodedBmp> decoded = DecodeBmp(MakeBmp(s));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->picture.transparent);
    EXPECT_EQ(decoded->picture.pixels[0], 0u); // alpha 0: fully transparent
    EXPECT_EQ(decoded->picture.pixels[1], PackPixel(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128));
}

TEST(BmpDecoder, PaletteShorterThanTheIndicesGivesOpaqueBlack)
{
    BmpSpec s;
    s.colorsUsed = 1;
    s.palette = {9, 9, 9, 0};
    s.pixels = {0, 200, 0, 0};
    const std::optional<DecodedBmp> decoded = DecodeBmp(MakeBmp(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->picture.pixels[1], PackPixel(0, 0, 0, 255));
}

TEST(BmpDecoder, SixteenBitChannelsWidenByTheFloorOfTheScale)
{
    BmpSpec s;
    s.bits = 16;
    s.width = 1;
    const std::uint16_t v = 4 << 10 | 31 << 5 | 1; // red 4, green 31, blue 1
    s.pixels = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), 0, 0};
    const std::optional<DecodedBmp> decoded = DecodeBmp(MakeBmp(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->picture.pixels[0], PackPixel(8, 255, 32, 255));
}

TEST(BmpDecoder, UnknownBitCountKeepsAnEmptyPicture)
{
    BmpSpec s;
    s.bits = 2;
    const std::optional<DecodedBmp> decoded = DecodeBmp(MakeBmp(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->picture.pixels, std::vector<std::uint32_t>(2, 0u));
    EXPECT_EQ(decoded->description, "2bit W=2 H=1");
}

TEST(BmpDecoder, RejectsMalformedFiles)
{
    struct Case {
        const char* name;
        BmpSpec spec;
        std::size_t cut; // 0 = whole file
    };
    BmpSpec ok;
    ok.pixels = {0, 0, 0, 0};
    ok.palette.assign(1024, 7);
    BmpSpec core = ok;
    core.headerSize = 12;
    BmpSpec hugeHeader = ok;
    hugeHeader.headerSize = 0xFFFFFFF0;
    BmpSpec huge = ok;
    huge.width = 0x7FFFFFFF;
    huge.height = 0x7FFFFFFF;
    BmpSpec minHeight = ok;
    minHeight.height = INT32_MIN;
    BmpSpec zero = ok;
    zero.width = 0;
    BmpSpec shortPalette = ok;
    shortPalette.palette.resize(16); // 8 bits need 256 entries; the 4 pixel bytes follow
    const Case cases[] = {
        {"pixel rows cut off", ok, 14 + 40 + 1024 + 2},
        {"core header", core, 0},
        {"header size past the file", hugeHeader, 0},
        {"huge dimensions", huge, 0},
        {"most negative height", minHeight, 0},
        {"zero width", zero, 0},
        {"palette past the file", shortPalette, 0},
        {"only the signature", ok, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = c.name == std::string("header size past the file")
                                             ? MakeBmp(ok) : MakeBmp(c.spec);
        if (c.name == std::string("header size past the file"))
            std::memcpy(file.data() + 14, &c.spec.headerSize, 4);
        if (c.cut)
            file.resize(c.cut);
        EXPECT_FALSE(DecodeBmp(file)) << c.name;
    }
    std::vector<std::uint8_t> notBm = MakeBmp(ok);
    notBm[1] = 'A';
    EXPECT_FALSE(DecodeBmp(notBm));
}

} // namespace
} // namespace zrx::graphic::bmp
