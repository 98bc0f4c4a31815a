#pragma once
// The screen shown while the program starts: two pictures and the startup messages.
#include <windows.h>

#include <string>
#include <vector>

#include "zrx/core/MessageRouting.h"

namespace zrx {

constexpr size_t kStartupMessageLines = 26;
constexpr size_t kStartupMessageChars = 63;

// The message lines, oldest first.
const std::vector<std::wstring>& StartupMessages();
void ClearStartupMessages();
// The lines the startup screen showed last, kept after it is gone only in a run started for a
// test driver (which reads them through the state query); empty otherwise.
const std::vector<std::wstring>& ShownStartupMessages();

// Appends a line (cut to 63 characters) when fewer than 26 exist, then repaints, pumps and
// waits 100 ms. Returns the index of the new line (26 when the list was full).
size_t AddStartupMessage(const std::wstring& text);
// Replaces line `index` when it is below 26; the count does not change.
void SetStartupMessage(size_t index, const std::wstring& text);

// Loads and frees the two pictures (bitmap resources 306 and 307).
void LoadStartupPictures(HINSTANCE instance);
void FreeStartupPictures();

// Draws into the window's client area; `dc` null means a DC of the window's own.
void PaintStartupScreen(HWND window, HDC dc);


} // namespace zrx
