#pragma once
// Menu pictures: one image of an image list as a 32-bit bitmap in which the list's transparent
// colour is fully transparent and every other pixel opaque. Made once per image and kept.
#include <windows.h>

#include <cstdint>
#include <map>

#include "common/WinHandles.h"

namespace zrx {

// The header of a 32-bit top-down DIB of that size, whose pixels can be read and written in place.
BITMAPINFO TopDown32BitInfo(int width, int height);

// Pixels are 0xAARRGGBB as a 32-bit top-down DIB holds them. Pixels equal to `key` (0xRRGGBB)
// become 0 (transparent, premultiplied), all others get alpha 255.
void KeyColorToAlpha(uint32_t* pixels, size_t count, uint32_t keyRgb);

// Draws image `index` of `list` onto its transparent colour and makes the bitmap; null on failure.
UniqueBitmap MakeMenuBitmap(HIMAGELIST list, int index, COLORREF transparent);

class MenuBitmapCache {
public:
    explicit MenuBitmapCache(COLORREF transparent) : m_transparent(transparent) {}
    // The bitmap for image `index` of `list`, made on first use.
    HBITMAP Get(HIMAGELIST list, int index);
    void Clear() { m_bitmaps.clear(); }

private:
    COLORREF m_transparent;
    std::map<std::pair<HIMAGELIST, int>, UniqueBitmap> m_bitmaps;
};

} // namespace zrx
