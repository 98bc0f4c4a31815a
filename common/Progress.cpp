/*
 * Takes over a standard progress bar and answers its messages from a ProgressState of its own.
 * AttachProgress copies the control's range and position, hangs the state on the window as a
 * property and swaps the window procedure; ProgressProc then looks the state up for each message
 * and frees it on WM_NCDESTROY. Position messages meet in SetPosition, which stores the clamped
 * value but repaints only when the tenths change or the caller forces it. Messages without a case
 * here go on to the control's previous procedure.
 */
#include "common/Progress.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "common/ProgressLogic.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

constexpr wchar_t kStateProp[] = L"ZrxProgressState";
constexpr UINT_PTR kAnimationTimer = 0x5A52;
constexpr size_t kLabelLimit = 259;

constexpr ProgressColours kDefaultColours{
    RGB(134, 214, 120), RGB(38, 160, 48),    // running
    RGB(120, 180, 240), RGB(30, 110, 210),   // finished
    RGB(252, 252, 252), RGB(214, 214, 214),  // empty part
};
constexpr COLORREF kFrame = RGB(150, 150, 150);

// UpdateWindow sends WM_PAINT straight away, so the bar changes even while its thread is busy and
// not fetching messages. It re-enters ProgressProc, so the state must be up to date before this
// call.
void Redraw(HWND bar, ProgressState& state)
{
    state.lastDrawnWidth = -1;
    ::InvalidateRect(bar, nullptr, FALSE);
    ::UpdateWindow(bar);
}

// Returns the position before the change, which the position messages hand back to their sender.
// The wanted value is 64 bits wide so that position plus step can't overflow before it is clamped.
int SetPosition(HWND bar, ProgressState& state, int64_t wanted, bool forced)
{
    int previous = state.position;
    int next = ClampProgress(static_cast<int>(std::clamp<int64_t>(wanted, INT_MIN, INT_MAX)), state.minimum,
                             state.maximum);
    state.position = next;
    // The position is already stored when the redraw is skipped. In a range of 0 to 100, going
    // from 41 to 49 stays within tenth 4 and paints nothing, while 49 to 50 paints.
    if (ProgressNeedsRedraw(previous, next, state.minimum, state.maximum, forced))
        Redraw(bar, state);
    return previous;
}

void SetRange(HWND bar, ProgressState& state, int minimum, int maximum)
{
    state.minimum = minimum;
    state.maximum = maximum;
    // A smaller range may leave the old position outside it, so it is pulled in before the
    // repaint.
    state.position = ClampProgress(state.position, minimum, maximum);
    Redraw(bar, state);
}

void Gradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom)
{
    // One of the two parts is empty when the bar stands at either end.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // GradientFill takes 16-bit channels, so each 8-bit value moves to the high byte: 134 (0x86)
    // becomes 0x8600.
    TRIVERTEX v[2] = {
        {r.left, r.top, static_cast<COLOR16>(GetRValue(top) << 8), static_cast<COLOR16>(GetGValue(top) << 8),
         static_cast<COLOR16>(GetBValue(top) << 8), 0},
        {r.right, r.bottom, static_cast<COLOR16>(GetRValue(bottom) << 8),
         static_cast<COLOR16>(GetGValue(bottom) << 8), static_cast<COLOR16>(GetBValue(bottom) << 8), 0},
    };
    GRADIENT_RECT g{0, 1};
    ::GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
}

