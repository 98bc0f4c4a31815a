// PX_EMF_WMF through its exported entry, with metafiles made by GDI's own metafile functions.
#include <gtest/gtest.h>

#include "ImagingTestSupport.h"
#include "testkit/TestKit.h"

namespace zrx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Red sits in bits 16 to 23 here, while RGB(255, 0, 0) puts it in the low byte, so the two forms
// must not be mixed when pixels are compared.
constexpr std::uint32_t kRed = 0x00FF0000;   // DIB order
constexpr std::uint32_t kGreen = 0x0000FF00;

// 20 mm x 10 mm, the left half filled red.
Bytes MakeEmf()
{
    // The frame is given in hundredths of a millimetre, so 2000 x 1000 is 20 mm x 10 mm.
    const RECT frame{0, 0, 2000, 1000};
    // The description is two zero-separated strings closed by a double zero; the literal's own
    // terminator supplies the second one. The load test expects only the first string to be shown.
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, &frame, L"ZRX Test\0Square\0");
    // Failure comes back as an empty vector.
    if (!dc)
        return {};
    ::SetMapMode(dc, MM_HIMETRIC);
    UniqueBrush red(::CreateSolidBrush(RGB(255, 0, 0)));
    // MM_HIMETRIC counts hundredths of a millimetre with y pointing up, so the picture extends
    // down to -1000. An x of 1000 is half of the 2000-wide frame.
    const RECT left{0, 0, 1000, -1000};
    ::FillRect(dc, &left, red.get());
    HENHMETAFILE metafile = ::CloseEnhMetaFile(dc);
    // Called without a buffer, GetEnhMetaFileBits returns the size needed. The parentheses make a
    // vector of that many bytes, and the second call fills it.
    Bytes bytes(::GetEnhMetaFileBits(metafile, 0, nullptr));
    ::GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    ::DeleteEnhMetaFile(metafile);
    return bytes;
}

// A 200 x 100 window, the left half filled red.
Bytes MakeWmf()
{
    // A null name makes a memory metafile, so there is no file to clean up.
    HDC dc = ::CreateMetaFileW(nullptr);
    if (!dc)
        return {};
    ::SetWindowOrgEx(dc, 0, 0, nullptr);
    ::SetWindowExtEx(dc, 200, 100, nullptr);
    // With the null pen GDI draws a rectangle one pixel smaller at the right and bottom, hence 101
    // below for a fill that ends at 100, half of the 200-wide window.
    UniqueBrush red(::CreateSolidBrush(RGB(255, 0, 0)));
    ::SelectObject(dc, red.get());
    ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    ::Rectangle(dc, 0, 0, 101, 101);
    // Ends the device context while the brush selected into it still exists; the brush lives until
    // the function returns.
    HMETAFILE metafile = ::CloseMetaFile(dc);
    Bytes bytes(::GetMetaFileBitsEx(metafile, 0, nullptr));
    ::GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    ::DeleteMetaFile(metafile);
    return bytes;
}

// wmf must be a bare metafile, since its bytes are appended unchanged after the new 22-byte
// header. Zero or odd values for size and inch are written as given, which the rejection test
// relies on.
Bytes Placeable(const Bytes& wmf, std::int16_t width, std::int16_t height, std::uint16_t inch)
{
    // The first two words are the key, low word first. Left and top stay 0, so width and height
    // serve directly as the right and bottom edges.
    const std::uint16_t words[11] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<std::uint16_t>(width),
                                     static_cast<std::uint16_t>(height), inch, 0, 0, 0};
    Bytes bytes(22);
    std::uint16_t sum = 0;
    // The checksum is the XOR of the ten words before it. For 200 x 100 at 96 per inch that is
    // 0xCDD7 ^ 0x9AC6 ^ 200 ^ 100 ^ 96 = 0x57DD.
    for (int i = 0; i < 10; ++i)
        sum ^= words[i];
    for (int i = 0; i < 11; ++i) {
        // The eleventh word is the checksum; its place in the array is only a filler.
        const std::uint16_t w = i == 10 ? sum : words[i];
        bytes[i * 2] = static_cast<std::uint8_t>(w);
        bytes[i * 2 + 1] = static_cast<std::uint8_t>(w >> 8);
    }
    bytes.insert(bytes.end(), wmf.begin(), wmf.end());
    return bytes;
}

