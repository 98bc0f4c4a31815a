/*
 * Turns elapsed time into scroll and open actions for a drag over the tree. An edge takes
 * precedence and fills m_scroll; away from the edges, m_countdown runs down for the remembered
 * item and starts over when the item changes.
 */
#include "zrx/browse/FolderDragHover.h"

namespace zrx {

DragHoverAction DragHover::Turn(const DragHoverInput& in)
{
    DragHoverAction action;
    if (in.edge != 0 && in.autoScroll > 0) {
        const uint64_t period = static_cast<uint64_t>(in.autoScroll);
        m_scroll += in.elapsed;
        // With autoScroll 500 and 1200 ms elapsed from zero, two lines scroll and 200 ms carry
        // over.
        while (m_scroll >= period) {
            m_scroll -= period;
            action.scrollLines += in.edge < 0 ? -1 : 1;
        }
        // Scrolling moves other folders under the pointer: the wait to open starts over.
        m_remembered = nullptr;
        m_countdown = 0;
        return action;
    }
    m_scroll = 0;
    if (in.autoOpen <= 0 || !in.hotItem) {
        m_remembered = nullptr;
        m_countdown = 0;
        return action;
    }
    if (in.hotItem != m_remembered) {
        m_remembered = in.hotItem;
        m_countdown = static_cast<uint64_t>(in.autoOpen);
        return action;
    }
    // With autoOpen 1000 and turns of 300 ms the countdown runs 1000, 700, 400, 100; the next turn
    // exceeds it and opens.
    if (m_countdown >= in.elapsed) {
        m_countdown -= in.elapsed;
        return action;
    }
    m_countdown = 0;
    if (!in.hotExpanded)
        action.expand = in.hotItem;
    return action;
}

void DragHover::Reset()
{
    m_scroll = 0;
    m_remembered = nullptr;
    m_countdown = 0;
}

int DragScrollMargin(int fontHeight, int dpi)
{
    if (fontHeight < 0)
        return -fontHeight * dpi / 72;
    return fontHeight;
}

} // namespace zrx
