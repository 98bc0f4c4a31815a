// PX_PNG_GIF and PX_JPG_TIF as Pictra uses them: through the exported entry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ImagingTestSupport.h"
#include "testkit/TestKit.h"

namespace zrx::test {
namespace {

constexpr std::uint32_t kWhiteClear = 0x00FFFFFF; // the viewer's copy DIB with no mask colour

// googletest builds a new fixture object for each test, so each one opens both modules and gets a
// scratch folder of its own.
class ImagingModuleTest : public ::testing::Test {
protected:
    // A fixture copied into a scratch folder, so that the test may delete it.
    std::wstring Copy(const wchar_t* name, const wchar_t* as = nullptr)
    {
        // The copy keeps the fixture's name, and with it the extension that ends up in the
        // request, unless another name is given.
        const std::wstring target = m_temp / (as ? as : name);
        // FALSE lets the copy replace an existing file. A failed copy marks the test as failed but
        // still returns the path.
        EXPECT_TRUE(::CopyFileW((ImagingFixtureDir() + name).c_str(), target.c_str(), FALSE));
        return target;
    }

    ModuleUnderTest m_pngGif{L"PX_PNG_GIF"};
    ModuleUnderTest m_jpgTif{L"PX_JPG_TIF"};
    TempDir m_temp{L"imaging"};
};

// Extracts one byte as an int so that differences can be negative; shift 24 is alpha, 16 red, 8
// green and 0 blue.
int Channel(std::uint32_t value, int shift) { return static_cast<int>(value >> shift & 0xFF); }

TEST_F(ImagingModuleTest, ProbeAnswersUsable)
{
    // Call() goes straight through the entry pointer, so a module that did not load has to end the
    // test here.
    ASSERT_TRUE(m_pngGif.ok());
    ASSERT_TRUE(m_jpgTif.ok());
    EXPECT_EQ(m_pngGif.Call(kGraphicProbe, nullptr), 0);
    EXPECT_EQ(m_jpgTif.Call(kGraphicProbe, nullptr), 0);
}

TEST_F(ImagingModuleTest, LoadFillsTheRequest)
{
    struct Case {
        const ModuleUnderTest& module;
        const wchar_t* file;
        int width;
        int height;
        // PX_PNG_GIF is expected to leave 1 here and PX_JPG_TIF 0. RequestForFile starts with 1,
        // so the 0 shows that loading wrote the field.
        int blend;
    };
    const Case cases[] = {
        {m_pngGif, L"alpha.png", 7, 5, 1},
        {m_pngGif, L"anim.gif", 6, 4, 1},
        {m_jpgTif, L"photo.jpg", 32, 24, 0},
        {m_jpgTif, L"lzw.tif", 10, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.file));
        RequestForFile file(ImagingFixtureDir() + c.file);
        ASSERT_EQ(c.module.Call(kGraphicLoad, &file.request), 1);
        EXPECT_EQ(file.request.width, c.width);
        EXPECT_EQ(file.request.height, c.height);
        EXPECT_EQ(file.request.vector, 0);
        EXPECT_EQ(file.request.hasTransparency, 0);
        EXPECT_EQ(file.request.blend, c.blend);
        EXPECT_NE(file.request.picture, nullptr);
        // "W=%d H=%d", or "%dbit W=%d H=%d <format>" where GDI+ names the pixel format.
        const std::wstring size = L"W=" + std::to_wstring(c.width) + L" H=" + std::to_wstring(c.height);
        const std::wstring description = file.request.description;
        // The longer form must have "bit " before the size and a space after it, as in "32bit W=7
        // H=5 A8R8G8B8"; a bit count without a format name would fail.
        EXPECT_TRUE(description == size || description.find(L"bit " + size + L" ") != std::wstring::npos)
            << Narrow(description);
        EXPECT_EQ(c.module.Call(kGraphicFree, &file.request), 0);
        // Freeing must also clear the pointer, so the request no longer refers to a released
        // picture.
        EXPECT_EQ(file.request.picture, nullptr);
    }
}

TEST_F(ImagingModuleTest, FilesThePlatformCannotDecodeAreNotLoaded)
{
    const std::wstring garbage = m_temp / L"garbage.png";
    // The text starts with the first four bytes of the PNG signature but not the other four, so a
    // look at the opening bytes alone would not turn it down. The explicit length is that of the
    // whole text.
    ASSERT_TRUE(WriteFileBytes(garbage, std::string("\x89PNG but not really a picture at all", 36)));
    const std::wstring empty = m_temp / L"empty.jpg";
    ASSERT_TRUE(WriteFileBytes(empty, std::string()));
    const struct {
        const ModuleUnderTest& module;
        std::wstring path;
    } cases[] = {
        {m_pngGif, garbage},
        {m_jpgTif, empty},
        {m_pngGif, m_temp / L"missing.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        RequestForFile file(c.path);
        EXPECT_EQ(c.module.Call(kGraphicLoad, &file.request), 0);
        // A failed load must leave nothing behind in the request, since the same request is then
        // drawn and freed.
        EXPECT_EQ(file.request.picture, nullptr);
        EXPECT_EQ(file.request.extra, nullptr);
        EXPECT_EQ(c.module.Call(kGraphicDraw, &file.request), 0); // the viewer may still paint
        EXPECT_EQ(c.module.Call(kGraphicFree, &file.request), 0);
    }
}

TEST_F(ImagingModuleTest, ShownPictureDoesNotLockItsFile)
{
    // The test deletes the file, so it works on a copy; the fixture itself is needed by other
    // tests.
    RequestForFile file(Copy(L"opaque.png"));
    ASSERT_EQ(m_pngGif.Call(kGraphicLoad, &file.request), 1);
    // The picture is still loaded at this point. A handle left open on the file without delete
    // sharing would make this call fail.
    EXPECT_TRUE(::DeleteFileW(file.path.c_str())) << ::GetLastError();
    EXPECT_FALSE(FileExists(file.path));

    // Still drawn from memory after the file is gone.
    TargetDib dib(9, 6, 0);
    dib.AimAt(file.request);
    EXPECT_EQ(m_pngGif.Call(kGraphicDraw, &file.request), 0);
    const RgbaImage reference = ReadReference(L"opaque.rgba", 9, 6);
    ASSERT_EQ(reference.width, 9);
    // Only the colour bits are compared, as GDI drawing into a DC does not maintain the alpha
    // byte.
    EXPECT_EQ(dib.At(4, 3) & 0xFFFFFF, reference.Argb(4, 3) & 0xFFFFFF);
    m_pngGif.Call(kGraphicFree, &file.request);
}

TEST_F(ImagingModuleTest, DrawingIntoAWindowCopiesThePictureAtItsOwnSize)
{
    const struct {
        const ModuleUnderTest& module;
        const wchar_t* file;
        const wchar_t* reference;
        int width;
        int height;
    } cases[] = {
        {m_pngGif, L"opaque.png", L"opaque.rgba", 9, 6},
        {m_jpgTif, L"lzw.tif", L"lzw.rgba", 10, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.file));
        RequestForFile file(ImagingFixtureDir() + c.file);
        ASSERT_EQ(c.module.Call(kGraphicLoad, &file.request), 1);
        // The DIB has exactly the picture's size, so nothing is scaled and each pixel can be
        // required to match without tolerance.
        TargetDib dib(c.width, c.height, 0);
        // Only the DC and rectangle are set; the target bitmap fields stay empty, which is what
        // makes this a window drawing and not a copy into the viewer's DIB.
        dib.AimAt(file.request);
        EXPECT_EQ(c.module.Call(kGraphicDraw, &file.request), 0);
        const RgbaImage reference = ReadReference(c.reference, c.width, c.height);
        ASSERT_EQ(reference.width, c.width);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += (dib.At(x, y) & 0xFFFFFF) != (reference.Argb(x, y) & 0xFFFFFF);
        EXPECT_EQ(wrong, 0);
        c.module.Call(kGraphicFree, &file.request);
    }
}

// Copy to the clipboard: the viewer's own DIB (filled with white at alpha 0) gets the picture
// source-over, keeping its transparency, whichever way up the DIB is.
TEST_F(ImagingModuleTest, DrawingIntoTheViewersDibKeepsTransparency)
{
    const RgbaImage reference = ReadReference(L"alpha.rgba", 7, 5);
    ASSERT_EQ(reference.width, 7);
    // At() counts rows from the top for either layout, so one comparison serves both and a picture
    // drawn upside down would fail.
    for (bool bottomUp : {true, false}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        RequestForFile file(ImagingFixtureDir() + L"alpha.png");
        ASSERT_EQ(m_pngGif.Call(kGraphicLoad, &file.request), 1);
        TargetDib dib(7, 5, kWhiteClear, bottomUp);
        dib.AttachTo(file.request);
        // Cleared so that the 1 expected afterwards can only come from the draw call; the request
        // still has no mask colour.
        file.request.blend = 0;
        EXPECT_EQ(m_pngGif.Call(kGraphicDraw, &file.request), 0);
        EXPECT_EQ(file.request.blend, 1);
        int wrong = 0;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                const std::uint32_t source = reference.Argb(x, y);
                const int alpha = Channel(source, 24);
                const std::uint32_t got = dib.At(x, y);
                // The DIB starts at alpha 0, so source-over must leave the source's own alpha,
                // give or take one step of rounding.
                bool ok = std::abs(Channel(got, 24) - alpha) <= 1;
                for (int shift : {0, 8, 16}) {
                    // Source-over on white: a channel of 100 at alpha 128 gives (100 * 128 + 255 *
                    // 127) / 255 = 177. Alpha 0 leaves 255, and alpha 255 gives the source value.
                    // The tolerance of 2 allows for rounding in 8-bit arithmetic.
                    const int want = (Channel(source, shift) * alpha + 255 * (255 - alpha)) / 255;
                    ok = ok && std::abs(Channel(got, shift) - want) <= 2;
                }
                if (!ok && wrong++ == 0)
                    ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex << got;
            }
        }
        EXPECT_EQ(wrong, 0);
        m_pngGif.Call(kGraphicFree, &file.request);
    }
}

