#pragma once
// Fakes for the change monitoring tests: a disk that only answers lookups, and a change target
// that keeps one folder's names the way the contract of ChangeTarget asks.
#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "zrx/browse/ChangeUpdater.h"
#include "zrx/browse/DirectoryListing.h"

namespace zrx::test {

class FakeDisk : public DirectoryLister {
public:
    void AddFile(const std::wstring& path, uint64_t size = 1);
    void AddFolder(const std::wstring& path, bool listable = true);
    void Remove(const std::wstring& path) { m_entries.erase(path); }

    bool List(const std::wstring&, bool, const std::function<bool(const FindRecord&)>&) override { return false; }
    bool CanList(const std::wstring& folder) override;
    bool Examine(const std::wstring& path, FindRecord& record) override;

private:
    std::map<std::wstring, FindRecord> m_entries;  // by full path without trailing "\"
    std::set<std::wstring> m_locked;
};

// Holds the names of the current folder as the contract of ChangeTarget says, and records what
// it was asked, on which thread.
class ModelTarget : public ChangeTarget {
public:
    struct Call {
        std::string method;
        ChangeEvent event;
        DWORD thread;
    };

    bool Ready() override { return ready; }
    bool Removed(const ChangeEvent& event) override;
    bool Added(const ChangeEvent& event) override;
    bool Renamed(const ChangeEvent& event) override;
    bool Modified(const ChangeEvent& event) override;
    void Rescan(const ChangeEvent& event) override;
    void Changed() override;

    std::wstring folder;                     // the current folder, with trailing "\"
    std::map<std::wstring, ChangeEvent> names;  // what the list shows, by name
    std::vector<Call> calls;
    int changedCalls = 0;
    bool ready = true;
    std::function<void()> onRescan;  // e.g. read the folder again

private:
    bool InFolder(const ChangeEvent& event) const { return event.folder == folder; }
    void Record(const char* method, const ChangeEvent& event) { calls.push_back({method, event, ::GetCurrentThreadId()}); }
};

} // namespace zrx::test
