/*
 * Holds the one gauge state and copies it to the progress bar whenever a bar is set. The state
 * changes first and is shown afterwards, so a bar attached in the middle of an operation takes
 * over the label, range and position reached so far.
 */
#include "zrx/browse/Gauge.h"

#include <commctrl.h>

#include <algorithm>

namespace zrx {
namespace {

GaugeState g_gauge;
HWND g_progress = nullptr;

void ShowRange()
{
    if (!g_progress)
        return;
    ::SendMessageW(g_progress, PBM_SETRANGE32, 0, g_gauge.maximum);
    ::SendMessageW(g_progress, PBM_SETPOS, static_cast<WPARAM>(g_gauge.position), 0);
    ::SetWindowTextW(g_progress, g_gauge.label.c_str());
}

} // namespace

void GaugeSetLabel(const std::wstring& label, int maximum)
{
    g_gauge.label = label;
    g_gauge.maximum = std::max(maximum, 1);
    g_gauge.position = 0;
    ShowRange();
}

void GaugeStep(int position)
{
    if (position == kGaugeReset) {
        g_gauge = GaugeState{};
        ShowRange();
        return;
    }
    if (position == kGaugeForward)
        position = g_gauge.position + 1;
    else if (position == kGaugeBack)
        position = g_gauge.position - 1;
    // With a maximum of 10, a forward step at 10 stays at 10.
    g_gauge.position = std::clamp(position, 0, g_gauge.maximum);
    if (g_progress)
        ::SendMessageW(g_progress, PBM_SETPOS, static_cast<WPARAM>(g_gauge.position), 0);
}

const GaugeState& CurrentGauge() { return g_gauge; }

void SetGaugeProgressBar(HWND progress)
{
    g_progress = progress;
    ShowRange();
}

} // namespace zrx
