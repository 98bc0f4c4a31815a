#pragma once
// The pane container below the bands: folder pane, scaler and file list side by side. The panes
// themselves are registered features (Panes.h); the container creates, places and serves them.
#include <windows.h>

namespace zrx {

bool RegisterPaneContainerClass(HINSTANCE instance);
// Created hidden: the startup screen shows until startup reveals it. Also creates the scaler and
// then each registered pane.
HWND CreatePaneContainer(HWND main, HINSTANCE instance);

int PaneSeparator();
void SetPaneSeparator(int separator);
HWND PaneScaler();

// Moves the children for the container's current size.
void LayoutPaneContainer(HWND container);
// The folder pane's right edge was dragged to a new pane width.
void OnFolderPaneSized(HWND container, int paneWidth);

// bx and by for this display.
int PaneFrameX();
int PaneFrameY();

} // namespace zrx
