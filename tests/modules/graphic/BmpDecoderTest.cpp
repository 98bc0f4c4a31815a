#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "AllocationCounter.h"
#include "GraphicFixtures.h"
#include "modules/graphic/PX_BMP/BmpDecoder.h"
#include "modules/graphic/common/DescriptionText.h"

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

// Run-length, bit-field and OS/2 files: ImageMagick wrote them or read them for the reference
// (which holds straight alpha; this decoder premultiplies).
struct LayoutCase {
    const char* file;
    int width, height, bits;
    bool transparent;
    int tolerance; // 5- and 6-bit channels: ImageMagick rounds, this decoder takes the floor
};

class BmpLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BmpLayout, DecodesLikeTheReference)
{
    const LayoutCase& c = GetParam();
    const std::optional<DecodedBmp> decoded = DecodeBmp(FixtureBytes(c.file));
    ASSERT_TRUE(decoded) << c.file;
    EXPECT_EQ(decoded->picture.width, c.width);
    EXPECT_EQ(decoded->picture.height, c.height);
    EXPECT_EQ(decoded->picture.transparent, c.transparent);
    EXPECT_EQ(decoded->description, FormatAscii("%dbit W=%d H=%d", c.bits, c.width, c.height));
    const std::vector<std::uint8_t> ours = test::ToRgba(decoded->picture, false);
    std::vector<std::uint8_t> reference = FixtureBytes(std::string(c.file) + ".rgba");
    ASSERT_EQ(ours.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); i += 4) {
        const std::uint32_t a = reference[i + 3];
        for (std::size_t k = 0; k < 3; ++k)
            reference[i + k] = static_cast<std::uint8_t>(a < 255 ? reference[i + k] * a / 255 : reference[i + k]);
    }
    int differing = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        ASSERT_LE(std::abs(ours[i] - reference[i]), c.tolerance) << c.file << " byte " << i;
        differing += ours[i] != reference[i];
    }
    if (c.tolerance == 0) {
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BmpLayout, ::testing::Values(
    LayoutCase{"rle8_magick.bmp", 37, 11, 8, false, 0},
    LayoutCase{"rle8_codes.bmp", 23, 9, 8, false, 0},
    LayoutCase{"rle4.bmp", 23, 9, 4, false, 0},
    LayoutCase{"rle4_codes.bmp", 23, 9, 4, false, 0},
    LayoutCase{"bf565_v5.bmp", 11, 6, 16, false, 1},
    LayoutCase{"bf555_v5.bmp", 11, 6, 16, false, 1},
    LayoutCase{"bf565_info.bmp", 11, 6, 16, false, 1},
    LayoutCase{"bf4444_v5.bmp", 11, 6, 16, true, 0},
    LayoutCase{"bf1555_v5.bmp", 11, 6, 16, true, 1},
    LayoutCase{"bf8888_v5.bmp", 11, 6, 32, true, 0},
    LayoutCase{"bf32_noalpha_info.bmp", 11, 6, 32, false, 0},
    LayoutCase{"bf1010102_info.bmp", 11, 6, 32, true, 0},
    LayoutCase{"core1.bmp", 13, 7, 1, false, 0},
    LayoutCase{"core4.bmp", 13, 7, 4, false, 0},
    LayoutCase{"core8.bmp", 37, 11, 8, false, 0},
    LayoutCase{"core24.bmp", 11, 6, 24, false, 0}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A small bitmap built in memory: header fields, palette and pixel bytes as given.
struct BmpSpec {
    std::int32_t width = 2;
    std::int32_t height = 1;
    std::uint16_t bits = 8;
    std::uint32_t headerSize = 40;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint8_t> masks; // after the header, before the palette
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
    put32(10, static_cast<std::uint32_t>(f.size() + s.masks.size() + s.palette.size()));
    put32(14, s.headerSize);
    put32(18, static_cast<std::uint32_t>(s.width));
    put32(22, static_cast<std::uint32_t>(s.height));
    f[26] = 1;
    std::memcpy(f.data() + 28, &s.bits, 2);
    put32(30, s.compression);
    put32(46, s.colorsUsed);
    f.insert(f.end(), s.masks.begin(), s.masks.end());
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

// Layouts the decoder cannot show answer "not loaded" rather than a blank picture of the
// header's size.
TEST(BmpDecoder, LayoutsItCannotShowAreNotLoaded)
{
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::uint32_t compression;
        std::int32_t height;
    };
    const Case cases[] = {
        {"bit count 0, JPEG inside", 0, 4, 1},
        {"bit count 0, PNG inside", 0, 5, 1},
        {"bit count 0, no compression", 0, 0, 1},
        {"JPEG compression with a bit count", 24, 4, 1},
        {"PNG compression with a bit count", 32, 5, 1},
        {"bit count 2", 2, 0, 1},
        {"bit count 64", 64, 0, 1},
        {"8-bit run-length codes on 4 bits", 4, 1, 1},
        {"4-bit run-length codes on 8 bits", 8, 2, 1},
        {"run-length codes stored top-down", 8, 1, -1},
        {"bit fields on 24 bits", 24, 3, 1},
        {"bit fields on 8 bits", 8, 3, 1},
        {"unknown compression", 24, 11, 1},
    };
    for (const Case& c : cases) {
        BmpSpec s;
        s.bits = c.bits;
        s.compression = c.compression;
        s.height = c.height;
        s.masks.assign(16, 0xFF);
        s.palette.assign(1024, 7);
        s.pixels.assign(64, 0x11);
        EXPECT_FALSE(DecodeBmp(MakeBmp(s))) << c.name;
    }
}

// A header that promises a large picture without the data for it is refused before anything
// of the picture's size is allocated.
TEST(BmpDecoder, HugeHeaderWithoutItsDataAllocatesNothingLarge)
{
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::uint32_t compression;
        std::size_t masks, palette;
    };
    const Case cases[] = {
        {"24 bits", 24, 0, 0, 0},
        {"8 bits with its palette", 8, 0, 0, 1024},
        {"16-bit bit fields", 16, 3, 12, 0},
        {"32-bit bit fields", 32, 3, 12, 0},
    };
    for (const Case& c : cases) {
        BmpSpec s;
        s.width = 8192;
        s.height = 8192;
        s.bits = c.bits;
        s.compression = c.compression;
        s.masks.assign(c.masks, 0);
        if (c.masks)
            s.masks[1] = 0xF8; // some mask
        s.palette.assign(c.palette, 9);
        s.pixels.assign(100, 0);
        const std::vector<std::uint8_t> file = MakeBmp(s);
        test::AllocationScope allocations;
        EXPECT_FALSE(DecodeBmp(file)) << c.name;
        EXPECT_LT(allocations.TotalBytes(), 65536u) << c.name;
    }
}

// Run-length data built byte by byte: 8-bit indices, or 4-bit ones when `fourBit`.
std::vector<std::uint8_t> RleBmp(std::int32_t width, std::int32_t height, bool fourBit, std::vector<std::uint8_t> codes)
{
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bits = fourBit ? 4 : 8;
    s.compression = fourBit ? 2 : 1;
    s.colorsUsed = 16;
    for (std::uint8_t i = 0; i < 16; ++i) {
        // Entry i is (i, i, i) + 100, so no entry is black.
        const std::uint8_t v = static_cast<std::uint8_t>(100 + i);
        s.palette.insert(s.palette.end(), {v, v, v, 0});
    }
    s.pixels = std::move(codes);
    return MakeBmp(s);
}

// The palette index shown at (x, y), y counted from the bottom row.
int IndexAt(const Picture& p, int x, int y) { return static_cast<int>(p.Row(y)[x] & 0xFF) - 100; }

TEST(BmpDecoder, RunLengthCodesAreClippedToThePicture)
{
    // Row 0: a run of 6 on a 4-wide row is cut at the edge; the end of line starts row 1, where
    // an absolute run of 5 is cut too (and its padding byte skipped); a delta jumps past the top.
    std::optional<DecodedBmp> decoded = DecodeBmp(RleBmp(4, 3, false, {
        6, 3, 0, 0,                       // row 0: 3 3 3 3 (two more dropped)
        0, 5, 1, 2, 3, 4, 5, 0,           // row 1: 1 2 3 4 (5 dropped), one padding byte
        0, 0,                             // end of line: row 2
        2, 7,                             // row 2: 7 7
        0, 2, 0, 5,                       // delta past the top: decoding ends
        4, 9}));                          // never reached
    ASSERT_TRUE(decoded);
    const Picture& p = decoded->picture;
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(IndexAt(p, x, 0), 3) << x;
        EXPECT_EQ(IndexAt(p, x, 1), x + 1) << x;
        EXPECT_EQ(IndexAt(p, x, 2), x < 2 ? 7 : 0) << x; // skipped pixels show index 0
    }

    // 4 bits: runs alternate the two nibbles; absolute runs of 3 take two bytes, no padding.
    decoded = DecodeBmp(RleBmp(5, 2, true, {
        5, 0x12,                          // row 0: 1 2 1 2 1
        0, 0,
        0, 3, 0x45, 0x60,                 // row 1: 4 5 6
        1, 0x70,                          // row 1: 7
        0, 1}));                          // end of bitmap
    ASSERT_TRUE(decoded);
    const int expected[2][5] = {{1, 2, 1, 2, 1}, {4, 5, 6, 7, 0}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(IndexAt(decoded->picture, x, y), expected[y][x]) << x << "," << y;
    }
}

