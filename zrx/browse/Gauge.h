#pragma once
// The gauge band's progress: long operations report their label and steps here. A label that
// starts with "@" and a format letter is shown with the counts ("@F" label position/maximum,
// "@C" label position, "@P" label percent, "@E" label centred); any other text as it is.
// User interface thread.
#include <windows.h>

#include <string>

namespace zrx {

struct GaugeState {
    std::wstring label;
    int maximum = 1;
    int position = 0;
};

// Sets the label and the range; the position returns to 0; a maximum of 0 or less counts as 1.
void GaugeSetLabel(const std::wstring& label, int maximum);
// A position within the range, or kGaugeReset (empty label, full range), kGaugeForward,
// kGaugeBack (one step, staying within the range).
constexpr int kGaugeReset = -1;
constexpr int kGaugeForward = -2;
constexpr int kGaugeBack = -3;
void GaugeStep(int position);
const GaugeState& CurrentGauge();

// The progress bar that shows the gauge (it has the progress look with its label codes);
// null while the band does not exist: the state is still kept.
void SetGaugeProgressBar(HWND progress);

} // namespace zrx