// GoogleTest builds a new fixture for every test, so each starts with its own module object and
// its own temporary directory, and file names may repeat between tests.
class MetafileModuleTest : public ::testing::Test {
protected:
    // A failed write marks the test as failed but still returns the path, so the load that follows
    // fails as well.
    std::wstring Write(const wchar_t* name, const Bytes& bytes)
    {
        const std::wstring path = m_temp / name;
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    ModuleUnderTest m_module{L"PX_EMF_WMF"};
    TempDir m_temp{L"metafile"};
};

TEST_F(MetafileModuleTest, EmfLoadsWithItsFrameAndDescription)
{
    ASSERT_TRUE(m_module.ok());
    // The probe takes no request and answers 0, while a successful load answers 1.
    EXPECT_EQ(m_module.Call(kGraphicProbe, nullptr), 0);
    const Bytes emf = MakeEmf();
    ASSERT_FALSE(emf.empty());
    // The upper-case extension is deliberate: the module goes by the name, as the rejection test
    // shows, and must ignore its case.
    RequestForFile file(Write(L"square.EMF", emf));
    ASSERT_EQ(m_module.Call(kGraphicLoad, &file.request), 1);
    EXPECT_EQ(file.request.vector, 1);
    EXPECT_EQ(file.request.hasTransparency, 0);
    EXPECT_EQ(file.request.blend, 1);
    // The frame keeps the hundredths of a millimetre given in MakeEmf; the description divides
    // them by 100, so 2000 reads 20.00mm.
    EXPECT_EQ(file.request.frameWidth, 2000);
    EXPECT_EQ(file.request.frameHeight, 1000);
    // Only the sign is checked, because the size in pixels depends on the display GDI used as the
    // reference device.
    EXPECT_GT(file.request.width, 0);
    EXPECT_GT(file.request.height, 0);
    EXPECT_STREQ(file.request.description, L"W=20.00mm H=10.00mm \"ZRX Test\"");
    EXPECT_NE(file.request.picture, nullptr);
    EXPECT_EQ(m_module.Call(kGraphicFree, &file.request), 0);
    // Freeing also clears the handle in the request, so the caller keeps no stale picture.
    EXPECT_EQ(file.request.picture, nullptr);
}

TEST_F(MetafileModuleTest, EmfThatDrawsNothingHasNoSize)
{
    const RECT frame{0, 0, 1000, 1000};
    // Nothing is drawn before the close, which leaves the bounds empty, and the null description
    // must come out as an empty pair of quotes.
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    ASSERT_NE(dc, nullptr);
    HENHMETAFILE metafile = ::CloseEnhMetaFile(dc);
    Bytes bytes(::GetEnhMetaFileBits(metafile, 0, nullptr));
    ::GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    ::DeleteEnhMetaFile(metafile);

    RequestForFile file(Write(L"empty.emf", bytes));
    ASSERT_EQ(m_module.Call(kGraphicLoad, &file.request), 1);
    // Its bounds are empty (right and bottom below left and top): no negative size comes out.
    EXPECT_EQ(file.request.width, 0);
    EXPECT_EQ(file.request.height, 0);
    // The size in the text comes from the frame, 1000 / 100 = 10.00 mm, and so survives the empty
    // bounds.
    EXPECT_STREQ(file.request.description, L"W=10.00mm H=10.00mm \"\"");
    m_module.Call(kGraphicFree, &file.request);
}

TEST_F(MetafileModuleTest, WmfSizeComesFromThePlaceableHeaderOrIsThousandSquare)
{
    const Bytes wmf = MakeWmf();
    ASSERT_FALSE(wmf.empty());
    // The same metafile is loaded with and without a placeable header, so the differing size and
    // description come from that header alone.
    const struct {
        const wchar_t* name;
        Bytes bytes;
        int width;
        int height;
        const wchar_t* description;
    } cases[] = {
        {L"plain.wmf", wmf, 1000, 1000, L"GDI Meta File"},
        {L"placeable.WMF", Placeable(wmf, 200, 100, 96), 200, 100, L"GDI Enhanced Meta File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        RequestForFile file(Write(c.name, c.bytes));
        ASSERT_EQ(m_module.Call(kGraphicLoad, &file.request), 1);
        EXPECT_EQ(file.request.width, c.width);
        EXPECT_EQ(file.request.height, c.height);
        EXPECT_EQ(file.request.vector, 1);
        EXPECT_EQ(file.request.blend, 1);
        // The frame is filled for EMF only; both kinds of WMF leave it at 0.
        EXPECT_EQ(file.request.frameWidth, 0);
        EXPECT_STREQ(file.request.description, c.description);
        m_module.Call(kGraphicFree, &file.request);
    }
}

// Copy to the clipboard: what the metafile draws is opaque, the rest transparent or on the
// mask colour. The left half of each test picture is red.
TEST_F(MetafileModuleTest, DrawingIntoTheViewersDib)
{
    const Bytes wmf = MakeWmf();
    const std::wstring files[] = {Write(L"square.emf", MakeEmf()), Write(L"plain.wmf", wmf),
                                  Write(L"placeable.wmf", Placeable(wmf, 200, 100, 1440))};
    for (const std::wstring& path : files) {
        SCOPED_TRACE(Narrow(path));
        RequestForFile file(path);
        ASSERT_EQ(m_module.Call(kGraphicLoad, &file.request), 1);

        // The pixels start white with a zero high byte, so alpha tells drawn pixels from untouched
        // ones even where the colour is white.
        TargetDib clear(80, 40, 0x00FFFFFF);
        clear.AttachTo(file.request);
        EXPECT_EQ(m_module.Call(kGraphicDraw, &file.request), 0);
        // The red half covers x from 0 to 39 of the 80 columns, so x = 20 lies well inside it and
        // x = 60 well outside, away from rounding at the edge.
        EXPECT_EQ(clear.At(20, 20), 0xFF000000 | kRed);
        EXPECT_EQ(clear.At(60, 20) >> 24, 0u);
        EXPECT_EQ(clear.At(79, 39) >> 24, 0u);
        EXPECT_EQ(file.request.blend, 1);

        TargetDib masked(80, 40, 0x00FFFFFF);
        masked.AttachTo(file.request);
        // Pure green has the same value as a COLORREF and in DIB order, so it can be compared with
        // kGreen directly.
        file.request.mask = RGB(0, 255, 0);
        EXPECT_EQ(m_module.Call(kGraphicDraw, &file.request), 0);
        // The high byte is masked off for the drawn pixel, while the background pixel must equal
        // the mask colour in all 32 bits. With a mask in use, blend drops from 1 to 0.
        EXPECT_EQ(masked.At(20, 20) & 0xFFFFFF, kRed);
        EXPECT_EQ(masked.At(60, 20), kGreen);
        EXPECT_EQ(file.request.blend, 0);

        // Painting a window: drawn on the device context, nothing else touched.
        m_module.Call(kGraphicFree, &file.request);
        // The first request has been freed, so painting starts from a fresh load of the same file.
        RequestForFile painted(path);
        ASSERT_EQ(m_module.Call(kGraphicLoad, &painted.request), 1);
        TargetDib window(80, 40, 0x00000080);
        window.AimAt(painted.request);
        EXPECT_EQ(m_module.Call(kGraphicDraw, &painted.request), 0);
        EXPECT_EQ(window.At(20, 20) & 0xFFFFFF, kRed);
        // The starting value is unchanged in all 32 bits: painting adds neither alpha nor a mask
        // colour where the metafile draws nothing.
        EXPECT_EQ(window.At(60, 20), 0x00000080u);
        m_module.Call(kGraphicFree, &painted.request);
    }
}

TEST_F(MetafileModuleTest, ShownMetafileDoesNotLockItsFile)
{
    const Bytes wmf = MakeWmf();
    // std::pair deduces const wchar_t* and Bytes for both entries, which gives the braced list the
    // single element type it needs.
    for (const auto& [name, bytes] : {std::pair{L"square.emf", MakeEmf()}, std::pair{L"plain.wmf", wmf}}) {
        SCOPED_TRACE(Narrow(name));
        RequestForFile file(Write(name, bytes));
        ASSERT_EQ(m_module.Call(kGraphicLoad, &file.request), 1);
        // The picture is still loaded here; freeing it first would defeat the test.
        EXPECT_TRUE(::DeleteFileW(file.path.c_str())) << ::GetLastError();
        // DeleteFileW can succeed while another handle that shares deletion is open and the name
        // lingers until it closes, so the file's absence is checked separately.
        EXPECT_FALSE(FileExists(file.path));
        m_module.Call(kGraphicFree, &file.request);
    }
}

TEST_F(MetafileModuleTest, UnreadableOrMalformedFilesAreNotLoaded)
{
    const Bytes emf = MakeEmf();
    const Bytes wmf = MakeWmf();
    // The cases below index and slice these vectors, for example wmf.begin() + 17, so their sizes
    // are asserted first.
    ASSERT_GT(emf.size(), 100u);
    ASSERT_GT(wmf.size(), 30u);
    Bytes wmfSizePastEnd = wmf;
    // Offset 6 is the low byte of the size field, which counts words, so adding 1 claims two bytes
    // more than the file holds.
    wmfSizePastEnd[6] = static_cast<std::uint8_t>(wmfSizePastEnd[6] + 1); // one word more than the file
    const std::string garbage = "not a metafile, although it says so";
    // Name and content must agree. Valid EMF bytes fail under .bmp and under .wmf, and garbage
    // fails under .emf. The last case keeps 17 bytes, one less than the WMF header.
    const struct {
        const wchar_t* name;
        Bytes bytes;
    } cases[] = {
        {L"right-bytes-wrong-name.bmp", emf},
        {L"garbage.emf", Bytes(garbage.begin(), garbage.end())},
        {L"truncated.emf", Bytes(emf.begin(), emf.begin() + emf.size() / 2)},
        {L"emf-named.wmf", emf},
        {L"size-past-end.wmf", wmfSizePastEnd},
        {L"no-units.wmf", Placeable(wmf, 200, 100, 0)},
        {L"empty-box.wmf", Placeable(wmf, 0, 100, 96)},
        {L"truncated.wmf", Bytes(wmf.begin(), wmf.begin() + 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        RequestForFile file(Write(c.name, c.bytes));
        EXPECT_EQ(m_module.Call(kGraphicLoad, &file.request), 0);
        EXPECT_EQ(file.request.picture, nullptr);
        // Drawing and freeing after a failed load must be harmless, since a caller may do both
        // without looking at the result.
        EXPECT_EQ(m_module.Call(kGraphicDraw, &file.request), 0);
        m_module.Call(kGraphicFree, &file.request);
    }
}

} // namespace
} // namespace zrx::test
