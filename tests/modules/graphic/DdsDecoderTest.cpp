#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "GraphicFixtures.h"
#include "modules/graphic/PX_DDS/DdsBlocks.h"
#include "modules/graphic/PX_DDS/DdsDecoder.h"
#include "modules/graphic/common/BitmapSetComposer.h"

namespace zrx::graphic::dds {
namespace {

using test::FixtureBytes;
using test::ToRgba;

struct Size {
    int w, h;
};

struct FixtureCase {
    const char* file;
    std::vector<Size> pictures;
    bool transparent;
    const char* description;
};

class DdsFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(DdsFixture, DecodesLikeTheReference)
{
    const FixtureCase& c = GetParam();
    const std::vector<std::uint8_t> file = FixtureBytes(c.file);
    ASSERT_FALSE(file.empty()) << c.file;
    const std::optional<DecodedDds> decoded = DecodeDds(file);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->pictures.size(), c.pictures.size());
    std::vector<std::uint8_t> pixels;
    for (std::size_t i = 0; i < c.pictures.size(); ++i) {
        const Picture& p = decoded->pictures[i];
        EXPECT_EQ(p.width, c.pictures[i].w) << i;
        EXPECT_EQ(p.height, c.pictures[i].h) << i;
        EXPECT_EQ(p.transparent, c.transparent) << i;
        const std::vector<std::uint8_t> rgba = ToRgba(p, true);
        pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    }
    const std::vector<std::uint8_t> reference = FixtureBytes(std::string(c.file) + ".rgba");
    EXPECT_EQ(test::FirstDifference(pixels, reference), -1);
    EXPECT_EQ(decoded->description, c.description);
}

INSTANTIATE_TEST_SUITE_P(Formats, DdsFixture, ::testing::Values(
    FixtureCase{"dxt1.dds", {{13, 9}}, true, "16bit DXT1 R5G6B5  W=13 H=9"},
    FixtureCase{"dxt3.dds", {{13, 9}}, true, "20bit DXT3 A4R5G6B5  W=13 H=9"},
    FixtureCase{"dxt5.dds", {{13, 9}}, true, "24bit DXT5 A8R5G6B5  W=13 H=9"},
    FixtureCase{"a8.dds", {{7, 5}}, true, "8bit A8  W=7 H=5"},
    FixtureCase{"r8g8b8.dds", {{7, 5}}, false, "24bit R8G8B8  W=7 H=5"},
    FixtureCase{"a8r8g8b8.dds", {{7, 5}}, true, "32bit A8R8G8B8  W=7 H=5"},
    FixtureCase{"x8r8g8b8.dds", {{7, 5}}, false, "32bit X8R8G8B8  W=7 H=5"},
    FixtureCase{"a8b8g8r8.dds", {{7, 5}}, true, "32bit A8B8G8R8  W=7 H=5"},
    FixtureCase{"x8b8g8r8.dds", {{7, 5}}, false, "32bit X8B8G8R8  W=7 H=5"},
    FixtureCase{"mips.dds", {{16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}, true, "32bit A8R8G8B8  W=16 H=8 MipMap=5"},
    FixtureCase{"cube.dds", {{8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}}, false, "32bit X8R8G8B8  W=8 H=8 CubeMap"},
    FixtureCase{"dxt5_mips.dds",
                {{256, 256}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}},
                true, "24bit DXT5 A8R5G6B5  W=256 H=256 MipMap=9"}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// One DXT1 block: colours c0, c1 and every texel at index 3.
std::vector<std::uint8_t> Dxt1Block(std::uint16_t c0, std::uint16_t c1)
{
    return {static_cast<std::uint8_t>(c0), static_cast<std::uint8_t>(c0 >> 8), static_cast<std::uint8_t>(c1),
            static_cast<std::uint8_t>(c1 >> 8), 0xFF, 0xFF, 0xFF, 0xFF};
}

TEST(DdsBlocks, Dxt1IndexThreeIsTransparentOnlyInTheThreeColourForm)
{
    std::uint32_t texels[16];
    // c0 <= c1: index 3 is transparent black.
    EXPECT_TRUE(DecodeDxt1Block(Dxt1Block(0x001F, 0xF800).data(), texels));
    EXPECT_EQ(texels[15], PackPixel(0, 0, 0, 255));
    // c0 > c1: index 3 is (c0 + 2 c1) / 3 per channel: red 255 / 3 = 85, blue 2 * 255 / 3 = 170.
    EXPECT_FALSE(DecodeDxt1Block(Dxt1Block(0xF800, 0x001F).data(), texels));
    EXPECT_EQ(texels[0], PackPixel(170, 0, 85, 0));
}

TEST(DdsBlocks, Expands565ByTheFloorOfTheScale)
{
    EXPECT_EQ(Expand565(0xFFFF), PackPixel(255, 255, 255, 0));
    // r5 = 1, g6 = 1, b5 = 1: 255 / 31 = 8, 255 / 63 = 4.
    EXPECT_EQ(Expand565(0x0821), PackPixel(8, 4, 8, 0));
}

// A DDS file built in memory for the malformed cases.
struct DdsSpec {
    std::uint32_t width = 4, height = 4;
    std::uint32_t flags = 0x1007;
    std::uint32_t mips = 0;
    std::uint32_t depth = 0;
    std::uint32_t pixelFlags = 0x41;
    std::uint32_t fourCC = 0;
    std::uint32_t bits = 32;
    std::uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    std::uint32_t caps2 = 0;
    std::size_t dataBytes = 64;
    std::size_t headerBytes = 128;
};

std::vector<std::uint8_t> MakeDds(const DdsSpec& s)
{
    std::vector<std::uint8_t> f(s.headerBytes + s.dataBytes, 0x5A);
    auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(f.data() + at, &v, 4); };
    std::memset(f.data(), 0, std::min<std::size_t>(f.size(), 128));
    put(0, kMagic);
    put(4, 124);
    put(8, s.flags);
    put(12, s.height);
    put(16, s.width);
    put(24, s.depth);
    put(28, s.mips);
    put(76, 32);
    put(80, s.pixelFlags);
    put(84, s.fourCC);
    put(88, s.bits);
    for (int i = 0; i < 4; ++i)
        put(92 + 4 * i, s.masks[i]);
    put(112, s.caps2);
    return f;
}

TEST(DdsDecoder, RejectsWhatItCannotShow)
{
    struct Case {
        const char* name;
        DdsSpec spec;
        std::size_t cut; // bytes kept, 0 = all
    };
    DdsSpec wrongMagic;
    DdsSpec sixteenBit;
    sixteenBit.bits = 16;
    DdsSpec noShift16;
    noShift16.masks[0] = 0xFF00;
    noShift16.masks[2] = 0xFF;
    DdsSpec zeroBits;
    zeroBits.bits = 0;
    DdsSpec huge;
    huge.width = huge.height = 0x40000000;
    DdsSpec wide;
    wide.width = 0x10000000;
    wide.height = 1;
    wide.dataBytes = 1024;
    DdsSpec zeroSize;
    zeroSize.width = 0;
    const Case cases[] = {
        {"truncated header", DdsSpec{}, 100},
        {"wrong magic", wrongMagic, 0},
        {"16-bit format", sixteenBit, 0},
        {"neither red nor blue at shift 16", noShift16, 0},
        {"bit count 0", zeroBits, 0},
        {"huge dimensions", huge, 0},
        {"width past the data", wide, 0},
        {"zero width", zeroSize, 0},
        {"first picture cut off", DdsSpec{}, 128 + 63},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = MakeDds(c.spec);
        if (c.name == std::string("wrong magic"))
            file[0] = 'X';
        if (c.cut)
            file.resize(c.cut);
        EXPECT_FALSE(DecodeDds(file)) << c.name;
    }
}

TEST(DdsDecoder, MipCountIsCappedAtWhatTheSizeAllows)
{
    DdsSpec s;
    s.flags |= kFlagMipCount;
    s.mips = 0xFFFFFFFF;
    s.dataBytes = 4 * (16 + 4 + 1) + 4096; // levels 4x4, 2x2, 1x1 and plenty more bytes
    const std::optional<DecodedDds> decoded = DecodeDds(MakeDds(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pictures.size(), 3u);
}

TEST(DdsDecoder, LevelsStopWhereTheCompositeWouldPassThePixelCap)
{
    // Levels 640 x 65536, 320 x 32768 and 160 x 16384 cover fewer pixels than the cap, but
    // side by side, 65536 rows high, the three would not fit: the first two are shown.
    DdsSpec s;
    s.width = 640;
    s.height = 65536;
    s.flags |= kFlagMipCount;
    s.mips = 3;
    s.pixelFlags = kPixelFourCC;
    s.fourCC = kDxt1;
    s.dataBytes = (160 * 16384 + 80 * 8192 + 40 * 4096) * 8;
    const std::optional<DecodedDds> decoded = DecodeDds(MakeDds(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pictures.size(), 2u);
    EXPECT_TRUE(CompositeSizeOf(decoded->pictures));
}

TEST(DdsDecoder, FileCutInALaterLevelShowsTheLevelsBefore)
{
    DdsSpec s;
    s.flags |= kFlagMipCount;
    s.mips = 3;
    s.dataBytes = 4 * 16 + 8; // the 2x2 level needs 16 bytes
    const std::optional<DecodedDds> decoded = DecodeDds(MakeDds(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pictures.size(), 1u);
}

TEST(DdsDecoder, VolumeSlicesStopAtTheCompositeWidthLimit)
{
    DdsSpec s;
    s.width = s.height = 1;
    s.caps2 = kCaps2Volume;
    s.depth = 0xFFFFFFFF;
    s.dataBytes = 4 * (kMaxPictureSide + 100);
    const std::optional<DecodedDds> decoded = DecodeDds(MakeDds(s));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pictures.size(), static_cast<std::size_t>(kMaxPictureSide));
    EXPECT_EQ(decoded->description, "32bit A8R8G8B8  W=1 H=1 VolumeDepth=-1");
}

TEST(DdsDecoder, Dx10HeaderMovesTheDataWhenTheLegacyFieldsDescribeTheFormat)
{
    DdsSpec s;
    s.width = s.height = 1;
    s.pixelFlags = 0x41 | kPixelFourCC;
    s.fourCC = kDx10;
    s.headerBytes = 148;
    s.dataBytes = 4;
    std::vector<std::uint8_t> file = MakeDds(s);
    const std::uint8_t pixel[4] = {1, 2, 3, 4}; // B, G, R, A
    std::memcpy(file.data() + 148, pixel, 4);
    const std::optional<DecodedDds> decoded = DecodeDds(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pictures[0].pixels[0], PackPixel(1, 2, 3, 251));
}

} // namespace
} // namespace zrx::graphic::dds
