#pragma once
// Placement arithmetic of the main window's children, apart from the window procedure.
namespace zrx {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};

struct MainLayoutInput {
    int clientWidth = 0, clientHeight = 0;
    bool hasRebar = false;
    int rebarWidth = 0, rebarHeight = 0;
    bool hasStatus = false;
    int statusHeight = 0;
};

struct MainLayout {
    bool moveRebar = false;  // only when its width differs from the client width
    Box rebar, status, panes;
};

// The pane container may get a negative height when the window is smaller than the bars.
MainLayout ComputeMainLayout(const MainLayoutInput& in);

// Frame thickness: (sizing frame + fixed frame) scaled from 96 dpi.
int FrameThickness(int sizingFrame, int fixedFrame, int dpi);

struct PaneLayout {
    Box folder, scaler, list;
};

// Inside the pane container (w x h): only the folder pane's right sizing edge lies inside.
PaneLayout ComputePaneLayout(int width, int height, int separator, int frameX, int frameY);
// The folder pane was sized by the user to `paneWidth`.
int SeparatorFromPaneWidth(int paneWidth, int frameX);

} // namespace zrx