TEST(BmpDecoder, RunLengthDataCutOffKeepsWhatWasDecoded)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> codes;
    } cases[] = {
        {"no end-of-bitmap code", {2, 5}},
        {"absolute run past the end", {2, 5, 0, 9, 1, 2}},
        {"delta cut off", {2, 5, 0, 2, 1}},
        {"odd last byte", {2, 5, 0}},
    };
    for (const auto& c : cases) {
        const std::optional<DecodedBmp> decoded = DecodeBmp(RleBmp(3, 2, false, c.codes));
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(IndexAt(decoded->picture, 0, 0), 5) << c.name;
        EXPECT_EQ(IndexAt(decoded->picture, 1, 0), 5) << c.name;
        EXPECT_EQ(IndexAt(decoded->picture, 2, 0), 0) << c.name;
    }
    // Not even one code: nothing to show.
    EXPECT_FALSE(DecodeBmp(RleBmp(3, 2, false, {0})));
}

TEST(BmpDecoder, BitFieldMasksGiveTheChannels)
{
    BmpSpec s;
    s.bits = 16;
    s.width = 1;
    s.compression = 3;
    for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
        s.masks.insert(s.masks.end(), {static_cast<std::uint8_t>(mask), static_cast<std::uint8_t>(mask >> 8), 0, 0});
    const std::uint16_t v = 4 << 11 | 62 << 5 | 1; // red 4 of 31, green 62 of 63, blue 1 of 31
    s.pixels = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), 0, 0};
    std::optional<DecodedBmp> decoded = DecodeBmp(MakeBmp(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->picture.pixels[0], PackPixel(8, 62 * 255 / 63, 32, 255));
    EXPECT_FALSE(decoded->picture.transparent);

    // Compression 6 adds an alpha mask: 32 bits with the fourth byte as alpha, premultiplied.
    s.bits = 32;
    s.compression = 6;
    s.masks.clear();
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
        for (int k = 0; k < 4; ++k)
            s.masks.push_back(static_cast<std::uint8_t>(mask >> (8 * k)));
    }
    s.pixels = {200, 100, 50, 128};
    decoded = DecodeBmp(MakeBmp(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->picture.pixels[0], PackPixel(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128));
    EXPECT_TRUE(decoded->picture.transparent);

    s.masks.resize(8); // the masks run past the file's pixels: refused
    s.pixels.clear();
    EXPECT_FALSE(DecodeBmp(MakeBmp(s)));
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
    BmpSpec shortHeader = ok;
    shortHeader.headerSize = 16; // neither the 12-byte core header nor 40 bytes or more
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
        {"header of 16 bytes", shortHeader, 0},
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
