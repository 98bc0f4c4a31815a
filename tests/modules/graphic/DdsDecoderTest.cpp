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
                true, "24bit DXT5 A8R5G6B5  W=256 H=256 MipMap=9"},
    // ImageMagick's own DXT files, and the same data behind a DX10 header.
    FixtureCase{"magick_dxt1.dds", {{16, 8}, {8, 4}, {4, 2}}, false, "16bit DXT1 R5G6B5  W=16 H=8 MipMap=3"},
    FixtureCase{"magick_dxt5.dds", {{16, 8}, {8, 4}, {4, 2}}, true, "24bit DXT5 A8R5G6B5  W=16 H=8 MipMap=3"},
    FixtureCase{"dx10_magick_dxt1.dds", {{16, 8}, {8, 4}, {4, 2}}, false, "16bit DXT1 R5G6B5  W=16 H=8 MipMap=3"},
    FixtureCase{"dx10_magick_dxt5.dds", {{16, 8}, {8, 4}, {4, 2}}, true, "24bit DXT5 A8R5G6B5  W=16 H=8 MipMap=3"},
    // Cube maps whose faces carry mip levels: the levels of each face are skipped.
    FixtureCase{"cube_mips_dxt1.dds", {{8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}}, true,
                "16bit DXT1 R5G6B5  W=8 H=8 CubeMap"},
    FixtureCase{"cube_mips_argb.dds", {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}, true,
                "32bit A8R8G8B8  W=4 H=4 CubeMap"},
    FixtureCase{"dx10_cube_mips_argb.dds", {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}, true,
                "32bit A8R8G8B8  W=4 H=4 CubeMap"},
    // (Its slices hold blocks of modes 0 to 3 only, which carry no alpha.)
    FixtureCase{"dx10_array_bc7.dds", {{8, 8}, {8, 8}, {8, 8}}, false, "8bit BC7  W=8 H=8 ArraySize=3"},
    // BC7 from the test suite's writer; the one- and two-channel blocks under every name.
    FixtureCase{"bc7.dds", {{18, 10}}, true, "8bit BC7  W=18 H=10"},
    FixtureCase{"ati1.dds", {{10, 6}}, false, "4bit BC4  W=10 H=6"},
    FixtureCase{"bc4u.dds", {{10, 6}}, false, "4bit BC4  W=10 H=6"},
    FixtureCase{"dx10_bc4.dds", {{10, 6}}, false, "4bit BC4  W=10 H=6"},
    FixtureCase{"ati2.dds", {{10, 6}}, false, "8bit BC5  W=10 H=6"},
    FixtureCase{"bc5u.dds", {{10, 6}}, false, "8bit BC5  W=10 H=6"},
    FixtureCase{"dx10_bc5.dds", {{10, 6}}, false, "8bit BC5  W=10 H=6"},
    // 16-bit colour, luminance, 24 bits the other way round, DX10 byte orders.
    FixtureCase{"r5g6b5.dds", {{7, 5}}, false, "16bit R5G6B5  W=7 H=5"},
    FixtureCase{"a1r5g5b5.dds", {{7, 5}}, true, "16bit A1R5G5B5  W=7 H=5"},
    FixtureCase{"x1r5g5b5.dds", {{7, 5}}, false, "16bit X1R5G5B5  W=7 H=5"},
    FixtureCase{"a4r4g4b4.dds", {{7, 5}}, true, "16bit A4R4G4B4  W=7 H=5"},
    FixtureCase{"l8.dds", {{7, 5}}, false, "8bit L8  W=7 H=5"},
    FixtureCase{"a8l8.dds", {{7, 5}}, true, "16bit A8L8  W=7 H=5"},
    FixtureCase{"dx10_b5g6r5.dds", {{7, 5}}, false, "16bit R5G6B5  W=7 H=5"},
    FixtureCase{"dx10_b4g4r4a4.dds", {{7, 5}}, true, "16bit A4R4G4B4  W=7 H=5"},
    FixtureCase{"b8g8r8.dds", {{7, 5}}, false, "24bit B8G8R8  W=7 H=5"},
    FixtureCase{"dx10_r8g8b8a8.dds", {{7, 5}}, true, "32bit A8B8G8R8  W=7 H=5"}),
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

