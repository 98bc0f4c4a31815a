#pragma once
// 32-bit bottom-up DIB sections made from pictures held in plain memory. A loaded picture owns
// at most two of these, whatever the file holds.
#include "common/WinHandles.h"
#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic {

// A DIB section with the picture's pixels; empty owner on failure.
UniqueBitmap CreateDibFromPicture(const Picture& picture);

} // namespace zrx::graphic
