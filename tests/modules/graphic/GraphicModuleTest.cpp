// The module DLLs as Pictra drives them: probe, load, draw, colour changes, free.
#include <gtest/gtest.h>

#include <memory>

#include "GraphicFixtures.h"
#include "common/WinHandles.h"
#include "modules/graphic/GraphicLoadModule.h"

namespace zrx {
namespace {

using test::GraphicFixture;

// Keeps one module library loaded together with its entry point, because the pointer is usable
// only while the library stays loaded.
class Module {
public:
    explicit Module(const wchar_t* name)
        : m_module(::LoadLibraryW((test::DistDir() + L"GraphicLoader\\" + name + L".dll").c_str()))
    {
        // A library that fails to load and a missing export both leave m_entry null, so ok()
        // covers the two cases.
        if (m_module)
            m_entry = reinterpret_cast<GraphicLoadModuleEntryProc>(
                ::GetProcAddress(m_module.get(), kGraphicLoadModuleEntryName));
    }
    bool ok() const { return m_entry != nullptr; }
    // Calls through m_entry without a check, so ok() has to hold first.
    INT_PTR operator()(std::int32_t type, PictureRequest* request) const { return m_entry(nullptr, type, request); }

private:
    UniqueModule m_module;
    GraphicLoadModuleEntryProc m_entry = nullptr;
};

// A request as the viewer fills it before loading.
struct Request {
    explicit Request(const std::wstring& file) : path(file)
    {
        r = std::make_unique<PictureRequest>();
        *r = PictureRequest{};
        // path and extension point into this object's own string, so that string must stay
        // unchanged while the request is in use. The extension keeps its dot, and the path must
        // contain one because the result of rfind is added unchecked.
        r->path = path.c_str();
        r->extension = path.c_str() + path.rfind(L'.');
        // A COLORREF holds red in its lowest byte while a 32-bit DIB word holds blue there, so
        // this colour reads back as 0xFF000078 in the drawn pixels.
        r->background = RGB(0, 0, 120);
        r->mask = kGraphicNoColor;
        r->xorColor = RGB(255, 127, 127);
        r->blend = 1;
    }
    std::wstring path;
    std::unique_ptr<PictureRequest> r;
};

// A view of a bitmap's pixels that owns nothing: bits is valid only as long as the bitmap behind
// it. Rows are stored bottom-up without padding, so in a 256-high picture At(x, 0) reads stored
// row 255.
struct Dib {
    int width = 0;
    int height = 0;
    const std::uint32_t* bits = nullptr;
    // Pixel (x, y) counted from the top.
    std::uint32_t At(int x, int y) const { return bits[static_cast<std::size_t>(height - 1 - y) * width + x]; }
};

// Gives an empty Dib, with zero sizes and null bits, for anything but a 32-bit bottom-up DIB
// section. Check the width before calling At.
Dib ReadDib(INT_PTR handle)
{
    DIBSECTION section{};
    Dib dib;
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for a plain bitmap it returns
    // the smaller size of a BITMAP, which fails this comparison. The positive height is the row
    // order that At relies on.
    if (handle && ::GetObjectW(reinterpret_cast<HBITMAP>(handle), sizeof(section), &section) == sizeof(section) &&
        section.dsBm.bmBitsPixel == 32 && section.dsBmih.biHeight > 0) {
        dib.width = section.dsBm.bmWidth;
        dib.height = section.dsBm.bmHeight;
        dib.bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    }
    return dib;
}

TEST(GraphicModules, EveryModuleExportsTheEntryAndPassesTheProbe)
{
    for (const wchar_t* name : {L"PX_DDS", L"PX_BMP", L"PX_CUR_ICO"}) {
        Module module(name);
        ASSERT_TRUE(module.ok()) << test::Narrow(name);
        // A null request must be answered with 0, not dereferenced, for each of these three calls.
        EXPECT_EQ(module(kGraphicProbe, nullptr), 0);
        EXPECT_EQ(module(kGraphicLoad, nullptr), 0);
        EXPECT_EQ(module(kGraphicDraw, nullptr), 0);
    }
}

TEST(GraphicModules, DdsMipChainIsOneCompositeWithSmallLevelsOnTheBottom)
{
    Module dds(L"PX_DDS");
    ASSERT_TRUE(dds.ok());
    Request q(GraphicFixture("dxt5_mips.dds"));
    ASSERT_EQ(dds(kGraphicLoad, q.r.get()), 1);
    // The nine levels stand side by side: 256 + 128 + 64 + 32 + 16 + 8 + 4 + 2 + 1 = 511. The
    // largest level sets the height.
    EXPECT_EQ(q.r->width, 511);
    EXPECT_EQ(q.r->height, 256);
    EXPECT_EQ(q.r->vector, 0);
    EXPECT_EQ(q.r->hasTransparency, 0);
    EXPECT_EQ(q.r->blend, 1);
    EXPECT_STREQ(q.r->description, L"24bit DXT5 A8R5G6B5  W=256 H=256 MipMap=9");
    // Column 300 lies in the second level, which spans columns 256 to 383 and fills only the lower
    // 128 rows, so row 0 there shows background.
    const Dib dib = ReadDib(dds(kGraphicDraw, q.r.get()));
    ASSERT_EQ(dib.width, 511);
    ASSERT_EQ(dib.height, 256);
    // Above the 128 x 128 level: the background, opaque, in DIB order.
    EXPECT_EQ(dib.At(300, 0), 0xFF000078u);
    EXPECT_EQ(dds(kGraphicFree, q.r.get()), 0);
    EXPECT_EQ(q.r->picture, nullptr);
}

TEST(GraphicModules, AMipChainCostsAtMostTwoGdiObjects)
{
    // The count covers the whole process, so the limits below are relative to this value, taken
    // before the module is loaded.
    const DWORD before = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    if (before == 0)
        GTEST_SKIP() << "GetGuiResources does not count GDI objects here";
    Module dds(L"PX_DDS");
    Request q(GraphicFixture("dxt5_mips.dds"));
    ASSERT_EQ(dds(kGraphicLoad, q.r.get()), 1);
    // One bitmap per level would add nine objects for this file and break the limit.
    EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), before + 2);
    dds(kGraphicFree, q.r.get());
    // Checked while the library is still loaded, so the free call itself has to release the
    // objects.
    EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), before);
}

