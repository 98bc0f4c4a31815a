#pragma once
// The wait cursor: a nesting counter around long operations. The first show sets the system's
// wait cursor and keeps the one it replaced; the last end puts that back.
#include <windows.h>

#include <functional>

namespace zrx {

class WaitCursorCounter {
public:
    struct Cursor {
        std::function<HCURSOR()> loadWait;
        std::function<HCURSOR(HCURSOR)> set;  // returns the previous cursor
    };
    explicit WaitCursorCounter(Cursor cursor) : m_cursor(std::move(cursor)) {}

    void Show();
    void End();  // an end without a show is ignored
    int Depth() const { return m_depth; }
    HCURSOR WaitCursor() const { return m_wait; }

private:
    Cursor m_cursor;
    int m_depth = 0;
    HCURSOR m_wait = nullptr;
    HCURSOR m_saved = nullptr;
};

// The program's counter (user interface thread only).
WaitCursorCounter& ProgramWaitCursor();
void ShowWaitCursor();
void EndWaitCursor();
// For the set-cursor message: sets the wait cursor again and answers true while it is shown.
bool ApplyWaitCursor();

class WaitCursorScope {
public:
    WaitCursorScope() { ShowWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
    ~WaitCursorScope() { EndWaitCursor(); }
};

} // namespace zrx
