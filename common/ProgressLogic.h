#pragma once
// Arithmetic and label forms of the program's progress control, apart from its window.
#include <cstdint>
#include <string>
#include <string_view>

namespace zrx {

struct ProgressLabel {
    std::wstring text;
    bool pathInMiddle = false;  // code E: centred in the middle half, path ellipsis
};

// "@C rest" → "rest pos", "@F" → "rest pos/max", "@P" → "rest percent%", "@E" → rest as a path;
// anything else as it is. The rest keeps its leading space.
ProgressLabel FormatProgressLabel(std::wstring_view label, int position, int maximum);

int ClampProgress(int position, int minimum, int maximum);
// Tenths of the range reached by `position` (0 for an empty range).
int64_t ProgressTenths(int position, int minimum, int maximum);
// Whether setting `next` must redraw at once: the tenths changed, or the caller forced it.
bool ProgressNeedsRedraw(int previous, int next, int minimum, int maximum, bool forced);
// Width of the filled part inside a frame of 1 pixel on each side.
int ProgressFillWidth(int position, int minimum, int maximum, int width);
// minimum + (maximum - minimum) * percent / 100, clamped; NaN counts as 0.
int ProgressFromPercent(float percent, int minimum, int maximum);

} // namespace zrx
