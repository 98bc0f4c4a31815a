#pragma once
// A grey copy of an image list, for pictures of buttons that are off.
#include <windows.h>

#include <cstdint>

#include "common/WinHandles.h"

namespace zrx {

// 0xRRGGBB to the grey of the same brightness (0xYYYYYY), lightened halfway towards white so
// an off picture reads as off.
uint32_t GreyOf(uint32_t rgb);

// Every image of `list` in grey, with the same size and transparency. Null on failure.
UniqueImageList MakeGreyImageList(HIMAGELIST list);

} // namespace zrx
