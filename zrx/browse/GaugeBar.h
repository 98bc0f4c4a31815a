#pragma once
// The gauge band ("ZRX_REBAR_GAGE"): the progress of long operations with its label, and to its
// right a square light showing the background work (changes queued, icons being fetched,
// overlay refreshes pending).
#include <windows.h>

namespace zrx {

HWND CreateGaugeBar(HWND parent);
HWND GaugeBarWindow();
// The light's picture for the activity bits (image n of led.bmp for bit mask n).
int GaugeLightImage(unsigned bits);

} // namespace zrx
