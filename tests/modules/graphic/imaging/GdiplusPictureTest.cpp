// Decoding through GDI+ into plain memory, compared with ImageMagick's decoding of the same files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ImagingTestSupport.h"
#include "testkit/TestKit.h"
#include "modules/graphic/PX_PNG_GIF/GdiplusPicture.h"

namespace zrx::graphic {
namespace {

using test::ImagingFixtureDir;
using test::ReadBytes;
using test::ReadReference;

// The reference files are bare pixels without a header, so the expected size has to come from this
// table.
struct FixtureCase {
    const wchar_t* file;
    const wchar_t* reference;
    int width;
    int height;
};

// Gives null both for a file without bytes and for one that does not decode, so callers assert the
// result first. The bytes die on return; the picture has to stand on its own pixels.
std::unique_ptr<GdiplusPicture> DecodeFixture(const wchar_t* file)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(ImagingFixtureDir() + file);
    return bytes.empty() ? nullptr : GdiplusPicture::Decode(bytes);
}

// The shift binds tighter than the mask: for 0x80FF4020, shift 16 gives 0xFF, or 255. The int
// result lets callers subtract two channels and get a negative difference.
int Channel(std::uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }

TEST(GdiplusPicture, LosslessFilesDecodeToImageMagicksPixels)
{
    const FixtureCase cases[] = {
        {L"alpha.png", L"alpha.rgba", 7, 5},   // straight alpha, partly and fully transparent rows
        {L"opaque.png", L"opaque.rgba", 9, 6},
        {L"palette.gif", L"palette.rgba", 8, 6}, // with a transparent colour
        {L"anim.gif", L"anim.rgba", 6, 4},     // two frames: the first one is the picture
        {L"lzw.tif", L"lzw.rgba", 10, 7},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(test::Narrow(c.file));
        const auto picture = DecodeFixture(c.file);
        const test::RgbaImage reference = ReadReference(c.reference, c.width, c.height);
        ASSERT_TRUE(picture);
        // A reference of the wrong length comes back with width 0 and must stop the test before
        // Argb() indexes it.
        ASSERT_EQ(reference.width, c.width) << "reference missing";
        // The size is asserted before the loop because the index into Pixels() is computed from
        // the expected width.
        ASSERT_EQ(picture->Width(), c.width);
        ASSERT_EQ(picture->Height(), c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Rows run from the top without padding: in a picture 7 wide, pixel (2, 3) is
                // element 3 * 7 + 2 = 23.
                const std::uint32_t got = picture->Pixels()[static_cast<std::size_t>(y) * c.width + x];
                const std::uint32_t want = reference.Argb(x, y);
                // A fully transparent pixel has no colour to compare.
                if ((got >> 24) == 0 && (want >> 24) == 0)
                    continue;
                // The increment runs for each differing pixel, but only the first one is reported,
                // so the total stays right without flooding the log.
                if (got != want && wrong++ == 0)
                    ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex << got << " != " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GdiplusPicture, JpegIsCloseToImageMagicksPixels)
{
    const auto picture = DecodeFixture(L"photo.jpg");
    const test::RgbaImage reference = ReadReference(L"photo.rgba", 32, 24);
    ASSERT_TRUE(picture);
    ASSERT_EQ(reference.width, 32);
    ASSERT_EQ(picture->Width(), 32);
    ASSERT_EQ(picture->Height(), 24);
    // Decoders round the inverse transform differently; the picture is the same.
    int worst = 0;
    long total = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t got = picture->Pixels()[static_cast<std::size_t>(y) * 32 + x];
            const std::uint32_t want = reference.Argb(x, y);
            // JPEG carries no alpha, so each decoded pixel must be opaque.
            EXPECT_EQ(got >> 24, 0xFFu);
            for (int shift : {0, 8, 16}) {
                const int d = std::abs(Channel(got, shift) - Channel(want, shift));
                worst = std::max(worst, d);
                total += d;
            }
        }
    }
    EXPECT_LE(worst, 12);
    // Integer division drops the fraction: over 2304 channel values a total of 6911 still gives 2
    // and passes, while 6912 gives 3 and fails. This bounds the average, where the check above
    // bounds the single worst channel.
    EXPECT_LE(total / (32 * 24 * 3), 2);
}

TEST(GdiplusPicture, BytesThatAreNoPictureGiveNothing)
{
    const std::vector<std::uint8_t> png = ReadBytes(ImagingFixtureDir() + L"opaque.png");
    // The cases below slice the first 8 and 16 bytes, so the file must be longer than that.
    ASSERT_GT(png.size(), 16u);
    const std::string garbage = "This is not a picture, whatever its name says.";
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        std::vector<std::uint8_t>(garbage.begin(), garbage.end()),
        std::vector<std::uint8_t>(png.begin(), png.begin() + 8),  // the signature alone
        std::vector<std::uint8_t>(png.begin(), png.begin() + 16), // cut inside the header chunk
        {'G', 'I', 'F', '8', '9', 'a'},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(GdiplusPicture::Decode(cases[i]));
    }
    // Nothing decoded keeps GDI+ running.
    EXPECT_EQ(GdiplusLeaseCount(), 0);
}

// Each living picture accounts for one lease, and the count falls as each is released. The exact
// numbers hold only if no picture from elsewhere is still alive.
TEST(GdiplusPicture, GdiplusRunsWhilePicturesLive)
{
    auto first = DecodeFixture(L"opaque.png");
    auto second = DecodeFixture(L"photo.jpg");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(GdiplusLeaseCount(), 2);
    first.reset();
    EXPECT_EQ(GdiplusLeaseCount(), 1);
    second.reset();
    EXPECT_EQ(GdiplusLeaseCount(), 0);
}

} // namespace
} // namespace zrx::graphic
