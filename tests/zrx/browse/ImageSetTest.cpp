/*
 * Tests the path from a picture id to something drawable: the id gives a subfolder and file name,
 * the file is looked for in the selected set and then in Default, and the loaded picture is cached
 * as an icon, cursor or bitmap or cut into an image list. Further tests follow image lists into
 * 32-bit menu bitmaps and grey copies and read the pixels back. Where exact colours matter,
 * StripBmp builds the strip from known ones. The last test works on the program-wide lists, which
 * keep their handles through a change of set and are freed at the end.
 */
#include <gtest/gtest.h>

#include <set>

#include "testkit/TestKit.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/ImageSetMenuBitmap.h"

namespace {

using namespace zrx;

// One picture id with the names it must resolve to. The upper 16 bits hold the kind as a single
// bit and the lower 16 the number within it: 0x4000C is icon 12.
struct NameCase {
    ImageId id;
    const wchar_t* subfolder;  // null: unknown
    const wchar_t* file;       // null: unknown
};

class PictureName : public testing::TestWithParam<NameCase> {};

TEST_P(PictureName, ResolvesKindAndNumber)
{
    const wchar_t* sub = ImageSubfolder(GetParam().id);
    const wchar_t* file = ImageFileName(GetParam().id);
    // Null turns into the same marker text on both sides, so a missing name can be compared as
    // text and no string is built from a null pointer.
    EXPECT_EQ(sub ? std::wstring(sub) : L"<none>", GetParam().subfolder ? GetParam().subfolder : L"<none>");
    EXPECT_EQ(file ? std::wstring(file) : L"<none>", GetParam().file ? GetParam().file : L"<none>");
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureName, testing::Values(
    NameCase{0x40001, L"Icon\\", L"MOVECOPY.ico"},
    NameCase{0x4000C, L"Icon\\", L"dot.ico"},
    NameCase{0x40010, L"Icon\\", L"arrow_right.ico"},
    NameCase{0x40011, L"Icon\\", nullptr},          // past the table's names
    NameCase{0x40014, L"Icon\\", nullptr},          // past the table's room
    NameCase{0x4FFFF, L"Icon\\", nullptr},
    NameCase{0x40000, L"Icon\\", nullptr},          // number 0 is unused
    NameCase{0x80000001, L"ImageList\\", L"image.bmp"},
    NameCase{0x80000007, L"ImageList\\", L"tool.bmp"},
    NameCase{0x10003, L"Cursor\\", L"odd_Drop2.cur"},
    NameCase{0x10004, L"Cursor\\", L"UpFolder.cur"},
    NameCase{0x20003, L"Bitmap\\", L"CopyArrow.bmp"},
    NameCase{0x30001, nullptr, nullptr},            // two kinds at once
    NameCase{0x00001, nullptr, nullptr},
    NameCase{0x80010001, nullptr, nullptr}));

TEST(FindImageFile, TakesTheSelectedSetThenTheDefault)
{
    std::set<std::wstring> files{L"P\\ImageSet\\Mine\\ImageList\\image.bmp", L"P\\ImageSet\\Default\\ImageList\\image.bmp",
                                 L"P\\ImageSet\\Default\\Icon\\FIND.ico"};
    // The lookup asks this function instead of the disk, so the paths need not exist.
    auto exists = [&](const std::wstring& path) { return files.count(path) > 0; };
    std::wstring mine = ImageSetFolder(L"P\\", L"Mine");
    // A program folder with or without a closing backslash must give the same form, as the lookup
    // of FIND.ico below depends on it.
    std::wstring fallback = ImageSetFolder(L"P", L"Default");
    EXPECT_EQ(mine, L"P\\ImageSet\\Mine\\");
    EXPECT_EQ(FindImageFileIn(mine, fallback, kStripImage, exists), L"P\\ImageSet\\Mine\\ImageList\\image.bmp");
    EXPECT_EQ(FindImageFileIn(mine, fallback, kIconFind, exists), L"P\\ImageSet\\Default\\Icon\\FIND.ico");
    // An icon in neither set, or an id of two kinds, gives an empty path.
    EXPECT_EQ(FindImageFileIn(mine, fallback, kIconNew, exists), L"");
    EXPECT_EQ(FindImageFileIn(mine, fallback, 0x30001, exists), L"");
}

TEST(ImageSetName, DefaultsToDefault)
{
    test::TempDir dir(L"setname");
    EXPECT_EQ(ReadImageSetName(dir / L"ZRX.ini"), L"Default");
    ::WritePrivateProfileStringW(L"SYSTEM", L"imageset", L"Mine", (dir / L"ZRX.ini").c_str());
    EXPECT_EQ(ReadImageSetName(dir / L"ZRX.ini"), L"Mine");
}

// Every picture id the program uses exists in the default set the build lays out, loads, and
// every image strip has the images the program indexes.
TEST(DefaultImageSet, IsComplete)
{
    ImageSet set;
    set.Select(test::DistDir(), L"Default");
    for (uint32_t n = 1; n <= 16; ++n) {
        EXPECT_NE(set.Icon(kImageIcon | n, 16, 16), nullptr) << n;
        EXPECT_NE(set.Icon(kImageIcon | n, 32, 32), nullptr) << n;
    }
    for (uint32_t n = 1; n <= 4; ++n)
        EXPECT_NE(set.Cursor(kImageCursor | n), nullptr) << n;
    for (uint32_t n = 1; n <= 3; ++n)
        EXPECT_NE(set.Bitmap(kImageBitmap | n), nullptr) << n;
    const std::pair<ImageId, int> strips[] = {{kStripImage, 31}, {kStripCommand, 20}, {kStripMode, 8},
                                              {kStripPath, 4},   {kStripLed, 8},      {kStripAttribute, 12},
                                              {kStripTool, 6}};
    for (auto [id, needed] : strips) {
        UniqueImageList list = set.LoadStrip(id);
        ASSERT_TRUE(list) << std::hex << id;
        EXPECT_GE(::ImageList_GetImageCount(list.get()), needed) << std::hex << id;
        int w = 0, h = 0;
        ::ImageList_GetIconSize(list.get(), &w, &h);
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 16);
    }
}

