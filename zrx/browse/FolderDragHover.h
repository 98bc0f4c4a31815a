#pragma once
// What a drag resting over the folder tree does, turn by turn: near the top or bottom edge the
// tree scrolls one line every `autofolderscroll` milliseconds; over one folder for
// `autofolderopen` milliseconds that folder opens. Apart from the window, so it runs on a fake clock.
#include <cstdint>

namespace zrx {

struct DragHoverInput {
    int edge = 0;                // -1 within the top margin, +1 within the bottom margin, 0 neither
    const void* hotItem = nullptr;
    bool hotExpanded = false;
    uint64_t elapsed = 0;        // since the previous turn
    int autoScroll = 500;        // `autofolderscroll`, ms; 0 or less: never
    int autoOpen = 1000;         // `autofolderopen`, ms; 0 or less: never
};

struct DragHoverAction {
    int scrollLines = 0;          // negative up, positive down
    const void* expand = nullptr; // the item to open now
};

class DragHover {
public:
    DragHoverAction Turn(const DragHoverInput& in);
    // The drag left the tree or ended.
    void Reset();

    uint64_t ScrollAccumulator() const { return m_scroll; }

private:
    uint64_t m_scroll = 0;
    const void* m_remembered = nullptr;
    uint64_t m_countdown = 0;
};

// The scroll margin in pixels: the folder font's height (a negative logical height h is
// -h x dpi / 72; a positive one is taken as it is).
int DragScrollMargin(int fontHeight, int dpi);

} // namespace zrx