TEST(GraphicModules, IconSizesSitSideBySideAndTheMaskColourFillsTransparency)
{
    Module ico(L"PX_CUR_ICO");
    ASSERT_TRUE(ico.ok());
    Request q(GraphicFixture("icon3.ico"));
    ASSERT_EQ(ico(kGraphicLoad, q.r.get()), 1);
    EXPECT_EQ(q.r->width, 16 + 32 + 48);
    EXPECT_EQ(q.r->height, 48);
    EXPECT_EQ(q.r->hasTransparency, 1);
    EXPECT_EQ(q.r->blend, 1);
    EXPECT_STREQ(q.r->description, L"4bit 16px : 32bit 32px : 32bit 48px");

    // Find a fully transparent pixel of the first image (blend DIB: alpha 0).
    Dib dib = ReadDib(ico(kGraphicDraw, q.r.get()));
    ASSERT_EQ(dib.width, 96);
    // Images sit on the bottom edge: in a 48-high composite the 16-pixel image covers rows 32 to
    // 47 and columns 0 to 15. The loop scans its top row.
    int x = -1, y = 32;
    for (int i = 0; i < 16 && x < 0; ++i) {
        if ((dib.At(i, y) >> 24) == 0)
            x = i;
    }
    ASSERT_GE(x, 0);
    EXPECT_EQ(dib.At(0, 0), 0xFF000078u) << "background above the 16-pixel image";

    // The handle is fetched and read again after each change, so the test holds whether the module
    // repaints its bitmap or replaces it.
    q.r->mask = RGB(0, 255, 0);
    EXPECT_EQ(ico(kGraphicMaskChanged, q.r.get()), 0);
    dib = ReadDib(ico(kGraphicDraw, q.r.get()));
    EXPECT_EQ(dib.At(x, y), 0xFF00FF00u);

    q.r->background = RGB(10, 20, 30);
    EXPECT_EQ(ico(kGraphicBackgroundChanged, q.r.get()), 0);
    dib = ReadDib(ico(kGraphicDraw, q.r.get()));
    // RGB(10, 20, 30) is 0A, 14, 1E in hex, with red now in the higher byte and alpha opaque.
    EXPECT_EQ(dib.At(0, 0), 0xFF0A141Eu);
    EXPECT_EQ(ico(kGraphicFree, q.r.get()), 0);
}