TEST(DdsBlocks, Dxt1EqualEndColoursUseTheThreeColourForm)
{
    // Solid blocks often store the same colour twice: c0 == c1 is the three-colour form, so
    // index 3 is transparent black and index 2 the colour itself.
    std::uint32_t texels[16];
    std::vector<std::uint8_t> block = Dxt1Block(0x7BEF, 0x7BEF);
    block[4] = 0b10'11'01'00; // texels 0 to 3: indices 0, 1, 3, 2
    EXPECT_TRUE(DecodeDxt1Block(block.data(), texels));
    const std::uint32_t colour = Expand565(0x7BEF);
    EXPECT_EQ(texels[0], colour);
    EXPECT_EQ(texels[1], colour);
    EXPECT_EQ(texels[2], PackPixel(0, 0, 0, 255));
    EXPECT_EQ(texels[3], colour);
}

// A 128-bit block written field by field, lowest bit first, as the BC7 description lays it out.
class BlockWriter {
public:
    BlockWriter& Put(std::uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++m_at)
            m_bytes[m_at / 8] |= static_cast<std::uint8_t>((value >> i & 1u) << (m_at % 8));
        return *this;
    }
    // Channel by channel (R, G, B, then A), endpoint by endpoint.
    BlockWriter& Endpoints(std::initializer_list<std::initializer_list<std::uint32_t>> channels, int bits)
    {
        for (const auto& channel : channels) {
            for (std::uint32_t v : channel)
                Put(v, bits);
        }
        return *this;
    }
    const std::uint8_t* Bytes() const
    {
        EXPECT_EQ(m_at, 128); // a block is exactly 128 bits
        return m_bytes;
    }

private:
    std::uint8_t m_bytes[16] = {};
    int m_at = 0;
};

std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    return PackPixel(b, g, r, 255 - a);
}

TEST(Bc7Blocks, Mode6EndpointPBitsAndFourBitIndices)
{
    BlockWriter block;
    block.Put(1 << 6, 7);
    // R 0 -> 127, G 127 -> 0, B 64 -> 64, A 127 -> 127 (seven bits each).
    block.Endpoints({{0, 127}, {127, 0}, {64, 64}, {127, 127}}, 7);
    block.Put(1, 1).Put(0, 1); // p-bits: endpoint 0 gains a 1, endpoint 1 a 0
    block.Put(0, 3);           // texel 0, the anchor: one bit short
    for (std::uint32_t t = 1; t < 16; ++t)
        block.Put(t, 4);
    std::uint32_t texels[16];
    EXPECT_TRUE(DecodeBc7Block(block.Bytes(), texels));
    // With the p-bits the endpoints are (1, 255, 129, 255) and (254, 0, 128, 254).
    EXPECT_EQ(texels[0], Rgba(1, 255, 129, 255));
    EXPECT_EQ(texels[15], Rgba(254, 0, 128, 254));
    // Index 5, weight 21: (43 * e0 + 21 * e1 + 32) >> 6.
    EXPECT_EQ(texels[5], Rgba(84, 171, 129, 255));
}

TEST(Bc7Blocks, Mode4RotationAndIndexSelection)
{
    BlockWriter block;
    block.Put(1 << 4, 5).Put(1, 2).Put(1, 1); // rotation 1 (alpha and red swap), index selection 1
    block.Endpoints({{0, 0}, {0, 31}, {0, 0}}, 5).Endpoints({{0, 63}}, 6);
    // The two-bit set: texel 0 holds 1 (one bit), the rest 3. The three-bit set: 3 and 7.
    block.Put(1, 1);
    for (int t = 1; t < 16; ++t)
        block.Put(3, 2);
    block.Put(3, 2);
    for (int t = 1; t < 16; ++t)
        block.Put(7, 3);
    std::uint32_t texels[16];
    DecodeBc7Block(block.Bytes(), texels);
    // Selection 1: colour takes the three-bit indices (texel 0: weight 27, green 108), alpha
    // the two-bit ones (texel 0: weight 21, alpha 84); then alpha and red change places.
    EXPECT_EQ(texels[0], Rgba(84, 108, 0, 0));
    EXPECT_EQ(texels[1], Rgba(255, 255, 0, 0));
}

