/*
 * Holds the edited order of placed tools as plain folder names, apart from the tool table, so that
 * it survives a reload. The page starts it from PlacedToolFolders, changes it through the add,
 * remove and move calls, and prunes it with KeepRegistered. Changes check their own bounds and
 * answer -1 when refused.
 */
#include "zrx/tools/ToolPageList.h"

#include <algorithm>
#include <utility>

namespace zrx {
namespace {

bool SameFolderName(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

int ToolUseList::Find(const std::wstring& folder) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameFolderName(m_folders[size_t(i)], folder))
            return i;
    return -1;
}

bool ToolUseList::CanAdd(const std::wstring& folder) const
{
    return !folder.empty() && Count() < int(kPlacedToolLimit) && !Contains(folder);
}

int ToolUseList::Add(const std::wstring& folder)
{
    if (!CanAdd(folder))
        return -1;
    // New entries go to the end, so the index to select is the last one.
    m_folders.push_back(folder);
    return Count() - 1;
}

int ToolUseList::Remove(int index)
{
    if (index < 0 || index >= Count())
        return -1;
    m_folders.erase(m_folders.begin() + index);
    // From A, B, C, removing index 2 gives min(2, 1) = 1, so B is selected. Removing the only
    // entry gives min(0, -1) = -1.
    return std::min(index, Count() - 1);
}

int ToolUseList::MoveUp(int index)
{
    if (!CanMoveUp(index))
        return -1;
    std::swap(m_folders[size_t(index)], m_folders[size_t(index - 1)]);
    return index - 1;
}

int ToolUseList::MoveDown(int index)
{
    if (!CanMoveDown(index))
        return -1;
    std::swap(m_folders[size_t(index)], m_folders[size_t(index + 1)]);
    return index + 1;
}

void ToolUseList::KeepRegistered(const ToolTable& table)
{
    std::erase_if(m_folders, [&](const std::wstring& folder) { return FindToolRecord(table, folder) < 0; });
}

std::vector<std::wstring> PlacedToolFolders(const ToolTable& table)
{
    std::vector<const ToolRecord*> placed;
    // A command id of 0 means the tool is not on the bar.
    for (int i = 0; i < table.count; ++i)
        if (table.records[size_t(i)].commandId != 0)
            placed.push_back(&table.records[size_t(i)]);
    std::stable_sort(placed.begin(), placed.end(),
                     [](const ToolRecord* a, const ToolRecord* b) { return a->commandId < b->commandId; });
    std::vector<std::wstring> folders;
    for (const ToolRecord* record : placed)
        folders.push_back(record->folderName);
    return folders;
}

int FindToolRecord(const ToolTable& table, const std::wstring& folder)
{
    for (int i = 0; i < table.count; ++i)
        if (SameFolderName(table.records[size_t(i)].folderName, folder))
            return i;
    return -1;
}

} // namespace zrx
