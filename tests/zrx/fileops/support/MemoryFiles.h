#pragma once
// A file system in memory for the engine's tests: letter case ignored as on Windows, drive
// letters as volumes (a rename between them fails as across volumes), folder links, aliases for
// short names, injected failures and a copy that reports progress, honours the cancel flag and
// removes its partial file when it fails, as the system's copy does.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "zrx/fileops/FileSystem.h"

namespace zrx::test {

struct NoCaseLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

class MemoryFiles : public FileSystem {
public:
    struct Node {
        bool folder = false;
        DWORD attributes = 0;
        std::string data;
        uint64_t lastWrite = 0;
        uint64_t id = 0;
        std::wstring linkTarget;  // a folder link's target
        std::wstring name;        // as created (the key keeps the spelling of the first creation)
        DWORD reparseTag = 0;
    };

    void AddFolder(const std::wstring& path, DWORD attributes = 0);
    void AddFile(const std::wstring& path, const std::string& data, uint64_t lastWrite = 1000000000,
                 DWORD attributes = FILE_ATTRIBUTE_ARCHIVE);
    void AddLink(const std::wstring& path, const std::wstring& target);
    // A reparse point that is no link (a cloud placeholder): a folder with entries of its own.
    void AddPlaceholderFolder(const std::wstring& path, DWORD tag);
    // Another spelling of a path (a short name).
    void AddAlias(const std::wstring& alias, const std::wstring& path) { m_aliases[alias] = path; }

    void Erase(const std::wstring& path) { m_nodes.erase(Resolve(path, false)); }
    bool Exists(const std::wstring& path) const;
    const Node* Find(const std::wstring& path) const;
    Node* Find(const std::wstring& path);
    std::string Data(const std::wstring& path) const;
    // Every path below (and including) `root`, as stored.
    std::vector<std::wstring> PathsUnder(const std::wstring& root) const;

    // Answers an error to inject for a call ("copy", "rename", "delete", "create", "remove",
    // "attributes", "time", "list", "examine") on a path, or 0.
    std::function<DWORD(const char* call, const std::wstring& path)> fail;
    // Called after each chunk of a copy with the bytes copied so far.
    std::function<void(const std::wstring& target, uint64_t copied)> onChunk;
    // Called before a call runs (to make a target appear, for example).
    std::function<void(const char* call, const std::wstring& path)> before;
    std::vector<std::wstring> listed;  // every folder listed, resolved

    bool Examine(const std::wstring& path, FindRecord& record) override;
    bool List(const std::wstring& folder, const std::function<bool(const FindRecord&)>& each) override;
    bool Identity(const std::wstring& path, FileIdentity& identity) override;
    bool FinalPath(const std::wstring& path, std::wstring& finalPath) override;
    DWORD CopyFile(const std::wstring& source, const std::wstring& target, bool failIfExists,
                   const CopyProgress* progress, std::atomic<LONG>* cancel) override;
    DWORD Rename(const std::wstring& source, const std::wstring& target, bool replace) override;
    DWORD DeleteFile(const std::wstring& path) override;
    DWORD CreateFolder(const std::wstring& path) override;
    DWORD RemoveFolder(const std::wstring& path) override;
    DWORD SetAttributes(const std::wstring& path, DWORD attributes) override;
    DWORD SetLastWrite(const std::wstring& path, uint64_t lastWrite) override;

private:
    // The stored key of a path: aliases applied, links inside it followed (the last component's
    // link too when `followLast`).
    std::wstring Resolve(const std::wstring& path, bool followLast) const;
    DWORD Injected(const char* call, const std::wstring& path);
    bool ParentExists(const std::wstring& key) const;

    std::map<std::wstring, Node, NoCaseLess> m_nodes;
    std::map<std::wstring, std::wstring, NoCaseLess> m_aliases;
    uint64_t m_nextId = 1;
};

} // namespace zrx::test
