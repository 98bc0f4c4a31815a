/*
 * Builds the grey twin of an image list picture by picture: each is drawn over a key colour into a
 * fresh 32-bit DIB, turned grey in memory and added with the key masked out. A picture that fails
 * makes the whole result null rather than a shorter list, so the indices match the source.
 */
#include "zrx/browse/ImageSetGreyList.h"

#include <vector>

#include "zrx/browse/ImageSet.h"
#include "zrx/browse/ImageSetMenuBitmap.h"

namespace zrx {

uint32_t GreyOf(uint32_t rgb)
{
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    uint32_t y = (r * 299 + g * 587 + b * 114) / 1000;
    // Maps 0-255 onto 127-255: pure red 0xFF0000 has y = 76, then (76 + 255) / 2 = 165, giving
    // 0xA5A5A5; white stays white.
    y = (y + 255) / 2;
    return (y << 16) | (y << 8) | y;
}

UniqueImageList MakeGreyImageList(HIMAGELIST list)
{
    int width = 0, height = 0;
    if (!list || !::ImageList_GetIconSize(list, &width, &height))
        return {};
    int count = ::ImageList_GetImageCount(list);
    UniqueImageList grey(::ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, count, kStripGrow));
    if (!grey)
        return {};
    BITMAPINFO info = TopDown32BitInfo(width, height);
    // The key colour marks what the list leaves transparent; it is not a grey, so no converted
    // pixel can take it by accident.
    const uint32_t key = 0x0000FF;  // blue as DIB pixel
    UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    for (int i = 0; i < count; ++i) {
        void* bits = nullptr;
        UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap || !bits)
            return {};
        uint32_t* pixels = static_cast<uint32_t*>(bits);
        {
            SelectObjectScope select(dc.get(), bitmap.get());
            for (int p = 0; p < width * height; ++p)
                pixels[p] = key;
            ::ImageList_Draw(list, i, dc.get(), 0, 0, ILD_NORMAL);
            ::GdiFlush();
            for (int p = 0; p < width * height; ++p) {
                uint32_t rgb = pixels[p] & 0xFFFFFF;
                pixels[p] = rgb == key ? key : GreyOf(rgb);
            }
        }
        // The inner scope has taken the bitmap out of the DC by now, as the list needs it free.
        // kStripMaskColor is the same blue as key, in COLORREF byte order.
        if (::ImageList_AddMasked(grey.get(), bitmap.get(), kStripMaskColor) < 0)
            return {};
    }
    return grey;
}

} // namespace zrx
