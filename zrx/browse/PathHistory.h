#pragma once
// The path box's history: newest at the top, at most `historycount` entries.
#include <string>
#include <vector>

namespace zrx {

class PathHistory {
public:
    // Selects the path, inserting it at the top when it is not there (exact match); entries past
    // the limit go from the end. Answers the path's index.
    int Set(const std::wstring& path, int limit);
    // One step: +1 towards older entries ("Before Path"), -1 towards newer ("After Path"); false
    // at either end.
    bool Step(int direction);
    void Select(int index);

    const std::vector<std::wstring>& Entries() const { return m_entries; }
    int Selected() const { return m_selected; }

private:
    std::vector<std::wstring> m_entries;
    int m_selected = -1;
};

// The history length the options allow: 8 to 256.
int ClampHistoryCount(int count);

} // namespace zrx
