/*
 * Checks, without loading a module DLL, how a picture's description text is built, how it is cut
 * into the request's fixed buffer, and when the helpers may write to a request's target pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "modules/graphic/common/DescriptionText.h"
#include "modules/graphic/common/RequestFields.h"

namespace zrx::graphic {
namespace {

TEST(DescriptionText, ImagingFormatsNameTheirBitsAndLayout)
{
    // Bits 8 to 15 of a GDI+ pixel format give the bits per pixel: 0x0026200A has 0x20 there,
    // hence "32bit". The last format has no name, so only the size is expected.
    const struct {
        std::int32_t format;
        const char* text;
    } cases[] = {
        {0x00030803, "8bit W=3 H=2 Index"},
        {0x0026200A, "32bit W=3 H=2 A8R8G8B8"},
        {0x001A400E, "64bit W=3 H=2 A16R16G16B16  PreMultiply"},
        {0x0000200F, "32bit W=3 H=2 C8M8Y8K8"},
        {0x12345678, "W=3 H=2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImagingDescription(3, 2, c.format), c.text);
}

TEST(DescriptionText, MillimetresKeepTwoDecimals)
{
    EXPECT_EQ(MillimetreText(0), "0.00mm");
    EXPECT_EQ(MillimetreText(2105), "21.05mm");
    // The whole part of -7 hundredths is 0, so the sign has to be carried separately.
    EXPECT_EQ(MillimetreText(-7), "-0.07mm");
}

TEST(RequestFields, DescriptionIsCutToTheBufferAndTerminated)
{
    auto request = std::make_unique<PictureRequest>();
    // Filling the buffer first exposes a missing terminator, which a zeroed request would hide.
    std::fill(std::begin(request->description), std::end(request->description), L'x');
    SetDescription(*request, std::wstring(5000, L'a'));
    EXPECT_EQ(std::wstring(request->description), std::wstring(kGraphicDescriptionCapacity - 1, L'a'));
    SetDescriptionAscii(*request, "W=1 H=2");
    EXPECT_STREQ(request->description, L"W=1 H=2");
}

TEST(RequestFields, TargetHelpersTouchOnlyACompleteTarget)
{
    auto request = std::make_unique<PictureRequest>();
    std::vector<std::uint32_t> pixels(6, 0x11223344u);
    request->targetBits = pixels.data();
    request->targetWidth = 3;
    request->targetHeight = 2;
    EXPECT_FALSE(FillTarget(*request, 0)) << "no target bitmap";
    // Any non-null handle will do, as the pixels are reached through targetBits.
    request->targetBitmap = reinterpret_cast<HBITMAP>(1);
    request->targetWidth = -3;
    EXPECT_FALSE(FillTarget(*request, 0)) << "negative width";
    request->targetWidth = 3;
    EXPECT_TRUE(FillTarget(*request, 0x00FFFFFFu));
    EXPECT_TRUE(InvertTargetAlpha(*request));
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(6, 0xFFFFFFFFu));
}

} // namespace
} // namespace zrx::graphic