void PaintBar(HWND bar, HDC dc, const ProgressState& state)
{
    RECT client;
    ::GetClientRect(bar, &client);
    int w = client.right;
    int h = client.bottom;
    UniqueBrush frame(::CreateSolidBrush(kFrame));
    ::FrameRect(dc, &client, frame.get());
    // A bar 202 wide at 25 of 0 to 100 has 200 pixels inside the frame and a fill of 50, so the
    // done part spans 1 to 51 and the rest 51 to 201.
    int fill = ProgressFillWidth(state.position, state.minimum, state.maximum, w);
    bool finished = state.position == state.maximum;
    RECT done{1, 1, 1 + fill, h - 1};
    RECT rest{1 + fill, 1, w - 1, h - 1};
    const ProgressColours& c = state.colours;
    Gradient(dc, done, finished ? c.finishedTop : c.runningTop, finished ? c.finishedBottom : c.runningBottom);
    Gradient(dc, rest, c.emptyTop, c.emptyBottom);

    // The interval is a divisor below, so it must not be zero.
    if (state.animation.parameter && state.animation.interval && fill > 0) {
        // A light band sweeping over the filled part.
        int band = std::max(fill / 5, 8);
        // Unsigned subtraction stays right when the tick count wraps round to zero.
        DWORD elapsed = ::GetTickCount() - state.animation.startTick;
        // The offset runs through fill + band, so the band slides in at the left and out at the
        // right before it starts again. With a fill of 100, a band of 20, an interval of 50 and a
        // step of 4, 1000 ms give 20 * 4 = 80 and a band from 61 to 81.
        int offset = static_cast<int>((elapsed / state.animation.interval) * std::max(state.animation.step, 1) %
                                      static_cast<DWORD>(fill + band));
        RECT shine{1 + offset - band, 1, 1 + offset, h - 1};
        // Clipped to the filled part, or the band would cover the frame or the empty part.
        shine.left = std::max<LONG>(shine.left, 1);
        shine.right = std::min<LONG>(shine.right, 1 + fill);
        Gradient(dc, shine, RGB(220, 245, 215), finished ? c.finishedBottom : c.runningBottom);
    }

    ProgressLabel label = FormatProgressLabel(state.label, state.position, state.maximum);
    if (label.text.empty())
        return;
    SelectObjectScope font(dc, state.labelFont ? state.labelFont : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, state.labelColour);
    RECT text = client;
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (label.pathInMiddle) {
        // Leaves a quarter free on each side: a bar 400 wide gives the path 100 to 300.
        text.left = w / 4;
        text.right = w - w / 4;
        format |= DT_PATH_ELLIPSIS;
    }
    ::DrawTextW(dc, label.text.c_str(), static_cast<int>(label.text.size()), &text, format);
}

void Paint(HWND bar, ProgressState& state)
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(bar, &ps);
    RECT client;
    ::GetClientRect(bar, &client);
    // Drawn off screen: the label over the gradient would flicker otherwise.
    UniqueMemoryDC memory(::CreateCompatibleDC(dc));
    UniqueBitmap bitmap(::CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)));
    if (memory && bitmap) {
        // This scope object is destroyed before the bitmap and the memory DC, because GDI can't
        // delete a bitmap that is still selected into a DC.
        SelectObjectScope select(memory.get(), bitmap.get());
        PaintBar(bar, memory.get(), state);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
    } else {
        // Short of memory for the bitmap, the bar is drawn directly; it may flicker but still
        // appears.
        PaintBar(bar, dc, state);
    }
    state.lastDrawnWidth = ProgressFillWidth(state.position, state.minimum, state.maximum, client.right);
    ::EndPaint(bar, &ps);
}

