/*
 * Keeps a whole tree in one flat map from full path to node, compared without letter case; parent
 * and child are never stored but worked out from the key text. A path from outside becomes a key
 * through Resolve, which normalises it, applies aliases and follows links, and the operation then
 * works on the map. Most file system calls pass through Injected first, so a test's hooks can
 * change the tree or force an error before anything is looked up. Results are Win32 error codes,
 * with 0 for success, or a plain bool.
 */
#include "MemoryFiles.h"

#include <cwctype>

namespace zrx::test {
namespace {

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Gives a path its one stored form: `\\?\C:\a\` becomes `C:\a`. A drive root shrinks to `C:`, two
// characters, which is why other code takes a parent of at most two characters for a drive.
std::wstring Normal(std::wstring path)
{
    if (path.rfind(L"\\\\?\\", 0) == 0)
        path.erase(0, 4);
    while (path.size() > 2 && path.back() == L'\\')
        path.pop_back();
    return path;
}

// Works on normalised keys: `C:\a\b` gives `C:\a`, `C:\a` gives `C:`, and `C:` gives an empty
// string.
std::wstring ParentOf(const std::wstring& key)
{
    size_t slash = key.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : key.substr(0, slash);
}

std::wstring NameOf(const std::wstring& key)
{
    size_t slash = key.find_last_of(L'\\');
    return slash == std::wstring::npos ? key : key.substr(slash + 1);
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && Upper(text.substr(0, prefix.size())) == Upper(prefix);
}

DWORD VolumeOf(const std::wstring& key) { return key.empty() ? 0 : static_cast<DWORD>(std::towupper(key[0])); }

} // namespace

bool NoCaseLess::operator()(const std::wstring& a, const std::wstring& b) const { return Upper(a) < Upper(b); }

void MemoryFiles::AddFolder(const std::wstring& path, DWORD attributes)
{
    std::wstring key = Normal(path);
    std::wstring parent = ParentOf(key);
    // Missing parents are made first, recursively, up to but not including the drive, which gets
    // no node of its own.
    if (parent.size() > 2 && !m_nodes.count(parent))
        AddFolder(parent);
    Node& node = m_nodes[key];
    // Adding an existing path replaces its node with a fresh id, while entries below it stay,
    // since they are separate map entries.
    node = Node{true, FILE_ATTRIBUTE_DIRECTORY | attributes, {}, 500000000, m_nextId++, {}, NameOf(key)};
}

void MemoryFiles::AddFile(const std::wstring& path, const std::string& data, uint64_t lastWrite, DWORD attributes)
{
    std::wstring key = Normal(path);
    std::wstring parent = ParentOf(key);
    if (parent.size() > 2 && !m_nodes.count(parent))
        AddFolder(parent);
    m_nodes[key] = Node{false, attributes, data, lastWrite, m_nextId++, {}, NameOf(key)};
}

void MemoryFiles::AddLink(const std::wstring& path, const std::wstring& target)
{
    AddFolder(path, FILE_ATTRIBUTE_REPARSE_POINT);
    // The target is stored in normal form because Resolve pastes it into keys as it stands.
    m_nodes[Normal(path)].linkTarget = Normal(target);
}

void MemoryFiles::AddPlaceholderFolder(const std::wstring& path, DWORD tag)
{
    AddFolder(path, FILE_ATTRIBUTE_REPARSE_POINT);
    // linkTarget stays empty, so Resolve never leaves this folder despite its reparse attribute.
    m_nodes[Normal(path)].reparseTag = tag;
}

std::wstring MemoryFiles::Resolve(const std::wstring& path, bool followLast) const
{
    std::wstring key = Normal(path);
    // The alias must end at a component border: `C:\LONGNA~1` matches `C:\LONGNA~1\x` but not
    // `C:\LONGNA~10`. Each alias is tried once, in map order, on the result of the ones before.
    for (const auto& [alias, real] : m_aliases)
        if (StartsWithNoCase(key, alias) && (key.size() == alias.size() || key[alias.size()] == L'\\'))
            key = real + key.substr(alias.size());
    // Follow links component by component.
    for (int guard = 0; guard < 64; ++guard) {
        // Each replacement restarts the scan from the front, because the target may itself run
        // through links. The limit of 64 rounds ends links that point at each other.
        bool changed = false;
        size_t at = 0;
        while (true) {
            size_t next = key.find(L'\\', at);
            std::wstring prefix = next == std::wstring::npos ? key : key.substr(0, next);
            bool last = next == std::wstring::npos;
            auto it = m_nodes.find(prefix);
            // Without followLast a link at the end stays as it is, so deleting or renaming acts on
            // the link and not on its target.
            if (it != m_nodes.end() && !it->second.linkTarget.empty() && (!last || followLast)) {
                // With `C:\link` leading to `D:\real`, the key `C:\link\a` becomes `D:\real\a`;
                // key.substr(next) still starts with the backslash.
                key = last ? it->second.linkTarget : it->second.linkTarget + key.substr(next);
                changed = true;
                break;
            }
            if (last)
                break;
            at = next + 1;
        }
        if (!changed)
            break;
    }
    return key;
}

DWORD MemoryFiles::Injected(const char* call, const std::wstring& path)
{
    // The hook runs before the failure is asked for and before the caller looks anything up, so a
    // target it creates is seen by the same call. It gets the path as passed, while fail gets the
    // normalised one; neither sees aliases or links resolved.
    if (before)
        before(call, path);
    return fail ? fail(call, Normal(path)) : 0;
}

bool MemoryFiles::ParentExists(const std::wstring& key) const
{
    std::wstring parent = ParentOf(key);
    if (parent.size() <= 2)
        return true;  // a drive
    auto it = m_nodes.find(parent);
    return it != m_nodes.end() && it->second.folder;
}

bool MemoryFiles::Exists(const std::wstring& path) const { return Find(path) != nullptr; }

const MemoryFiles::Node* MemoryFiles::Find(const std::wstring& path) const
{
    auto it = m_nodes.find(Resolve(path, false));
    // The pointer stays good while other nodes are added or removed, as std::map does not move its
    // elements, but not after this node is erased.
    return it == m_nodes.end() ? nullptr : &it->second;
}

MemoryFiles::Node* MemoryFiles::Find(const std::wstring& path)
{
    auto it = m_nodes.find(Resolve(path, false));
    return it == m_nodes.end() ? nullptr : &it->second;
}

std::string MemoryFiles::Data(const std::wstring& path) const
{
    const Node* node = Find(path);
    return node ? node->data : std::string("<missing>");
}

std::vector<std::wstring> MemoryFiles::PathsUnder(const std::wstring& root) const
{
    std::vector<std::wstring> paths;
    std::wstring key = Normal(root);
    // The root is only normalised, so links and aliases in it are not followed. The border check
    // keeps `C:\ab` out of a search for `C:\a`. The last component comes from node.name, so it
    // shows the current spelling even where the key keeps an older one.
    for (const auto& [path, node] : m_nodes)
        if (StartsWithNoCase(path, key) && (path.size() == key.size() || path[key.size()] == L'\\'))
            paths.push_back(ParentOf(path) + L"\\" + node.name);
    return paths;
}

bool MemoryFiles::Examine(const std::wstring& path, FindRecord& record)
{
    if (Injected("examine", path))
        return false;
    // A link at the end is not followed, so the record describes the link itself, with its reparse
    // attribute.
    const Node* node = Find(path);
    if (!node)
        return false;
    record = FindRecord{node->name, node->attributes, node->data.size(), node->lastWrite, node->reparseTag};
    return true;
}

bool MemoryFiles::List(const std::wstring& folder, const std::function<bool(const FindRecord&)>& each)
{
    if (Injected("list", folder))
        return false;
    // Unlike Examine, listing goes through a link at the end and shows the target's entries.
    std::wstring key = Resolve(folder, true);
    auto self = m_nodes.find(key);
    if (self == m_nodes.end() || !self->second.folder)
        return false;
    listed.push_back(key);
    // The records are gathered before the first callback, so a callback may delete or add entries
    // without breaking the walk over the map.
    std::vector<FindRecord> records;
    for (const auto& [path, node] : m_nodes)
        if (Upper(ParentOf(path)) == Upper(key))
            records.push_back({node.name, node.attributes, node.data.size(), node.lastWrite, node.reparseTag});
    for (const FindRecord& record : records)
        if (!each(record))
            break;
    return true;
}

bool MemoryFiles::Identity(const std::wstring& path, FileIdentity& identity)
{
    // Following the last link gives a link and its target the same identity, which lets callers
    // recognise one folder reached by two paths.
    auto it = m_nodes.find(Resolve(path, true));
    if (it == m_nodes.end())
        return false;
    identity = {VolumeOf(it->first), it->second.id};
    return true;
}

bool MemoryFiles::FinalPath(const std::wstring& path, std::wstring& finalPath)
{
    std::wstring key = Resolve(path, true);
    if (!m_nodes.count(key))
        return false;
    finalPath = key;
    return true;
}

DWORD MemoryFiles::CopyFile(const std::wstring& source, const std::wstring& target, bool failIfExists,
                            const CopyProgress* progress, std::atomic<LONG>* cancel)
{
    // Hooks see the target path of a copy, whereas a rename reports its source.
    if (DWORD error = Injected("copy", target))
        return error;
    const Node* from = Find(source);
    if (!from || from->folder)
        return ERROR_FILE_NOT_FOUND;
    std::wstring key = Resolve(target, false);
    if (!ParentExists(key))
        return ERROR_PATH_NOT_FOUND;
    auto existing = m_nodes.find(key);
    if (existing != m_nodes.end()) {
        if (failIfExists)
            return ERROR_FILE_EXISTS;
        // An existing target can be overwritten only if it is a file that is not read-only, hidden
        // or system.
        if (existing->second.folder ||
            (existing->second.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            return ERROR_ACCESS_DENIED;
    }
    // Taken before the target node is written, so the bytes survive even when source and target
    // are the same key or a hook erases the source midway.
    const std::string data = from->data;
    // The copy gets a new id even when it overwrites, keeps the source's time and gains the
    // archive bit. An overwritten file keeps the spelling of its own name.
    const Node copy{false, from->attributes | FILE_ATTRIBUTE_ARCHIVE, {}, from->lastWrite, m_nextId++, {},
                    existing != m_nodes.end() ? existing->second.name : NameOf(key)};
    m_nodes[key] = copy;
    const uint64_t made = copy.id;
    auto removeMade = [&](DWORD error) {
        auto it = m_nodes.find(key);
        // The id is compared so that a file a hook put in place of the partial copy is not removed
        // by mistake.
        if (it != m_nodes.end() && it->second.id == made)
            m_nodes.erase(it);
        return error;
    };
    // In chunks of 4 bytes.
    for (size_t done = 0; done < data.size() || done == 0;) {
        // Ten bytes go in chunks of 4, 4 and 2, with done at 4, 8 and 10. An empty file enters
        // once through the `done == 0` test with a chunk of 0, so its hooks and progress still
        // run.
        size_t chunk = std::min<size_t>(4, data.size() - done);
        m_nodes[key].data += data.substr(done, chunk);
        done += chunk;
        if (onChunk)
            onChunk(target, done);
        if (progress && *progress)
            (*progress)(done, data.size());
        // Checked after the progress callback, so a cancel set there counts at once, even in the
        // last chunk when all bytes are written.
        if (cancel && *cancel)
            return removeMade(ERROR_REQUEST_ABORTED);
        // Asks fail directly instead of through Injected, so the before hook runs once per copy
        // and not for each chunk.
        if (DWORD error = fail ? fail("copy-chunk", Normal(target)) : 0)
            return removeMade(error);
        // For empty data done stays 0, and the loop would never end without this.
        if (data.empty())
            break;
    }
    return 0;
}

DWORD MemoryFiles::Rename(const std::wstring& source, const std::wstring& target, bool replace)
{
    if (DWORD error = Injected("rename", source))
        return error;
    std::wstring from = Resolve(source, false);
    std::wstring to = Resolve(target, false);
    auto it = m_nodes.find(from);
    if (it == m_nodes.end())
        return ERROR_FILE_NOT_FOUND;
    if (VolumeOf(from) != VolumeOf(to))
        return ERROR_NOT_SAME_DEVICE;
    if (!ParentExists(to))
        return ERROR_PATH_NOT_FOUND;
    auto existing = m_nodes.find(to);
    // A rename that changes only letter case, `C:\a.txt` to `C:\A.txt`, finds the source itself
    // under the new key; that is no collision, and the node must not be erased as one.
    const bool sameNode = existing != m_nodes.end() && existing->second.id == it->second.id;
    if (existing != m_nodes.end() && !sameNode) {
        if (!replace || existing->second.folder || it->second.folder)
            return ERROR_ALREADY_EXISTS;
        if (existing->second.attributes & FILE_ATTRIBUTE_READONLY)
            return ERROR_ACCESS_DENIED;
        m_nodes.erase(existing);
    }
    // Move the node and everything below it.
    std::vector<std::pair<std::wstring, Node>> moved;
    // Everything is taken out before anything goes back in, so moved entries are not met again by
    // this walk and a change of letter case gets a new key. The added backslash keeps `C:\ab` in
    // place when `C:\a` moves; ids and contents go along unchanged.
    for (auto node = m_nodes.begin(); node != m_nodes.end();) {
        const std::wstring& path = node->first;
        if (Upper(path) == Upper(from) || StartsWithNoCase(path, from + L"\\")) {
            moved.emplace_back(to + path.substr(from.size()), node->second);
            node = m_nodes.erase(node);
        } else {
            ++node;
        }
    }
    for (auto& [path, node] : moved) {
        // Only the renamed entry takes a new name; those below it keep theirs and just get a new
        // path.
        if (Upper(path) == Upper(to))
            node.name = NameOf(to);
        m_nodes[path] = node;
    }
    return 0;
}

DWORD MemoryFiles::DeleteFile(const std::wstring& path)
{
    if (DWORD error = Injected("delete", path))
        return error;
    auto it = m_nodes.find(Resolve(path, false));
    if (it == m_nodes.end())
        return ERROR_FILE_NOT_FOUND;
    if (it->second.folder)
        return ERROR_ACCESS_DENIED;
    if (it->second.attributes & FILE_ATTRIBUTE_READONLY)
        return ERROR_ACCESS_DENIED;
    m_nodes.erase(it);
    return 0;
}

DWORD MemoryFiles::CreateFolder(const std::wstring& path)
{
    if (DWORD error = Injected("create", path))
        return error;
    std::wstring key = Resolve(path, false);
    if (m_nodes.count(key))
        return ERROR_ALREADY_EXISTS;
    if (!ParentExists(key))
        return ERROR_PATH_NOT_FOUND;
    AddFolder(key);
    return 0;
}

DWORD MemoryFiles::RemoveFolder(const std::wstring& path)
{
    if (DWORD error = Injected("remove", path))
        return error;
    std::wstring key = Resolve(path, false);
    auto it = m_nodes.find(key);
    if (it == m_nodes.end())
        return ERROR_FILE_NOT_FOUND;
    if (!it->second.folder)
        return ERROR_DIRECTORY;
    if (it->second.attributes & FILE_ATTRIBUTE_READONLY)
        return ERROR_ACCESS_DENIED;
    // A link is removed without looking for contents, as these lie under its target's key and stay
    // there. Real folders and placeholders must be empty.
    if (it->second.linkTarget.empty())
        for (const auto& [other, node] : m_nodes)
            if (StartsWithNoCase(other, key + L"\\"))
                return ERROR_DIR_NOT_EMPTY;
    m_nodes.erase(it);
    return 0;
}

DWORD MemoryFiles::SetAttributes(const std::wstring& path, DWORD attributes)
{
    if (DWORD error = Injected("attributes", path))
        return error;
    Node* node = Find(path);
    if (!node)
        return ERROR_FILE_NOT_FOUND;
    // What makes a node a folder or a reparse point cannot be changed here: setting read-only
    // (0x1) on a folder (0x10) gives 0x11.
    const DWORD kept = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    node->attributes = (node->attributes & kept) | (attributes & ~kept);
    return 0;
}

DWORD MemoryFiles::SetLastWrite(const std::wstring& path, uint64_t lastWrite)
{
    if (DWORD error = Injected("time", path))
        return error;
    Node* node = Find(path);
    if (!node)
        return ERROR_FILE_NOT_FOUND;
    node->lastWrite = lastWrite;
    return 0;
}

} // namespace zrx::test
