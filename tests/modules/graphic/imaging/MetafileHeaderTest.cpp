// The metafile header checks that stand between a file's bytes and GDI.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modules/graphic/PX_EMF_WMF/MetafileHeader.h"

namespace zrx::graphic {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first, the order metafile fields use: 0x0102 becomes 02 01. There is no
// bounds check, so b must already hold at least at + 2 bytes.
void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low half first, so 32-bit fields come out little-endian too: Put32(b, 6, 16) writes 10 00 00 00
// at offsets 6 to 9.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    Put16(b, at, static_cast<std::uint16_t>(v));
    Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// A memory metafile: header, one SetBkMode record (4 words), the end record (3 words).
Bytes PlainWmf()
{
    // 32 bytes, or 16 words. The records start at offsets 18 and 26, and the fields not written
    // below stay zero.
    Bytes b(18 + 8 + 6, 0);
    Put16(b, 0, 1);                              // type: memory
    Put16(b, 2, 9);                              // header words
    Put16(b, 4, 0x300);                          // version
    // The file size is counted in 16-bit words, here 32 / 2 = 16. Several rejection cases
    // overwrite this field at offset 6.
    Put32(b, 6, static_cast<std::uint32_t>(b.size() / 2));
    // A record's size is in words and includes the size field itself: 4 words are 8 bytes, so the
    // next record starts at 18 + 8 = 26.
    Put32(b, 18, 4);                             // SetBkMode
    Put16(b, 22, 0x0102);
    Put16(b, 24, 1);
    Put32(b, 26, 3);                             // end
    Put16(b, 30, 0);
    return b;
}

// Puts a 22-byte placeable header in front of PlainWmf, so every offset of the inner metafile
// moves up by 22. The signed edges are stored as their 16-bit patterns, -100 as 0xFF9C. The last
// word, at offset 20, stays zero, and such files are still expected to parse.
Bytes PlaceableWmf(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::uint16_t inch)
{
    Bytes b(22, 0);
    Put32(b, 0, kPlaceableMetafileKey);
    Put16(b, 6, static_cast<std::uint16_t>(left));
    Put16(b, 8, static_cast<std::uint16_t>(top));
    Put16(b, 10, static_cast<std::uint16_t>(right));
    Put16(b, 12, static_cast<std::uint16_t>(bottom));
    Put16(b, 14, inch);
    const Bytes body = PlainWmf();
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(MetafileHeader, PlainWmfIsThousandByThousandFromTheStart)
{
    const Bytes file = PlainWmf();
    const auto layout = ParseWmf(file);
    ASSERT_TRUE(layout);
    // With no placeable header there is no box to measure, so size and extents fall back to 1000
    // and the data starts at offset 0.
    EXPECT_FALSE(layout->placeable);
    EXPECT_EQ(layout->width, 1000);
    EXPECT_EQ(layout->height, 1000);
    EXPECT_EQ(layout->extentX, 1000);
    EXPECT_EQ(layout->extentY, 1000);
    EXPECT_EQ(layout->dataOffset, 0u);
    EXPECT_EQ(layout->dataSize, file.size());
}

TEST(MetafileHeader, PlaceableWmfTakesItsBoxAndUnits)
{
    // Width is 1340 - (-100) = 1440 and height 770 - 50 = 720, so a negative left edge has to add
    // to the width.
    const Bytes file = PlaceableWmf(-100, 50, 1340, 770, 1440); // 1440 x 720 at 1440 per inch
    const auto layout = ParseWmf(file);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->placeable);
    EXPECT_EQ(layout->width, 1440);
    EXPECT_EQ(layout->height, 720);
    // The extent is the size times 25401 divided by the units per inch, multiplied first and
    // truncated: 25401 across, and 720 * 25401 / 1440 = 12700 down.
    EXPECT_EQ(layout->extentX, 1440 * 25401 / 1440);
    EXPECT_EQ(layout->extentY, 720 * 25401 / 1440);
    EXPECT_EQ(layout->dataOffset, 22u);
    EXPECT_EQ(layout->dataSize, file.size() - 22);

    // The largest box at one unit per inch still fits.
    const auto widest = ParseWmf(PlaceableWmf(-32768, -32768, 32767, 32767, 1));
    ASSERT_TRUE(widest);
    // 32767 - (-32768) = 65535 does not fit a signed 16-bit difference, and 65535 * 25401 =
    // 1664654535 is still below the 32-bit signed limit of 2147483647.
    EXPECT_EQ(widest->extentX, 65535 * 25401);
}

TEST(MetafileHeader, DataBeyondTheHeaderSizeIsLeftOut)
{
    Bytes file = PlainWmf();
    const std::size_t size = file.size();
    // The size field still says 16 words, so dataSize must stay 32 although the file is now 42
    // bytes long.
    file.resize(size + 10, 0xEE);
    const auto layout = ParseWmf(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->dataSize, size);
}

TEST(MetafileHeader, MalformedWmfHeadersAreRejected)
{
    // The text in what goes to SCOPED_TRACE, so a failure names its case.
    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    {
        Bytes b = PlaceableWmf(0, 0, 10, 10, 96);
        // Two bytes short of the 22-byte header, with the key at the front still whole.
        b.resize(20);
        cases.push_back({"placeable header cut short", b});
    }
    cases.push_back({"no units per inch", PlaceableWmf(0, 0, 10, 10, 0)});
    // Left equals right, so the width is 0. The next case has bottom above top, a height of -20.
    cases.push_back({"empty box", PlaceableWmf(5, 5, 5, 20, 96)});
    cases.push_back({"box upside down", PlaceableWmf(0, 20, 10, 0, 96)});
    {
        Bytes b = PlainWmf();
        // One byte less than the 18-byte header.
        b.resize(17);
        cases.push_back({"metafile header cut short", b});
    }
    {
        Bytes b = PlainWmf();
        Put32(b, 6, static_cast<std::uint32_t>(b.size() / 2 + 1));
        cases.push_back({"size one word past the file", b});
    }
    {
        Bytes b = PlainWmf();
        // Twice 0xFFFFFFFF is 0x1FFFFFFFE, which needs 33 bits, so the check must not double the
        // field in 32-bit arithmetic.
        Put32(b, 6, 0xFFFFFFFFu);
        cases.push_back({"size that overflows 32 bits when doubled", b});
    }
    {
        Bytes b = PlainWmf();
        // 8 words are 16 bytes, less than the 18 of the header alone.
        Put32(b, 6, 8);
        cases.push_back({"size smaller than the header", b});
    }
    {
        Bytes b = PlainWmf();
        Put16(b, 0, 3);
        cases.push_back({"unknown type", b});
    }
    {
        Bytes b = PlainWmf();
        Put16(b, 2, 12);
        cases.push_back({"header of another size", b});
    }
    {
        Bytes b = PlainWmf();
        // A walk that steps by the record size would never get past this record.
        Put32(b, 18, 0);
        cases.push_back({"record of no size", b});
    }
    {
        Bytes b = PlainWmf();
        // 100 words are 200 bytes from offset 18, far beyond the 32 in the file.
        Put32(b, 18, 100);
        cases.push_back({"record past the data", b});
    }
    {
        Bytes b = PlaceableWmf(0, 0, 10, 10, 96);
        // Offset 6 of the inner metafile, behind the 22-byte header. Doubled, the value is
        // 0xFFFFFFFE and still fits 32 bits, but adding the 22-byte offset there would wrap it to
        // 0x14.
        Put32(b, 22 + 6, 0x7FFFFFFF);
        cases.push_back({"placeable file whose metafile size is past the file", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ParseWmf(c.file));
    }
}

// Fills in only the four fields the cases vary: type at 0, record size at 4, signature at 40 and
// total size at 48. fileSize must be at least 52, or the last Put32 writes past the vector.
Bytes EmfHeader(std::uint32_t recordSize, std::uint32_t totalBytes, std::size_t fileSize)
{
    Bytes b(fileSize, 0);
    Put32(b, 0, 1);
    Put32(b, 4, recordSize);
    Put32(b, 40, 0x464D4520);
    Put32(b, 48, totalBytes);
    return b;
}

TEST(MetafileHeader, EmfHeaderSizesAreChecked)
{
    struct Case {
        const char* what;
        Bytes file;
        // The accepted total size in bytes, or 0 for a refused header. It is the header's figure
        // and not the file's length: a 200-byte file whose header says 108 gives 108.
        std::size_t expected;
    };
    Bytes wrongType = EmfHeader(88, 108, 108);
    Put32(wrongType, 0, 2);
    Bytes wrongSignature = EmfHeader(88, 108, 108);
    // The right four signature bytes in reverse order.
    Put32(wrongSignature, 40, 0x20464D45);
    const Case cases[] = {
        {"valid", EmfHeader(88, 108, 108), 108},
        {"valid with bytes after it", EmfHeader(88, 108, 200), 108},
        {"shorter than a header", EmfHeader(88, 80, 80), 0},
        {"total size past the file", EmfHeader(88, 109, 108), 0},
        {"header record too small", EmfHeader(40, 108, 108), 0},
        {"header record larger than the file's total", EmfHeader(120, 108, 200), 0},
        {"not a header record", wrongType, 0},
        {"no signature", wrongSignature, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckEmfHeader(c.file), c.expected);
    }
}

} // namespace
} // namespace zrx::graphic