LRESULT CALLBACK ProgressProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProgressState* state = FindProgressState(bar);
    if (!state)
        return ::DefWindowProcW(bar, message, wParam, lParam);
    switch (message) {
    case PBM_SETRANGE: {
        // The reply packs both old limits into 16 bits each, so larger ones are cut; PBM_GETRANGE
        // fills in the full values.
        LRESULT old = MAKELRESULT(static_cast<WORD>(state->minimum), static_cast<WORD>(state->maximum));
        SetRange(bar, *state, LOWORD(lParam), HIWORD(lParam));
        return old;
    }
    case PBM_SETRANGE32: {
        LRESULT old = MAKELRESULT(static_cast<WORD>(state->minimum), static_cast<WORD>(state->maximum));
        SetRange(bar, *state, static_cast<int>(wParam), static_cast<int>(lParam));
        return old;
    }
    case kProgressFullScreenRange:
        SetRange(bar, *state, 0, ::GetSystemMetrics(SM_CXSCREEN));
        return 0;
    case PBM_GETRANGE:
        // The structure is optional; the return value alone gives the one limit that wParam
        // selects.
        if (lParam) {
            auto* range = reinterpret_cast<PBRANGE*>(lParam);
            range->iLow = state->minimum;
            range->iHigh = state->maximum;
        }
        return wParam ? state->minimum : state->maximum;
    case PBM_SETPOS:
        // An lParam of 1 forces the repaint even within the same tenth.
        return SetPosition(bar, *state, static_cast<int>(wParam), lParam == 1);
    case PBM_DELTAPOS:
        return SetPosition(bar, *state, static_cast<int64_t>(state->position) + static_cast<int>(wParam), false);
    case PBM_SETSTEP: {
        int old = state->step;
        state->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        int64_t next = static_cast<int64_t>(state->position) + state->step;
        // At 95 of 0 to 100 a step of 10 gives 105, which becomes 5. An overshoot longer than the
        // range is still clamped by SetPosition.
        if (next > state->maximum)  // the standard control wraps round
            next = state->minimum + (next - state->maximum);
        return SetPosition(bar, *state, next, false);
    }
    case PBM_GETPOS:
        return state->position;
    case kProgressSetPercent: {
        float percent;
        // The low 32 bits are the float's own bit pattern, as PercentParam packs it, so they are
        // copied and not converted as a number.
        uint32_t bits = static_cast<uint32_t>(wParam);
        std::memcpy(&percent, &bits, sizeof percent);
        return SetPosition(bar, *state, ProgressFromPercent(percent, state->minimum, state->maximum), lParam == 1);
    }
    case kProgressAnimate:
        state->animation.parameter = lParam;
        if (lParam) {
            // At least 1, because PaintBar divides by it. The low word of wParam is the interval
            // in milliseconds, the high word the pixels per interval.
            state->animation.interval = std::max<UINT>(LOWORD(wParam), 1);
            state->animation.step = HIWORD(wParam);
            state->animation.startTick = ::GetTickCount();
            ::SetTimer(bar, kAnimationTimer, state->animation.interval, nullptr);
        } else {
            ::KillTimer(bar, kAnimationTimer);
        }
        Redraw(bar, *state);
        return 0;
    case WM_TIMER:
        // The timer only asks for a repaint. PaintBar works out the band's place from the elapsed
        // time, so late or merged timer messages don't slow the sweep.
        if (wParam == kAnimationTimer) {
            ::InvalidateRect(bar, nullptr, FALSE);
            return 0;
        }
        break;
    case WM_SETTEXT: {
        // The previous procedure gets the whole text; only the copy drawn as the label is
        // shortened.
        LRESULT result = ::CallWindowProcW(state->previous, bar, message, wParam, lParam);
        state->label = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        if (state->label.size() > kLabelLimit)
            state->label.resize(kLabelLimit);
        Redraw(bar, *state);
        return result;
    }
    case WM_SETFONT:
        // The font stays the caller's: it is not copied or deleted here, so it must outlive its
        // use by the bar.
        state->labelFont = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            Redraw(bar, *state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->labelFont);
    case WM_SIZE:
        state->width = LOWORD(lParam);
        state->lastDrawnWidth = -1;
        break;
    case WM_ERASEBKGND:
        // PaintBar covers the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_PAINT:
        Paint(bar, *state);
        return 0;
    case WM_NCDESTROY: {
        // Give the control back its own procedure before it goes.
        std::unique_ptr<ProgressState> owned(state);
        ::RemovePropW(bar, kStateProp);
        ::KillTimer(bar, kAnimationTimer);
        ::SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(owned->previous));
        // The state is freed when this returns, so the saved procedure can still be read for the
        // last call. With the property gone, a later message would find no state and go to
        // DefWindowProcW.
        return ::CallWindowProcW(owned->previous, bar, message, wParam, lParam);
    }
    }
    return ::CallWindowProcW(state->previous, bar, message, wParam, lParam);
}

} // namespace

ProgressState* FindProgressState(HWND progressBar)
{
    return static_cast<ProgressState*>(::GetPropW(progressBar, kStateProp));
}

WPARAM PercentParam(float percent)
{
    uint32_t bits;
    std::memcpy(&bits, &percent, sizeof bits);
    return bits;
}

bool AttachProgress(HWND progressBar)
{
    // A second attach would save ProgressProc as its own previous procedure, and forwarded
    // messages would then recurse without end.
    if (!::IsWindow(progressBar) || FindProgressState(progressBar))
        return false;
    auto state = std::make_unique<ProgressState>();
    // The range and position are asked for while the control's own procedure is still in place;
    // afterwards ProgressProc would answer.
    PBRANGE range{};
    ::SendMessageW(progressBar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    state->minimum = range.iLow;
    state->maximum = range.iHigh;
    state->position = ClampProgress(static_cast<int>(::SendMessageW(progressBar, PBM_GETPOS, 0, 0)), range.iLow,
                                    range.iHigh);
    state->labelFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    state->colours = kDefaultColours;
    RECT client;
    ::GetClientRect(progressBar, &client);
    state->width = client.right;
    // The property comes before the swap, because ProgressProc can't reach the previous procedure
    // without it. If it fails, the control is left as it was and the state is freed.
    if (!::SetPropW(progressBar, kStateProp, state.get()))
        return false;
    state->previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(progressBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProgressProc)));
    // From here the window owns the state, until WM_NCDESTROY.
    state.release();
    ::InvalidateRect(progressBar, nullptr, FALSE);
    return true;
}

} // namespace zrx
