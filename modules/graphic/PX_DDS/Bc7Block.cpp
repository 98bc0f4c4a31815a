// BC7 blocks: 128 bits, read from the lowest bit up. The mode (0 to 7) is the number of zero
// bits before the first set bit; it fixes the number of subsets, the partition, rotation and
// index-selection fields, the endpoint precision, the p-bits and the index sizes.
#include <cstdint>
#include <utility>

#include "modules/graphic/PX_DDS/DdsBlocks.h"
#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic::dds {

namespace {

struct ModeInfo {
    int subsets;
    int partitionBits;
    int rotationBits;
    int indexSelectionBits;
    int colourBits;
    int alphaBits;
    int endpointPBits; // one p-bit per endpoint
    int sharedPBits;   // one p-bit per subset, shared by its two endpoints
    int indexBits;
    int secondIndexBits;
};

constexpr ModeInfo kModes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0},
    {2, 6, 0, 0, 6, 0, 0, 1, 3, 0},
    {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0},
    {1, 0, 2, 1, 5, 6, 0, 0, 2, 3},
    {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0},
    {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Two-subset partitions: bit i set puts texel i in subset 1.
constexpr std::uint16_t kPartitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

// Three-subset partitions: two bits per texel, texel 0 lowest.
constexpr std::uint32_t kPartitions3[64] = {
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
    0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
    0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
    0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
    0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
    0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254,
};

// The anchor texel of subset 1 (two subsets), and of subsets 1 and 2 (three subsets); subset 0
// always anchors at texel 0. An anchor's index is stored one bit short (its top bit is 0).
constexpr std::uint8_t kAnchor2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2, 8, 2, 2, 8, 8, 15, 2, 8, 2, 2, 8, 8, 2, 2,
    15, 15, 6, 8, 2, 8, 15, 15, 2, 8, 2, 2, 2, 15, 15, 6, 6, 2, 6, 8, 15, 15, 2, 2, 15, 15, 15, 15, 15, 2, 2, 15,
};
constexpr std::uint8_t kAnchor3Second[64] = {
    3, 3, 15, 15, 8, 3, 15, 15, 8, 8, 6, 6, 6, 5, 3, 3, 3, 3, 8, 15, 3, 3, 6, 10, 5, 8, 8, 6, 8, 5, 15, 15,
    8, 15, 3, 5, 6, 10, 8, 15, 15, 3, 15, 5, 15, 15, 15, 15, 3, 15, 5, 5, 5, 8, 5, 10, 5, 10, 8, 13, 15, 12, 3, 3,
};
constexpr std::uint8_t kAnchor3Third[64] = {
    15, 8, 8, 3, 15, 15, 3, 8, 15, 15, 15, 15, 15, 15, 15, 8, 15, 8, 15, 3, 15, 8, 15, 8, 3, 15, 6, 10, 15, 15, 10, 8,
    15, 3, 15, 10, 10, 8, 9, 10, 6, 15, 8, 15, 3, 6, 6, 8, 15, 3, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3, 15, 15, 8,
};

constexpr std::uint8_t kWeights2[4] = {0, 21, 43, 64};
constexpr std::uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr std::uint8_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

const std::uint8_t* Weights(int bits)
{
    return bits == 2 ? kWeights2 : bits == 3 ? kWeights3 : kWeights4;
}

class BitReader {
public:
    explicit BitReader(const std::uint8_t* block)
        : m_low(static_cast<std::uint64_t>(LoadU32(block)) | static_cast<std::uint64_t>(LoadU32(block + 4)) << 32)
        , m_high(static_cast<std::uint64_t>(LoadU32(block + 8)) | static_cast<std::uint64_t>(LoadU32(block + 12)) << 32)
    {
    }
    // The next `count` bits (0 to 8), lowest first.
    std::uint32_t Read(int count)
    {
        std::uint64_t bits;
        if (m_at >= 64)
            bits = m_high >> (m_at - 64);
        else if (m_at == 0)
            bits = m_low;
        else
            bits = m_low >> m_at | m_high << (64 - m_at);
        m_at += count;
        return static_cast<std::uint32_t>(bits & ((std::uint64_t{1} << count) - 1));
    }

private:
    std::uint64_t m_low;
    std::uint64_t m_high;
    int m_at = 0;
};

// An n-bit endpoint value widened to 8 bits by repeating its top bits.
std::uint32_t Widen(std::uint32_t value, int bits)
{
    value <<= 8 - bits;
    return value | value >> bits;
}

std::uint32_t Interpolate(std::uint32_t e0, std::uint32_t e1, std::uint32_t weight)
{
    return ((64 - weight) * e0 + weight * e1 + 32) >> 6;
}

int SubsetOf(const ModeInfo& mode, std::uint32_t partition, int texel)
{
    if (mode.subsets == 2)
        return kPartitions2[partition] >> texel & 1;
    if (mode.subsets == 3)
        return kPartitions3[partition] >> (2 * texel) & 3;
    return 0;
}