TEST(GraphicModules, DrawClearsTheViewersOwnTargetFirst)
{
    Module dds(L"PX_DDS");
    Request q(GraphicFixture("dxt1.dds"));
    ASSERT_EQ(dds(kGraphicLoad, q.r.get()), 1);
    std::vector<std::uint32_t> target(4 * 3, 0x12345678u);
    // Non-null but not a real GDI handle; the test examines only the memory behind targetBits.
    q.r->targetBitmap = reinterpret_cast<HBITMAP>(1);
    q.r->targetWidth = 4;
    q.r->targetHeight = 3;
    q.r->targetBits = target.data();
    EXPECT_NE(dds(kGraphicDraw, q.r.get()), 0);
    // All 12 pixels must lose the old pattern and become white with a zero top byte.
    EXPECT_EQ(target, std::vector<std::uint32_t>(12, 0x00FFFFFFu));
    dds(kGraphicFree, q.r.get());
}

TEST(GraphicModules, BitmapComesOutAsOneUprightDib)
{
    Module bmp(L"PX_BMP");
    Request q(GraphicFixture("bmp24_topdown.bmp"));
    ASSERT_EQ(bmp(kGraphicLoad, q.r.get()), 1);
    EXPECT_EQ(q.r->width, 9);
    EXPECT_EQ(q.r->height, 5);
    EXPECT_EQ(q.r->hasTransparency, 0);
    EXPECT_EQ(q.r->blend, 0);
    EXPECT_STREQ(q.r->description, L"24bit W=9 H=5");
    const Dib dib = ReadDib(bmp(kGraphicDraw, q.r.get()));
    ASSERT_EQ(dib.width, 9);
    const std::vector<std::uint8_t> reference = test::FixtureBytes("bmp24_topdown.bmp.rgba");
    const std::uint32_t topLeft = dib.At(0, 0);
    // The reference stores R, G, B, A bytes from the top row, so byte 0 moves up to bits 16 to 23:
    // 10, 20, 30 would give 0xFF0A141E.
    EXPECT_EQ(topLeft, static_cast<std::uint32_t>(reference[2] | reference[1] << 8 | reference[0] << 16 | 0xFF000000u));
    EXPECT_EQ(bmp(kGraphicFree, q.r.get()), 0);
}

