#pragma once
// The pane container below the bands: folder pane, scaler and file list side by side.
#include <windows.h>

#include <functional>

namespace zrx {

bool RegisterPaneContainerClass(HINSTANCE instance);
// Created hidden: the startup screen shows until startup reveals it. Also creates the scaler.
HWND CreatePaneContainer(HWND main, HINSTANCE instance);

int PaneSeparator();
void SetPaneSeparator(int separator);
HWND PaneScaler();

// The folder pane and the file list, created by their features inside the container.
struct PaneChildren {
    std::function<HWND()> folderPane;
    std::function<HWND()> fileList;
    std::function<COLORREF()> background;
};
void SetPaneChildren(PaneChildren children);

// Moves the children for the container's current size.
void LayoutPaneContainer(HWND container);
// The folder pane's right edge was dragged to a new pane width.
void OnFolderPaneSized(HWND container, int paneWidth);

// bx and by for this display.
int PaneFrameX();
int PaneFrameY();

} // namespace zrx
