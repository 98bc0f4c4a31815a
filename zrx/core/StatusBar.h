#pragma once
// The five-part status line at the bottom of the main window; every part is drawn by the window.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>

namespace zrx {

constexpr int kStatusBarId = 900;

HWND CreateStatusBar(HWND main, HINSTANCE instance);
HWND StatusBarWindow();
// Five parts with their right edges, each owner-drawn, values cleared.
void DivideStatusBar(HWND status);

// "Free" and "Playing..." from the language tables, at most 32 characters each.
void LoadStatusWords();
const std::wstring& StatusFreeWord();
const std::wstring& StatusPlayingWord();

// Setters for the features that own each part; each repaints the line.
void ClearStatusValues();
void SetStatusRoot(HICON icon, const std::wstring& text, int freePercent);  // freePercent < 0: no gauge
void SetStatusCounts(int folders, int files);
void SetStatusLocked();
void SetStatusEntry(HICON icon, const std::wstring& text);
void SetStatusAttributes(std::optional<DWORD> attributes);
void SetStatusTool(const std::wstring& text, COLORREF colour);

// The plain text a part shows (the attribute part as its letters).
std::wstring StatusPartText(int part);

// WM_DRAWITEM for control 900.
void DrawStatusPart(const DRAWITEMSTRUCT& item);

struct StatusImages {
    std::function<HIMAGELIST()> main;        // 24 file, 25 folder, 27 locked folder
    std::function<HIMAGELIST()> attributes;  // one 16-pixel icon per attribute letter
};
void SetStatusImages(StatusImages images);

} // namespace zrx
