/*
 * Turns one picture of an image list into a bitmap with alpha: it is drawn over the key colour
 * into a 32-bit DIB, then pixels still showing that colour become transparent and the rest opaque.
 * The cache keeps each result under its list handle and index.
 */
#include "zrx/browse/ImageSetMenuBitmap.h"

namespace zrx {

BITMAPINFO TopDown32BitInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so pixel (x, y) is at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

void KeyColorToAlpha(uint32_t* pixels, size_t count, uint32_t keyRgb)
{
    keyRgb &= 0xFFFFFF;
    for (size_t i = 0; i < count; ++i) {
        // The high byte is ignored because GDI drawing leaves no dependable alpha there. With key
        // 0x0000FF, 0x000000FF becomes 0 and 0x00123456 becomes 0xFF123456.
        uint32_t rgb = pixels[i] & 0xFFFFFF;
        pixels[i] = rgb == keyRgb ? 0 : (0xFF000000u | rgb);
    }
}

UniqueBitmap MakeMenuBitmap(HIMAGELIST list, int index, COLORREF transparent)
{
    int width = 0, height = 0;
    if (!list || index < 0 || index >= ::ImageList_GetImageCount(list) || !::ImageList_GetIconSize(list, &width, &height))
        return {};
    BITMAPINFO info = TopDown32BitInfo(width, height);
    void* bits = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!bitmap || !bits || !dc)
        return {};
    // COLORREF is 0x00BBGGRR; the DIB holds 0xAARRGGBB.
    uint32_t keyRgb = (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
    {
        SelectObjectScope select(dc.get(), bitmap.get());
        uint32_t* pixels = static_cast<uint32_t*>(bits);
        for (int i = 0; i < width * height; ++i)
            pixels[i] = keyRgb;
        ::ImageList_Draw(list, index, dc.get(), 0, 0, ILD_NORMAL);
        ::GdiFlush();
        KeyColorToAlpha(pixels, static_cast<size_t>(width) * height, keyRgb);
    }
    return bitmap;
}

// The cache owns the returned handle, which is valid until Clear. If a list's images are replaced
// under the same handle, the old picture is returned until then.
HBITMAP MenuBitmapCache::Get(HIMAGELIST list, int index)
{
    auto key = std::make_pair(list, index);
    auto found = m_bitmaps.find(key);
    if (found != m_bitmaps.end())
        return found->second.get();
    UniqueBitmap made = MakeMenuBitmap(list, index, m_transparent);
    HBITMAP raw = made.get();
    // A failure is not stored, so the next call tries again.
    if (raw)
        m_bitmaps.emplace(key, std::move(made));
    return raw;
}

} // namespace zrx