// The layouts beyond the first set, through the module entries as the viewer calls them.
TEST(GraphicModules, RunLengthBc7AndLargePngIconsLoadThroughTheModules)
{
    // The cube map's width of 48 is six faces of 8 pixels in a row.
    const struct {
        const wchar_t* module;
        const char* file;
        std::int32_t width, height, blend;
        const wchar_t* description;
    } cases[] = {
        {L"PX_BMP", "rle8_magick.bmp", 37, 11, 0, L"8bit W=37 H=11"},
        {L"PX_BMP", "bf4444_v5.bmp", 11, 6, 1, L"16bit W=11 H=6"},
        {L"PX_DDS", "bc7.dds", 18, 10, 1, L"8bit BC7  W=18 H=10"},
        {L"PX_DDS", "cube_mips_dxt1.dds", 48, 8, 1, L"16bit DXT1 R5G6B5  W=8 H=8 CubeMap"},
        {L"PX_CUR_ICO", "big_png.ico", 256, 256, 1, L"32bit 256px"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Module module(c.module);
        ASSERT_TRUE(module.ok());
        Request q(GraphicFixture(c.file));
        ASSERT_EQ(module(kGraphicLoad, q.r.get()), 1);
        EXPECT_EQ(q.r->width, c.width);
        EXPECT_EQ(q.r->height, c.height);
        EXPECT_EQ(q.r->blend, c.blend);
        EXPECT_STREQ(q.r->description, c.description);
        const Dib dib = ReadDib(module(kGraphicDraw, q.r.get()));
        EXPECT_EQ(dib.width, c.width);
        EXPECT_EQ(dib.height, c.height);
        EXPECT_EQ(module(kGraphicFree, q.r.get()), 0);
    }
}

TEST(GraphicModules, UnreadableFilesAnswerZeroAndLeaveNoHandle)
{
    test::TempDir dir(L"graphic");
    ASSERT_TRUE(test::WriteFileBytes(dir / L"empty.dds", std::string()));
    std::string truncated = test::ReadFileBytes(GraphicFixture("dxt1.dds"));
    // The DDS signature and header take 128 bytes, so two bytes of pixel data remain, less than
    // one 8-byte DXT1 block.
    truncated.resize(130);
    ASSERT_TRUE(test::WriteFileBytes(dir / L"cut.dds", truncated));
    ASSERT_TRUE(test::WriteFileBytes(dir / L"sig.bmp", std::string("BM")));
    // The explicit length keeps the zero bytes, which would otherwise end the string early. The
    // header announces one image, but no directory entry follows.
    ASSERT_TRUE(test::WriteFileBytes(dir / L"bad.ico", std::string("\x01\x00\x01\x00\x01\x00", 6)));
    // A bitmap that holds a PNG stream (bit count 0, compression 5): not a blank picture.
    std::string png = test::ReadFileBytes(GraphicFixture("bmp24_bottomup.bmp"));
    // After the 14-byte file header, the bit count starts at 14 + 14 = 28 and the compression at
    // 14 + 16 = 30. Both are little-endian, so the low byte is enough.
    png[28] = 0;
    png[30] = 5;
    ASSERT_TRUE(test::WriteFileBytes(dir / L"png.bmp", png));
    const struct {
        const wchar_t* module;
        std::wstring path;
    } cases[] = {
        {L"PX_DDS", dir / L"missing.dds"}, {L"PX_DDS", dir / L"empty.dds"}, {L"PX_DDS", dir / L"cut.dds"},
        {L"PX_BMP", dir / L"sig.bmp"},     {L"PX_BMP", dir / L"png.bmp"},    {L"PX_CUR_ICO", dir / L"bad.ico"},
    };
    for (const auto& c : cases) {
        Module module(c.module);
        Request q(c.path);
        // After a failed load the same request still goes through draw and free, which must both
        // answer 0 with no picture present.
        EXPECT_EQ(module(kGraphicLoad, q.r.get()), 0) << test::Narrow(c.path);
        EXPECT_EQ(q.r->picture, nullptr);
        EXPECT_EQ(q.r->extra, nullptr);
        EXPECT_EQ(module(kGraphicDraw, q.r.get()), 0);
        EXPECT_EQ(module(kGraphicFree, q.r.get()), 0);
    }
}

TEST(GraphicModules, ALoadedPictureDoesNotKeepItsFile)
{
    test::TempDir dir(L"graphic");
    const std::wstring copy = dir / L"shown.dds";
    // Works on a copy because the test deletes the file it loads.
    ASSERT_TRUE(::CopyFileW(GraphicFixture("cube.dds").c_str(), copy.c_str(), FALSE));
    Module dds(L"PX_DDS");
    Request q(copy);
    ASSERT_EQ(dds(kGraphicLoad, q.r.get()), 1);
    EXPECT_STREQ(q.r->description, L"32bit X8R8G8B8  W=8 H=8 CubeMap");
    EXPECT_EQ(q.r->width, 48);
    // Deletion would fail if the module still had the file mapped, or open without delete sharing.
    // The draw afterwards has to work from memory alone.
    EXPECT_TRUE(::DeleteFileW(copy.c_str()));
    EXPECT_NE(dds(kGraphicDraw, q.r.get()), 0);
    dds(kGraphicFree, q.r.get());
}

} // namespace
} // namespace zrx
