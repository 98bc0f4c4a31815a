/*
 * An in-memory disk and a list model for the change monitoring tests. The disk stores find records
 * under a normalized path, and its lookups build the same key, so case and a trailing backslash
 * make no difference to them. The model logs each event before testing its folder, so refused
 * events appear in calls too.
 */
#include "MonitorFakes.h"

#include "common/LongPath.h"

#include <cwctype>

namespace zrx::test {
namespace {

// Names are found whatever their letter case, as on Windows.
std::wstring Key(const std::wstring& path)
{
    std::wstring key = WithoutTrailingSlash(path);
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(::towlower(c));
    return key;
}

} // namespace

void FakeDisk::AddFile(const std::wstring& path, uint64_t size)
{
    FindRecord record;
    // With no backslash in the path, rfind gives npos, and adding 1 wraps to 0: the whole path is
    // the name.
    record.name = path.substr(path.rfind(L'\\') + 1);
    record.attributes = FILE_ATTRIBUTE_ARCHIVE;
    record.size = size;
    // The time grows with the size, so adding a file again with another size changes both.
    record.lastWrite = 0x01D0000000000000ull + size;
    m_entries[Key(path)] = record;
}

void FakeDisk::AddFolder(const std::wstring& path, bool listable)
{
    std::wstring key = Key(path);
    // The trailing backslash has to go first, or the name taken after the last one would be empty.
    std::wstring plain = WithoutTrailingSlash(path);
    FindRecord record;
    record.name = plain.substr(plain.rfind(L'\\') + 1);
    record.attributes = FILE_ATTRIBUTE_DIRECTORY;
    record.lastWrite = 0x01D0000000000000ull;
    m_entries[key] = record;
    if (!listable)
        m_locked.insert(key);
}

bool FakeDisk::CanList(const std::wstring& folder)
{
    std::wstring key = Key(folder);
    return m_entries.count(key) && !m_locked.count(key);
}

bool FakeDisk::Examine(const std::wstring& path, FindRecord& record)
{
    auto found = m_entries.find(Key(path));
    if (found == m_entries.end())
        return false;
    record = found->second;
    return true;
}

bool ModelTarget::Removed(const ChangeEvent& event)
{
    Record("Removed", event);
    // An event for another folder stops at the first test and leaves the names alone; a name that
    // was not listed also gives false.
    return InFolder(event) && names.erase(event.name) > 0;
}

bool ModelTarget::Added(const ChangeEvent& event)
{
    Record("Added", event);
    if (!InFolder(event))
        return false;
    names[event.name] = event;  // a name already listed is updated, never listed twice
    return true;
}

bool ModelTarget::Renamed(const ChangeEvent& event)
{
    Record("Renamed", event);
    if (!InFolder(event))
        return false;
    // The old name is erased before the new one is stored, so a rename to the same name keeps its
    // entry.
    if (!event.oldName.empty())
        names.erase(event.oldName);
    names[event.name] = event;  // unknown old name: the new name shows
    return true;
}

bool ModelTarget::Modified(const ChangeEvent& event)
{
    Record("Modified", event);
    if (!InFolder(event))
        return false;
    names[event.name] = event;
    return true;
}

void ModelTarget::Rescan(const ChangeEvent& event)
{
    Record("Rescan", event);
    if (onRescan)
        onRescan();
}

void ModelTarget::Changed() { ++changedCalls; }

} // namespace zrx::test