// View Copy: the picture stretched to the displayed size keeps its transparency too.
TEST_F(ImagingModuleTest, StretchedIntoTheViewersDib)
{
    RequestForFile file(ImagingFixtureDir() + L"alpha.png"); // opaque top row, clear bottom row
    ASSERT_EQ(m_pngGif.Call(kGraphicLoad, &file.request), 1);
    // Four times the 7 by 5 picture in both directions, so DIB row 0 falls in the opaque top row
    // and row 19 in the clear bottom row.
    TargetDib dib(28, 20, kWhiteClear);
    dib.AttachTo(file.request);
    EXPECT_EQ(m_pngGif.Call(kGraphicDraw, &file.request), 0);
    for (int x : {0, 13, 27}) {
        // The limits stop short of 255 and 0 because interpolation may mix in neighbouring pixels.
        // The columns are the two edges and one near the middle.
        EXPECT_GE(dib.At(x, 0) >> 24, 240u) << x;
        EXPECT_LE(dib.At(x, 19) >> 24, 15u) << x;
    }
    m_pngGif.Call(kGraphicFree, &file.request);
}

TEST_F(ImagingModuleTest, BlendFollowsTheMaskColourForPngOnly)
{
    RequestForFile png(ImagingFixtureDir() + L"alpha.png");
    RequestForFile jpg(ImagingFixtureDir() + L"photo.jpg");
    ASSERT_EQ(m_pngGif.Call(kGraphicLoad, &png.request), 1);
    ASSERT_EQ(m_jpgTif.Call(kGraphicLoad, &jpg.request), 1);
    TargetDib dib(4, 4, 0);
    dib.AimAt(png.request);
    // Both requests share one DIB, since only the blend field is looked at and not the pixels.
    dib.AimAt(jpg.request);

    // A mask colour must turn blending off in the draw call, and taking it away must turn it on
    // again, so the field is worked out at each draw and not just at load.
    png.request.mask = RGB(0, 255, 0);
    m_pngGif.Call(kGraphicDraw, &png.request);
    EXPECT_EQ(png.request.blend, 0);
    png.request.mask = kGraphicNoColor;
    m_pngGif.Call(kGraphicDraw, &png.request);
    EXPECT_EQ(png.request.blend, 1);

    // This request has no mask colour either, yet blend must stay 0, unlike for the PNG above.
    m_jpgTif.Call(kGraphicDraw, &jpg.request);
    EXPECT_EQ(jpg.request.blend, 0);
    m_pngGif.Call(kGraphicFree, &png.request);
    m_jpgTif.Call(kGraphicFree, &jpg.request);
}

} // namespace
} // namespace zrx::test
