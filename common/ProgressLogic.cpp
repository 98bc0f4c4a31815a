/*
 * Does the sums and label forms for the progress control without touching a window. Products and
 * differences are taken in 64 bits or in double, so ranges spanning the whole of int don't
 * overflow.
 */
#include "common/ProgressLogic.h"

#include <algorithm>
#include <cmath>

#include "common/Format.h"

namespace zrx {

ProgressLabel FormatProgressLabel(std::wstring_view label, int position, int maximum)
{
    ProgressLabel out;
    // The code letter is read from label[1], so a lone "@" is shown as it stands.
    if (label.size() < 2 || label[0] != L'@') {
        out.text = label;
        return out;
    }
    std::wstring rest(label.substr(2));
    switch (label[1]) {
    case L'C':
        out.text = Format(L"%ls %i", rest.c_str(), position);
        break;
    case L'F':
        out.text = Format(L"%ls %i/%i", rest.c_str(), position, maximum);
        break;
    case L'P': {
        // An empty range shows 0% rather than dividing by zero.
        int64_t percent = maximum ? static_cast<int64_t>(position) * 100 / maximum : 0;
        out.text = Format(L"%ls %i%%", rest.c_str(), static_cast<int>(percent));
        break;
    }
    case L'E':
        out.text = std::move(rest);
        out.pathInMiddle = true;
        break;
    default:
        out.text = label;
        break;
    }
    return out;
}

int ClampProgress(int position, int minimum, int maximum)
{
    // std::clamp requires its low bound not to exceed the high one.
    if (maximum < minimum)
        return minimum;
    return std::clamp(position, minimum, maximum);
}

int64_t ProgressTenths(int position, int minimum, int maximum)
{
    int64_t range = static_cast<int64_t>(maximum) - minimum;
    if (range <= 0)
        return 0;
    // Position 37 of 0 to 100 gives 370 / 100 = 3.
    return (static_cast<int64_t>(position) - minimum) * 10 / range;
}

bool ProgressNeedsRedraw(int previous, int next, int minimum, int maximum, bool forced)
{
    return forced || ProgressTenths(previous, minimum, maximum) != ProgressTenths(next, minimum, maximum);
}

int ProgressFillWidth(int position, int minimum, int maximum, int width)
{
    int inner = std::max(width - 2, 0);
    int64_t range = static_cast<int64_t>(maximum) - minimum;
    // An empty range draws as full, though ProgressTenths reports 0 for it.
    if (range <= 0)
        return inner;
    int64_t fill = (static_cast<int64_t>(position) - minimum) * inner / range;
    return static_cast<int>(std::clamp<int64_t>(fill, 0, inner));
}

int ProgressFromPercent(float percent, int minimum, int maximum)
{
    // NaN would pass through the clamp, and converting it to int is undefined.
    double p = std::isnan(percent) ? 0.0 : static_cast<double>(percent);
    double value = minimum + (static_cast<double>(maximum) - minimum) * p / 100.0;
    // The lower bound is the smaller limit, so the clamp stays valid for a reversed range;
    // ClampProgress then settles the result.
    value = std::clamp(value, static_cast<double>(std::min(minimum, maximum)), static_cast<double>(maximum));
    return ClampProgress(static_cast<int>(value), minimum, maximum);
}

} // namespace zrx