// A 24-bit bottom-up BMP of `count` 16 x 16 images, each filled with one colour (0xRRGGBB).
std::string StripBmp(const std::vector<uint32_t>& colors)
{
    int width = 16 * static_cast<int>(colors.size());
    // BMP rows are padded to a multiple of 4 bytes. Two images give a width of 32 and a row of 96
    // bytes, and 16 such rows make 1536 bytes of pixels.
    int row = (width * 3 + 3) & ~3;
    std::string data;
    for (int y = 0; y < 16; ++y) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            uint32_t c = colors[x / 16];
            // Pixels are stored blue, green, red: 0x336699 is written as 99 66 33.
            line += static_cast<char>(c & 0xFF);
            line += static_cast<char>((c >> 8) & 0xFF);
            line += static_cast<char>((c >> 16) & 0xFF);
        }
        line.resize(row, '\0');
        data += line;
    }
    // BMP numbers are little-endian. The braces pass a list of characters, so zero bytes are kept
    // and do not end the string.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The pixels begin after 54 bytes, a 14-byte file header and a 40-byte info header. The
    // positive height of 16 marks the rows as bottom-up, which makes no difference here since the
    // rows are all alike.
    std::string header = "BM" + u32(54 + data.size()) + u32(0) + u32(54) + u32(40) + u32(width) + u32(16) + u16(1) +
                         u16(24) + u32(0) + u32(data.size()) + u32(2835) + u32(2835) + u32(0) + u32(0);
    return header + data;
}

TEST(ImageSet, ASetWithOnlyImageBmpTakesTheRestFromDefault)
{
    test::TempDir program(L"imageset");
    std::wstring defaults = ImageSetFolder(test::DistDir(), L"Default");
    std::wstring myDefaults = ImageSetFolder(program.path(), L"Default");
    ::CreateDirectoryW((program / L"ImageSet").c_str(), nullptr);
    // The empty name creates the Default folder itself. It must come first, because
    // CreateDirectoryW makes one level at a time.
    for (const wchar_t* sub : {L"", L"Icon\\", L"Cursor\\", L"Bitmap\\", L"ImageList\\"})
        ::CreateDirectoryW((myDefaults + sub).c_str(), nullptr);
    for (ImageId id : {kIconFind, kCursorDrop, kCursorNoDrop, kCursorDropMany, kCursorUpFolder, kBitmapCopyArrow, kStripImage, kStripCommand}) {
        // Both names must be non-null for the ids listed, as a null pointer cannot be appended to
        // a string.
        std::wstring rel = std::wstring(ImageSubfolder(id)) + ImageFileName(id);
        ASSERT_TRUE(::CopyFileW((defaults + rel).c_str(), (myDefaults + rel).c_str(), FALSE)) << test::Narrow(rel);
    }
    std::wstring mine = ImageSetFolder(program.path(), L"Mine");
    ::CreateDirectoryW(mine.c_str(), nullptr);
    ::CreateDirectoryW((mine + L"ImageList").c_str(), nullptr);
    // Two images are enough to tell this strip from the default one, which has at least 31.
    ASSERT_TRUE(test::WriteFileBytes(mine + L"ImageList\\image.bmp", StripBmp({0xFF0000, 0x00FF00})));

    ImageSet set;
    set.Select(program.path(), L"Mine");
    UniqueImageList main = set.LoadStrip(kStripImage);
    ASSERT_TRUE(main);
    EXPECT_EQ(::ImageList_GetImageCount(main.get()), 2);  // the set's own strip
    UniqueImageList command = set.LoadStrip(kStripCommand);
    ASSERT_TRUE(command);
    EXPECT_GE(::ImageList_GetImageCount(command.get()), 20);  // from Default
    EXPECT_EQ(set.FindImageFile(kIconFind), myDefaults + L"Icon\\FIND.ico");
    EXPECT_NE(set.Icon(kIconFind, 32, 32), nullptr);
    EXPECT_NE(set.Cursor(kCursorUpFolder), nullptr);
    EXPECT_NE(set.Bitmap(kBitmapCopyArrow), nullptr);
    EXPECT_EQ(set.Icon(kIconNew, 32, 32), nullptr);  // in neither set: none
    EXPECT_EQ(set.Bitmap(kBitmapTimeNew), nullptr);
}