TEST(Bc7Blocks, Mode1SharedPBitsPartitionAndAnchor)
{
    // Partition 18 puts texels 8, 12, 13 and 14 in subset 1, whose anchor is texel 8: its
    // index is one bit short, so every later index starts a bit earlier.
    BlockWriter block;
    block.Put(1 << 1, 2).Put(18, 6);
    block.Endpoints({{0, 63, 10, 10}, {0, 63, 20, 20}, {0, 63, 30, 30}}, 6);
    block.Put(1, 1).Put(0, 1); // shared p-bits of subsets 0 and 1
    for (int t = 0; t < 16; ++t) {
        const bool anchor = t == 0 || t == 8;
        block.Put(anchor ? 3 : t % 8, anchor ? 2 : 3);
    }
    std::uint32_t texels[16];
    EXPECT_FALSE(DecodeBc7Block(block.Bytes(), texels));
    // Subset 0 runs from 2 (0 with p-bit 1, widened) to 255; subset 1 is (40, 80, 120) alone.
    EXPECT_EQ(texels[0], Rgba(109, 109, 109, 255)); // index 3 of 3 bits: weight 27
    EXPECT_EQ(texels[7], Rgba(255, 255, 255, 255));
    EXPECT_EQ(texels[9], Rgba(38, 38, 38, 255));    // index 1: weight 9
    EXPECT_EQ(texels[10], Rgba(73, 73, 73, 255));   // index 2: weight 18
    EXPECT_EQ(texels[15], Rgba(255, 255, 255, 255));
    for (int t : {8, 12, 13, 14})
        EXPECT_EQ(texels[t], Rgba(40, 80, 120, 255)) << t;
}

TEST(Bc7Blocks, BlockWithoutAModeBitIsTransparentBlack)
{
    const std::uint8_t block[16] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::uint32_t texels[16];
    EXPECT_TRUE(DecodeBc7Block(block, texels));
    EXPECT_EQ(texels[0], PackPixel(0, 0, 0, 255));
    EXPECT_EQ(texels[15], PackPixel(0, 0, 0, 255));
}

TEST(DdsBlocks, SignedChannelBlocksSpanTheWholeRange)
{
    // Red 127 and -127 (-128 reads as -127); texels 0, 1 and 2 take indices 0, 1 and 2 of the
    // six-value form (three bits each: 000, 001, 010), the rest index 0.
    const std::uint8_t block[8] = {0x7F, 0x80, 0x88, 0, 0, 0, 0, 0};
    std::uint32_t texels[16];
    DecodeBc4Block(block, true, texels);
    EXPECT_EQ(texels[0], PackPixel(255, 255, 255, 0));
    EXPECT_EQ(texels[1], PackPixel(0, 0, 0, 0));
    // Index 2: (6 * 127 - 127) / 7 = 90, on 0..255: (90 + 127) * 255 / 254 = 217.
    EXPECT_EQ(texels[2], PackPixel(217, 217, 217, 0));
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
    DdsSpec sixteenBit; // masks wider than the pixel
    sixteenBit.bits = 16;
    DdsSpec sixteenNoMasks;
    sixteenNoMasks.bits = 16;
    std::fill(std::begin(sixteenNoMasks.masks), std::end(sixteenNoMasks.masks), 0u);
    DdsSpec dx10Unknown; // a DXGI format PX_DDS does not decode, and no legacy format either
    dx10Unknown.pixelFlags = kPixelFourCC;
    dx10Unknown.fourCC = kDx10;
    dx10Unknown.headerBytes = 148;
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
        {"16-bit masks past the pixel", sixteenBit, 0},
        {"16-bit without colour masks", sixteenNoMasks, 0},
        {"DX10 format it does not decode", dx10Unknown, 0},
        {"DX10 header cut off", dx10Unknown, 140},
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
