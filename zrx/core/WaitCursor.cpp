/*
 * Counts nested requests for the wait cursor, so the cursor is set at the outermost Show and
 * restored by its matching End.
 */
#include "zrx/core/WaitCursor.h"

namespace zrx {

void WaitCursorCounter::Show()
{
    if (m_depth++ == 0) {
        m_wait = m_cursor.loadWait();
        m_saved = m_cursor.set(m_wait);
    }
}

void WaitCursorCounter::End()
{
    // A surplus End is ignored; a negative depth would make the next Show miss the step from 0.
    if (m_depth == 0)
        return;
    if (--m_depth == 0) {
        m_cursor.set(m_saved);
        m_saved = nullptr;
    }
}

WaitCursorCounter& ProgramWaitCursor()
{
    static WaitCursorCounter counter({[] { return ::LoadCursorW(nullptr, IDC_WAIT); },
                                      [](HCURSOR cursor) { return ::SetCursor(cursor); }});
    return counter;
}

void ShowWaitCursor() { ProgramWaitCursor().Show(); }
void EndWaitCursor() { ProgramWaitCursor().End(); }

bool ApplyWaitCursor()
{
    WaitCursorCounter& counter = ProgramWaitCursor();
    if (counter.Depth() == 0)
        return false;
    ::SetCursor(counter.WaitCursor());
    return true;
}

} // namespace zrx
