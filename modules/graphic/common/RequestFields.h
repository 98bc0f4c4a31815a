#pragma once
// Helpers for the request's text and for the viewer's own target DIB.
#include <string_view>

#include "modules/graphic/GraphicLoadModule.h"

namespace zrx::graphic {

// Copies the text into the fixed description buffer, cut to fit, always terminated.
void SetDescription(PictureRequest& request, std::wstring_view text);
// The same for the portable decoders' ASCII texts.
void SetDescriptionAscii(PictureRequest& request, std::string_view text);

// Number of pixels of the target DIB, 0 when there is none or its fields do not add up.
std::size_t TargetPixelCount(const PictureRequest& request);
// Sets every target pixel to `value` (DIB order, fourth byte included). False without a target.
bool FillTarget(PictureRequest& request, std::uint32_t value);
// Inverts the fourth byte of every target pixel: untouched pixels become transparent and pixels
// that a drawing wrote (GDI leaves 0 there) opaque.
bool InvertTargetAlpha(PictureRequest& request);

} // namespace zrx::graphic
