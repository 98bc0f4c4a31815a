#pragma once
// The scaler: an 8-pixel strip above the file list whose marker sets the width the file list
// lays its columns out to.
#include <windows.h>
#include <commctrl.h>

#include <functional>

namespace zrx {

constexpr int kScalerHeight = 8;
constexpr int kScalerMinimum = 32;
constexpr int kScalerGrab = 8;  // pixels either side of the marker that start a drag

constexpr int ClampScaler(int x) { return x < kScalerMinimum ? kScalerMinimum : x; }
constexpr bool ScalerHit(int mouseX, int marker) { return mouseX >= marker - kScalerGrab && mouseX <= marker + kScalerGrab; }

// Redrawing of the file list is switched off while any holder needs it off.
class RedrawHold {
public:
    explicit RedrawHold(std::function<void(bool redraw)> set) : m_set(std::move(set)) {}
    void Take();
    void Give();
    int Holders() const { return m_holders; }

private:
    std::function<void(bool)> m_set;
    int m_holders = 0;
};

bool RegisterScalerClass(HINSTANCE instance);
// Created disabled: the file list enables it once it shows columns.
HWND CreateScaler(HWND parent, HINSTANCE instance);

int ScalerValue();
void SetScalerValue(int value);
bool ScalerDragging();

// Set at startup; the file list whose redrawing a drag holds is the registered list pane.
struct ScalerHooks {
    std::function<COLORREF()> colour;        // the list's background
    std::function<HIMAGELIST()> mainImages;  // image 12 is the drag marker
};
void SetScalerHooks(ScalerHooks hooks);
// Called with the new width after a drag (the file list re-lays its columns). Answers an id
// for RemoveScalerMovedHook.
int AddScalerMovedHook(std::function<void(int width)> hook);
void RemoveScalerMovedHook(int id);

} // namespace zrx
