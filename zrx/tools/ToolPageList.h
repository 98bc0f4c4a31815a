#pragma once
// What the Tool page edits before it is applied: the folder names of "Use Tools", in bar order.
// No windows here.
#include <string>
#include <vector>

#include "zrx/tools/ToolTable.h"

namespace zrx {

class ToolUseList {
public:
    ToolUseList() = default;
    explicit ToolUseList(std::vector<std::wstring> folders) : m_folders(std::move(folders)) {}

    const std::vector<std::wstring>& Folders() const { return m_folders; }
    int Count() const { return static_cast<int>(m_folders.size()); }
    // Folder names compare without regard to letter case, as the list file is read.
    int Find(const std::wstring& folder) const;
    bool Contains(const std::wstring& folder) const { return Find(folder) >= 0; }

    // A tool is placed once, and the bar holds at most 10: more would never show.
    bool CanAdd(const std::wstring& folder) const;
    // Each answers the index to select afterwards, or -1 when nothing changed.
    int Add(const std::wstring& folder);
    int Remove(int index);  // the same place, or the new last entry; -1 also when the list empties
    int MoveUp(int index);
    int MoveDown(int index);
    bool CanMoveUp(int index) const { return index > 0 && index < Count(); }
    bool CanMoveDown(int index) const { return index >= 0 && index + 1 < Count(); }

    // After a reload: drops the entries whose tool is gone, keeping the order of the rest.
    void KeepRegistered(const ToolTable& table);

private:
    std::vector<std::wstring> m_folders;
};

// The placed tools of the table in bar order (by command id).
std::vector<std::wstring> PlacedToolFolders(const ToolTable& table);
// The index of the record with that folder name (letter case ignored), or -1.
int FindToolRecord(const ToolTable& table, const std::wstring& folder);

} // namespace zrx
