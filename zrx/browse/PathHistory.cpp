/*
 * Keeps a list of paths and a selected index that Set, Step and Select move within its bounds.
 */
#include "zrx/browse/PathHistory.h"

#include <algorithm>

namespace zrx {

// A path already listed keeps its place and is merely selected, so stepping back and forth does
// not reorder the list.
int PathHistory::Set(const std::wstring& path, int limit)
{
    auto it = std::find(m_entries.begin(), m_entries.end(), path);
    int index;
    if (it == m_entries.end()) {
        m_entries.insert(m_entries.begin(), path);
        index = 0;
    } else {
        index = static_cast<int>(it - m_entries.begin());
    }
    limit = std::max(limit, 1);
    if (static_cast<int>(m_entries.size()) > limit)
        m_entries.resize(static_cast<size_t>(limit));
    m_selected = std::min(index, static_cast<int>(m_entries.size()) - 1);
    return m_selected;
}

bool PathHistory::Step(int direction)
{
    // On an empty list the selection is -1, so both directions fail.
    int next = m_selected + direction;
    if (next < 0 || next >= static_cast<int>(m_entries.size()))
        return false;
    m_selected = next;
    return true;
}

void PathHistory::Select(int index)
{
    if (index >= 0 && index < static_cast<int>(m_entries.size()))
        m_selected = index;
}

int ClampHistoryCount(int count) { return std::clamp(count, 8, 256); }

} // namespace zrx