bool IsAnchor(const ModeInfo& mode, std::uint32_t partition, int texel)
{
    if (texel == 0)
        return true;
    if (mode.subsets == 2)
        return texel == kAnchor2[partition];
    if (mode.subsets == 3)
        return texel == kAnchor3Second[partition] || texel == kAnchor3Third[partition];
    return false;
}

} // namespace

bool DecodeBc7Block(const std::uint8_t* block, std::uint32_t texels[16])
{
    int modeNumber = 0;
    while (modeNumber < 8 && !(block[0] >> modeNumber & 1))
        ++modeNumber;
    if (modeNumber == 8) {
        // No mode bit: a reserved block, shown as transparent black.
        for (int i = 0; i < 16; ++i)
            texels[i] = PackPixel(0, 0, 0, 255);
        return true;
    }
    const ModeInfo& mode = kModes[modeNumber];
    BitReader bits(block);
    bits.Read(modeNumber + 1);
    const std::uint32_t partition = bits.Read(mode.partitionBits);
    const std::uint32_t rotation = bits.Read(mode.rotationBits);
    const std::uint32_t indexSelection = bits.Read(mode.indexSelectionBits);

    // endpoints[e][c]: endpoint e (subset e / 2), channel c in R, G, B, A order.
    const int endpointCount = 2 * mode.subsets;
    std::uint32_t endpoints[6][4] = {};
    for (int c = 0; c < 3; ++c) {
        for (int e = 0; e < endpointCount; ++e)
            endpoints[e][c] = bits.Read(mode.colourBits);
    }
    if (mode.alphaBits) {
        for (int e = 0; e < endpointCount; ++e)
            endpoints[e][3] = bits.Read(mode.alphaBits);
    }
    int colourBits = mode.colourBits;
    int alphaBits = mode.alphaBits;
    if (mode.endpointPBits || mode.sharedPBits) {
        std::uint32_t pBits[6];
        if (mode.endpointPBits) {
            for (int e = 0; e < endpointCount; ++e)
                pBits[e] = bits.Read(1);
        } else {
            for (int s = 0; s < mode.subsets; ++s)
                pBits[2 * s] = pBits[2 * s + 1] = bits.Read(1);
        }
        for (int e = 0; e < endpointCount; ++e) {
            for (int c = 0; c < 4; ++c)
                endpoints[e][c] = endpoints[e][c] << 1 | pBits[e];
        }
        ++colourBits;
        if (alphaBits)
            ++alphaBits;
    }
    for (int e = 0; e < endpointCount; ++e) {
        for (int c = 0; c < 3; ++c)
            endpoints[e][c] = Widen(endpoints[e][c], colourBits);
        endpoints[e][3] = alphaBits ? Widen(endpoints[e][3], alphaBits) : 255;
    }

    std::uint32_t indices[16];
    for (int t = 0; t < 16; ++t)
        indices[t] = bits.Read(mode.indexBits - (IsAnchor(mode, partition, t) ? 1 : 0));
    std::uint32_t secondIndices[16] = {};
    if (mode.secondIndexBits) {
        for (int t = 0; t < 16; ++t)
            secondIndices[t] = bits.Read(mode.secondIndexBits - (t == 0 ? 1 : 0));
    }

    bool translucent = false;
    for (int t = 0; t < 16; ++t) {
        const int subset = SubsetOf(mode, partition, t);
        const std::uint32_t* e0 = endpoints[2 * subset];
        const std::uint32_t* e1 = endpoints[2 * subset + 1];
        // Modes 4 and 5 give colour and alpha their own indices; mode 4's selection bit swaps
        // which of the two sets (2 and 3 bits) serves colour.
        std::uint32_t colourIndex = indices[t];
        std::uint32_t alphaIndex = indices[t];
        int colourIndexBits = mode.indexBits;
        int alphaIndexBits = mode.indexBits;
        if (mode.secondIndexBits) {
            alphaIndex = secondIndices[t];
            alphaIndexBits = mode.secondIndexBits;
            if (indexSelection) {
                std::swap(colourIndex, alphaIndex);
                std::swap(colourIndexBits, alphaIndexBits);
            }
        }
        const std::uint32_t cw = Weights(colourIndexBits)[colourIndex];
        const std::uint32_t aw = Weights(alphaIndexBits)[alphaIndex];
        std::uint32_t rgba[4] = {Interpolate(e0[0], e1[0], cw), Interpolate(e0[1], e1[1], cw),
                                 Interpolate(e0[2], e1[2], cw), Interpolate(e0[3], e1[3], aw)};
        if (rotation)
            std::swap(rgba[3], rgba[rotation - 1]);
        translucent |= rgba[3] < 255;
        texels[t] = PackPixel(rgba[2], rgba[1], rgba[0], 255 - rgba[3]);
    }
    return translucent;
}

} // namespace zrx::graphic::dds