TEST(ImageSet, CachesPerPictureAndSizeAndFreesOnSelect)
{
    ImageSet set;
    set.Select(test::DistDir(), L"NoSuchSet");  // everything from the fallback
    HICON small = set.Icon(kIconTrash, 16, 16);
    HICON large = set.Icon(kIconTrash, 32, 32);
    ASSERT_TRUE(small && large);
    EXPECT_NE(small, large);
    EXPECT_EQ(set.Icon(kIconTrash, 16, 16), small);
    ICONINFO info{};
    // GetIconInfo hands out copies of the icon's bitmaps, which the caller must delete. The width
    // shows that the large picture is really 32 pixels and not the small one returned again.
    ASSERT_TRUE(::GetIconInfo(large, &info));
    BITMAP bm{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    EXPECT_EQ(set.Icon(kCursorDrop, 16, 16), nullptr);  // wrong kind
    set.Select(test::DistDir(), L"Default");
    ICONINFO gone{};
    // Select destroyed the cached icons, so a handle fetched before it must not be used
    // afterwards.
    EXPECT_FALSE(::GetIconInfo(small, &gone));
}

TEST(StripList, BlueIsTransparent)
{
    test::TempDir dir(L"strip");
    ASSERT_TRUE(test::WriteFileBytes(dir / L"s.bmp", StripBmp({0x0000FF, 0x336699})));
    // With LR_CREATEDIBSECTION the pixels stay 24-bit as in the file instead of being converted to
    // the screen's format.
    UniqueBitmap loaded(static_cast<HBITMAP>(::LoadImageW(nullptr, (dir / L"s.bmp").c_str(), IMAGE_BITMAP, 0, 0,
                                                          LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    UniqueImageList list = ImageListFromStrip(loaded.get());
    ASSERT_TRUE(list);
    ASSERT_EQ(::ImageList_GetImageCount(list.get()), 2);
    UniqueBitmap transparent = MakeMenuBitmap(list.get(), 0, kStripMaskColor);
    UniqueBitmap opaque = MakeMenuBitmap(list.get(), 1, kStripMaskColor);
    ASSERT_TRUE(transparent && opaque);
    DIBSECTION a{}, b{};
    ASSERT_TRUE(::GetObjectW(transparent.get(), sizeof a, &a));
    ASSERT_TRUE(::GetObjectW(opaque.get(), sizeof b, &b));
    // The pixel pointers belong to the bitmaps and are valid only as long as those live. Entries 0
    // and 255 are the two ends of a 16 x 16 image.
    const uint32_t* pa = static_cast<const uint32_t*>(a.dsBm.bmBits);
    const uint32_t* pb = static_cast<const uint32_t*>(b.dsBm.bmBits);
    EXPECT_EQ(pa[0], 0u);
    EXPECT_EQ(pa[255], 0u);
    EXPECT_EQ(pb[0], 0xFF336699u);
    EXPECT_EQ(pb[255], 0xFF336699u);
    EXPECT_FALSE(MakeMenuBitmap(list.get(), 2, kStripMaskColor));
}

TEST(MenuBitmap, KeyColourBecomesTransparent)
{
    uint32_t pixels[] = {0x000000FF, 0xFF0000FF, 0x00112233, 0x000000FE, 0x00000000};
    // The key is compared without the top byte, so 0xFF0000FF matches as well. Anything else keeps
    // its colour and becomes opaque: 0x0000FE differs by one and stays, and black is not mistaken
    // for transparent.
    KeyColorToAlpha(pixels, 5, 0x0000FF);
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[1], 0u);
    EXPECT_EQ(pixels[2], 0xFF112233u);
    EXPECT_EQ(pixels[3], 0xFF0000FEu);
    EXPECT_EQ(pixels[4], 0xFF000000u);
}

TEST(MenuBitmap, CacheMakesEachBitmapOnce)
{
    ImageSet set;
    set.Select(test::DistDir(), L"Default");
    UniqueImageList command = set.LoadStrip(kStripCommand);
    MenuBitmapCache cache(kStripMaskColor);
    HBITMAP copy = cache.Get(command.get(), 6);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(cache.Get(command.get(), 6), copy);
    EXPECT_NE(cache.Get(command.get(), 7), copy);
}

} // namespace

#include "zrx/browse/ImageSetGreyList.h"

namespace {

TEST(GreyList, KeepsCountAndTransparencyAndTurnsColoursGrey)
{
    using namespace zrx;
    // Each colour moves halfway from its luminance to white: black gives (0 + 255) / 2 = 127, or
    // 0x7F, and white stays 255.
    EXPECT_EQ(GreyOf(0x000000), 0x7F7F7Fu);
    EXPECT_EQ(GreyOf(0xFFFFFF), 0xFFFFFFu);
    EXPECT_EQ(GreyOf(0xFF0000), 0xA5A5A5u);  // red: luminance 76, halfway to white 165

    test::TempDir dir(L"grey");
    ASSERT_TRUE(test::WriteFileBytes(dir / L"s.bmp", StripBmp({0x0000FF, 0xFF0000, 0x00FF00})));
    UniqueBitmap loaded(static_cast<HBITMAP>(::LoadImageW(nullptr, (dir / L"s.bmp").c_str(), IMAGE_BITMAP, 0, 0,
                                                          LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    UniqueImageList list = ImageListFromStrip(loaded.get());
    UniqueImageList grey = MakeGreyImageList(list.get());
    ASSERT_TRUE(grey);
    ASSERT_EQ(::ImageList_GetImageCount(grey.get()), 3);
    UniqueBitmap clear = MakeMenuBitmap(grey.get(), 0, kStripMaskColor);
    UniqueBitmap red = MakeMenuBitmap(grey.get(), 1, kStripMaskColor);
    DIBSECTION a{}, b{};
    ASSERT_TRUE(::GetObjectW(clear.get(), sizeof a, &a) && ::GetObjectW(red.get(), sizeof b, &b));
    // Pixel 17 is the second in the second row. The key colour must stay fully transparent and not
    // turn into a grey.
    EXPECT_EQ(static_cast<const uint32_t*>(a.dsBm.bmBits)[17], 0u);
    EXPECT_EQ(static_cast<const uint32_t*>(b.dsBm.bmBits)[17], 0xFFA5A5A5u);
}

} // namespace

namespace {

// Loading another set keeps the handles of the image lists and changes what they hold, so code
// that stored a raw handle goes on working. Three images against the default's 31 or more show
// that the contents did change.
TEST(LoadImageSet, AChangeOfSetKeepsTheListHandles)
{
    using namespace zrx;
    test::TempDir program(L"reload");
    ::CreateDirectoryW((program / L"ImageSet").c_str(), nullptr);
    std::wstring mine = ImageSetFolder(program.path(), L"Mine");
    ::CreateDirectoryW(mine.c_str(), nullptr);
    ::CreateDirectoryW((mine + L"ImageList").c_str(), nullptr);
    ASSERT_TRUE(test::WriteFileBytes(mine + L"ImageList\\image.bmp", StripBmp({0x0000FF, 0x336699, 0x00FF00})));
    // The fallback of this program folder has no pictures: only Mine's strip exists.
    ASSERT_TRUE(LoadImageSet(test::DistDir(), L"Default"));
    HIMAGELIST main = AppImageLists().main.get();
    HIMAGELIST drive = AppImageLists().drive.get();
    EXPECT_GE(::ImageList_GetImageCount(main), 31);
    ASSERT_TRUE(LoadImageSet(program.path(), L"Mine"));
    EXPECT_EQ(AppImageLists().main.get(), main);
    EXPECT_EQ(AppImageLists().drive.get(), drive);
    EXPECT_EQ(::ImageList_GetImageCount(main), 3);
    UniqueBitmap second = MakeMenuBitmap(main, 1, kStripMaskColor);
    DIBSECTION dib{};
    ASSERT_TRUE(::GetObjectW(second.get(), sizeof dib, &dib));
    EXPECT_EQ(static_cast<const uint32_t*>(dib.dsBm.bmBits)[40], 0xFF336699u);
    UniqueBitmap first = MakeMenuBitmap(main, 0, kStripMaskColor);
    ASSERT_TRUE(::GetObjectW(first.get(), sizeof dib, &dib));
    EXPECT_EQ(static_cast<const uint32_t*>(dib.dsBm.bmBits)[40], 0u);  // still transparent
    EXPECT_FALSE(LoadImageSet(program / L"nowhere\\", L"Mine"));       // no strip at all
    // The lists are shared by the whole program, so they are emptied before the next test runs.
    FreeImageSet();
    EXPECT_FALSE(AppImageLists().main);
}

} // namespace
