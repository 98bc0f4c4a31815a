#pragma once
// The folders this machine shares on the network, gathered once at start-up, and the folder
// picture they lead to.
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zrx {

struct LocalShare {
    std::wstring name;
    std::wstring path;
};

// NetShareEnum (level 2) through netapi32 loaded at run time; empty when it fails (Wine
// answers error 50, and a user without the right to see share paths gets nothing).
std::vector<LocalShare> EnumerateLocalShares();

class SharedFolders {
public:
    // Keeps the paths of the shares whose names do not end in "$" (the hidden and
    // administrative ones).
    void Load(const std::vector<LocalShare>& shares);
    // Whether the folder (with or without trailing "\") is one of them, ignoring case.
    bool IsShared(const std::wstring& folder) const;
    size_t Count() const { return m_paths.size(); }

private:
    std::set<std::wstring> m_paths;  // upper case, trailing "\"
};

SharedFolders& AppSharedFolders();

// Startup step 8, after the image set.
void LoadSharedFolders();

// 27 locked, else 26 shared, else 25.
int FolderImageIndex(const std::wstring& folder, bool locked, const SharedFolders& shared = AppSharedFolders());

} // namespace zrx
