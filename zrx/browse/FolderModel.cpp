/*
 * Holds the folder tree's nodes in step with the disk and orders, finds and removes them.
 * EnumerateFolderNode adds what a listing finds, probing subfolders for a first child of their
 * own; ReconcileFolderNode compares known nodes with the disk and also removes those that are
 * gone. Each parent owns its children, and a child's index gives its place among them, which the
 * idle cursors and removal rely on. Before a node is destroyed, the pointers to it in cursors,
 * carets and hooks are cleared under both idle locks.
 */
#include "zrx/browse/FolderModel.h"

#include <algorithm>
#include <unordered_map>

#include "common/LongPath.h"
#include "zrx/browse/IconsSharedFolders.h"
#include "zrx/browse/NaturalCompare.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Locks.h"

namespace zrx {
namespace {

bool Call(const std::function<bool()>& f) { return f && f(); }
void Call(const std::function<void()>& f)
{
    if (f)
        f();
}

bool IsFolder(const FindRecord& record) { return (record.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

int ImageFor(bool locked, bool shared)
{
    return locked ? kImageLockedFolder : shared ? kImageSharedFolder : kImageFolder;
}

// Without a shared-folder list in the hooks, no folder counts as shared.
bool Shared(const FolderPassHooks& hooks, const std::wstring& folder, const std::wstring& name)
{
    return hooks.shared && hooks.shared->IsShared(JoinPath(folder, name));
}

// The subfolders of a folder in the order the file system returns them; stops after the first
// when `firstOnly`. Answers false when the folder cannot be opened; `cancelled` tells a stop.
bool CollectSubfolders(DirectoryLister& lister, const std::wstring& path, bool firstOnly, const FolderPassHooks& hooks,
                       std::vector<FindRecord>& found, bool& cancelled)
{
    cancelled = false;
    bool opened = lister.List(path, true, [&](const FindRecord& record) {
        Call(hooks.tick);
        if (Call(hooks.cancelled)) {
            cancelled = true;
            return false;
        }
        if (!IsFolder(record))
            return true;  // the "folders only" hint is not kept everywhere
        found.push_back(record);
        // Answering false ends the listing, so a probe stops at the first real folder; files
        // before it are passed over above.
        return !firstOnly;
    });
    return opened;
}

// Existing children by exact name, for matching a whole listing without a scan per entry.
class ChildIndex {
public:
    // The keys are views into the nodes' own names. They stay valid while children are appended,
    // because the nodes live on the heap and only the vector's entries move. Names must not change
    // while the index is in use.
    explicit ChildIndex(const FolderNode& parent, size_t known)
    {
        if (known < 2)
            return;  // a probe or a tiny folder: a direct look is cheaper
        m_byName.reserve(known);
        for (size_t i = 0; i < known; ++i)
            m_byName.emplace(parent.children[i].node->name, i);
    }
    // The first unmatched child with the name, or npos.
    size_t Find(const FolderNode& parent, size_t known, std::wstring_view name) const
    {
        if (m_byName.empty()) {
            for (size_t i = 0; i < known; ++i)
                if (parent.children[i].node->name == name)
                    return i;
            return npos;
        }
        auto it = m_byName.find(name);
        return it == m_byName.end() ? npos : it->second;
    }
    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    std::unordered_map<std::wstring_view, size_t> m_byName;
};

// Roots whose cursors or caret may point into a removed subtree; taken once per removal.
class IdleLocks {
public:
    IdleLocks()
    {
        // Removal nests: RemoveFolderNode calls itself for children. Only the outermost object
        // takes the locks, 0 before 1, and only its end releases them in reverse. The counter is a
        // plain int, so removals belong on one thread.
        if (s_depth++ == 0) {
            LockObject(MutexSlot(LOCK_FOLDER_IDLE0), L"RemoveFolderNode");
            LockObject(MutexSlot(LOCK_FOLDER_IDLE1), L"RemoveFolderNode");
        }
    }
    IdleLocks(const IdleLocks&) = delete;
    IdleLocks& operator=(const IdleLocks&) = delete;
    ~IdleLocks()
    {
        if (--s_depth == 0) {
            UnlockObject(MutexSlot(LOCK_FOLDER_IDLE1), L"RemoveFolderNode");
            UnlockObject(MutexSlot(LOCK_FOLDER_IDLE0), L"RemoveFolderNode");
        }
    }

private:
    static inline int s_depth = 0;
};

// Every pointer the program keeps to a node, cleared before the node leaves.
void ForgetNode(const FolderNode* node)
{
    for (RootRecord& root : Roots()) {
        if (!root.rootNode)
            continue;
        for (FolderIdleCursor& cursor : root.idle) {
            if (cursor.current == node || cursor.start == node) {
                cursor.current = nullptr;
                cursor.start = nullptr;
                cursor.path.clear();
            }
        }
        if (root.caretNode == node)
            root.caretNode = nullptr;
    }
    FolderNodeRemoved().Call(node);
}

// Has to run while the subtree is still linked to its parent: the cursor moves on through parent
// pointers and indices, and the loop below reaches the nodes through their children.
void ForgetSubtree(const FolderNode* top)
{
    // A walk that stands inside the subtree goes on after it; one that started inside ends.
    for (RootRecord& root : Roots())
        for (FolderIdleCursor& cursor : root.idle)
            if (root.rootNode && cursor.current && !IsSameOrBelow(cursor.start, top) &&
                IsSameOrBelow(cursor.current, top))
                MoveIdleCursorPast(cursor, *top);
    std::vector<const FolderNode*> stack{top};
    while (!stack.empty()) {
        const FolderNode* node = stack.back();
        stack.pop_back();
        ForgetNode(node);
        for (const FolderChild& child : node->children)
            stack.push_back(child.node.get());
    }
}

void Renumber(FolderNode& parent)
{
    for (size_t i = 0; i < parent.children.size(); ++i)
        parent.children[i].node->index = i;
}

} // namespace

bool FolderVisible(DWORD attributes, uint32_t viewtype)
{
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) && !(viewtype & FILE_ATTRIBUTE_HIDDEN))
        return false;
    if ((attributes & FILE_ATTRIBUTE_SYSTEM) && !(viewtype & FILE_ATTRIBUTE_SYSTEM))
        return false;
    if ((attributes & ATTR_LOCKED) && !(viewtype & ATTR_LOCKED))
        return false;
    return true;
}

FolderOrder TreeOrder(uint32_t sortmode, bool foldernosort, bool intelisort)
{
    // 0x11 is key 0x10 with direction 1, so without folder sorting the tree is ordered by name,
    // ascending.
    return FolderOrder{foldernosort ? 0x11u : (sortmode & 0xFFu), intelisort};
}

// Only key 0x40 looks at the time, and equal times fall through to the names. Key 0 compares the
// indices; every other key, extension and size included, compares names. An empty name counts as
// equal to any other.
int CompareFolderNodes(const FolderNode& a, const FolderNode& b, const FolderOrder& order)
{
    if (&a == &b)
        return 0;
    const uint32_t key = order.mode & 0xF0;
    if (key == 0x40 && a.time.fileTime != b.time.fileTime)
        return a.time.fileTime < b.time.fileTime ? -1 : 1;
    if (key == 0)
        return a.index < b.index ? -1 : a.index > b.index ? 1 : 0;
    if (a.name.empty() || b.name.empty())
        return 0;
    return CompareNames(a.name, b.name, order.natural);
}

// True when the added node belongs in front of the existing one. Ascending, with existing "b" and
// added "a", the comparison is positive and the answer true. Equal nodes answer false, so a
// newcomer goes behind its equals.
bool GoesBefore(const FolderNode& existing, const FolderNode& added, const FolderOrder& order)
{
    switch (order.mode & 0x0F) {
    case 1:
        return CompareFolderNodes(existing, added, order) > 0;
    case 2:
        return CompareFolderNodes(existing, added, order) < 0;
    default:
        return false;
    }
}

void SortFolderNodes(std::vector<FolderNode*>& nodes, const FolderOrder& order)
{
    // Without a valid direction the nodes keep the order they came in. With one, the stable sort
    // keeps equal nodes in their given order.
    const uint32_t direction = order.mode & 0x0F;
    if (direction != 1 && direction != 2)
        return;
    std::stable_sort(nodes.begin(), nodes.end(), [&](const FolderNode* a, const FolderNode* b) {
        int c = CompareFolderNodes(*a, *b, order);
        return direction == 1 ? c < 0 : c > 0;
    });
}

void SetFolderInfo(FolderNode& node, DWORD attributes, uint64_t lastWrite, bool locked, bool shared)
{
    // Builds the attributes anew and carries over no earlier bit of the node.
    // RefreshFolderNodeFromDisk is the one that preserves ATTR_CHECKED and ATTR_ROOT.
    node.attributes = (attributes & kFileAttributeBits) | (locked ? ATTR_LOCKED : 0) | (shared ? ATTR_SHARED : 0);
    node.letters = MakeAttributeLetters(attributes);
    node.time = MakeTimeRecord(lastWrite);
    node.image = ImageFor(locked, shared);
}

FolderNode& AppendFolderNode(FolderNode& parent, const FindRecord& record, bool locked, bool shared)
{
    auto node = std::make_unique<FolderNode>();
    node->name = record.name;
    node->parent = &parent;
    node->index = parent.children.size();
    SetFolderInfo(*node, record.attributes, record.lastWrite, locked, shared);
    FolderNode& added = *node;
    // Growing the vector invalidates references to FolderChild entries, but not to the FolderNode
    // objects, which are allocated one by one. Callers may therefore keep the returned reference
    // across further appends.
    if (parent.children.size() == parent.children.capacity())
        parent.children.reserve(parent.children.size() + 32);
    parent.children.push_back(FolderChild{std::move(node), false});
    return added;
}

std::wstring FolderNodePath(const std::wstring& rootPath, const FolderNode* node)
{
    std::vector<const std::wstring*> names;
    for (const FolderNode* n = node; n && n->parent; n = n->parent)
        names.push_back(&n->name);
    std::wstring path = WithTrailingSlash(rootPath);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += **it;
        path += L'\\';
    }
    return path;
}

FolderNode* FindChildExact(const FolderNode& parent, std::wstring_view name)
{
    for (const FolderChild& child : parent.children)
        if (child.node->name == name)
            return child.node.get();
    return nullptr;
}

FolderNode* FindChildNoCase(const FolderNode& parent, std::wstring_view name)
{
    for (const FolderChild& child : parent.children)
        if (EqualNoCase(child.node->name, name))
            return child.node.get();
    return nullptr;
}

FolderNode* FindNodeInModel(FolderNode& root, const std::wstring& rootPath, const std::wstring& path)
{
    std::wstring base = WithTrailingSlash(rootPath);
    std::wstring full = WithTrailingSlash(PlainPath(path));
    if (full.size() < base.size() || !EqualNoCase(std::wstring_view(full).substr(0, base.size()), base))
        return nullptr;
    FolderNode* node = &root;
    std::wstring_view rest = std::wstring_view(full).substr(base.size());
    while (!rest.empty()) {
        size_t slash = rest.find(L'\\');
        std::wstring_view part = rest.substr(0, slash);
        rest = slash == std::wstring_view::npos ? std::wstring_view() : rest.substr(slash + 1);
        if (part.empty())
            continue;
        node = FindChildNoCase(*node, part);
        if (!node)
            return nullptr;
    }
    return node;
}

std::wstring NearestExistingFolder(const std::wstring& path, const std::wstring& rootPath, DirectoryLister& lister)
{
    std::wstring base = WithoutTrailingSlash(rootPath);
    std::wstring target = WithoutTrailingSlash(PlainPath(path));
    auto exists = [&lister](const std::wstring& folder) {
        FindRecord record;
        return lister.Examine(folder, record) && (record.attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    // Cuts one component per turn: with base C:\R, a missing C:\R\a\b becomes C:\R\a and then
    // C:\R. There the loop ends by length alone, so the root is returned without being examined.
    while (target.size() > base.size() && !exists(target)) {
        size_t slash = target.find_last_of(L'\\');
        if (slash == std::wstring::npos)
            break;
        target = WithoutTrailingSlash(target.substr(0, slash + 1));
    }
    return target.size() < base.size() ? base : target;
}

bool IsSameOrBelow(const FolderNode* node, const FolderNode* ancestor)
{
    for (const FolderNode* n = node; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

// Answers false only when the pass was cancelled; a folder that cannot be opened gives true with
// FOLDER_LIST_FAILED set. Depth 1 is a probe: it takes the first subfolder and marks the node
// FOLDER_PROBED, while other depths list them all and mark it FOLDER_LISTED. After a cancel
// neither mark is set, so the next call lists again and matches the children already added by
// name.
bool EnumerateFolderNode(FolderNode& node, const std::wstring& path, int depth, bool recurse,
                         const FolderPassHooks& hooks, DirectoryLister& lister)
{
    if (node.listFlags & FOLDER_LISTED)
        return true;
    node.listFlags &= ~(FOLDER_PROBED | FOLDER_LISTED);
    const size_t known = node.children.size();

    std::vector<FindRecord> found;
    bool cancelled = false;
    bool opened = CollectSubfolders(lister, path, depth == 1, hooks, found, cancelled);
    if (cancelled)
        return false;
    if (!opened) {
        node.listFlags |= FOLDER_PROBED | FOLDER_LIST_FAILED;
        return true;
    }
    if (hooks.counted)
        hooks.counted(found.size());

    // Only children present at entry are candidates for a match; those appended below lie beyond
    // `known`. Two records with one name find the same index, and `matched` sends the second to
    // the append branch.
    ChildIndex index(node, known);
    std::vector<bool> matched(known, false);
    size_t unmatched = known;
    // Probes inherit only the cancel question and the tick. Step and count stay tied to the listed
    // folder itself, and a probe does not ask whether what it finds is shared.
    FolderPassHooks probeHooks;
    probeHooks.cancelled = hooks.cancelled;
    probeHooks.tick = hooks.tick;
    for (const FindRecord& record : found) {
        Call(hooks.step);
        Call(hooks.tick);
        if (Call(hooks.cancelled))
            return false;
        FolderNode* child = nullptr;
        // On a first listing nothing is known, so no lookup is made at all.
        if (unmatched > 0) {
            size_t at = index.Find(node, known, record.name);
            if (at != ChildIndex::npos && !matched[at]) {
                matched[at] = true;
                --unmatched;
                child = node.children[at].node.get();
            }
        }
        const std::wstring childPath = JoinPath(path, record.name);
        if (!child) {
            child = &AppendFolderNode(node, record, false, Shared(hooks, path, record.name));
            if (recurse && hooks.deferProbes)
                continue;
            if (recurse) {
                // The probe opens the folder anyway: a folder it cannot open is a locked one,
                // without a second look of its own.
                if (!EnumerateFolderNode(*child, childPath, 1, false, probeHooks, lister))
                    return false;
                if (child->listFlags & FOLDER_LIST_FAILED) {
                    child->listFlags = 0;
                    SetFolderInfo(*child, record.attributes, record.lastWrite, true, false);
                }
                continue;
            }
            // Without recursion no probe would show that the folder cannot be opened, so it is
            // tested here.
            if (!lister.CanList(childPath))
                SetFolderInfo(*child, record.attributes, record.lastWrite, true, false);
            continue;
        }
        if (recurse && hooks.deferProbes && !(child->attributes & ATTR_LOCKED) && !(child->listFlags & FOLDER_LISTED)) {
            // Clearing both flags makes AwaitsProbe true for this child, which leaves the probe to
            // a later ProbeFolderNode. Locked and fully listed children are left as they are.
            child->listFlags &= ~(FOLDER_PROBED | FOLDER_LIST_FAILED);
            continue;
        }
        if (recurse && !(child->attributes & ATTR_LOCKED)) {
            if (!EnumerateFolderNode(*child, childPath, 1, false, probeHooks, lister))
                return false;
        }
    }
    node.listFlags |= depth == 1 ? FOLDER_PROBED : FOLDER_LISTED;
    return true;
}

bool AwaitsProbe(const FolderNode& node)
{
    return !(node.attributes & ATTR_LOCKED) && !(node.listFlags & (FOLDER_PROBED | FOLDER_LISTED | FOLDER_LIST_FAILED));
}

// True means the probe turned the node into a locked one, not that a probe took place. With empty
// hooks the pass cannot be cancelled, so the answer of EnumerateFolderNode carries nothing here.
bool ProbeFolderNode(FolderNode& node, const std::wstring& path, DirectoryLister& lister)
{
    if (!AwaitsProbe(node))
        return false;
    EnumerateFolderNode(node, path, 1, false, {}, lister);
    if (!(node.listFlags & FOLDER_LIST_FAILED))
        return false;
    // The same verdict the listing's own look at each folder gives: it cannot be opened.
    node.listFlags = 0;
    node.attributes |= ATTR_LOCKED;
    node.image = kImageLockedFolder;
    return true;
}

namespace {

// Unlistable is kept apart from Cancelled so that the parent's pass can mark the child as locked
// and go on.
enum class Reconciled { Done, Cancelled, Unlistable };

// Marks the children found on disk as seen, updates or appends them, descends into them if asked,
// and removes the unseen ones last. A cancel or a failed listing returns before this level's
// removal, so an incomplete listing does not cost this folder its children.
Reconciled Reconcile(FolderNode& node, const std::wstring& path, const ReconcileOptions& options, bool insert,
                     bool full, FolderTreeSink* sink, const FolderPassHooks& hooks, DirectoryLister& lister)
{
    for (FolderChild& child : node.children)
        child.seen = false;
    // A node known only by a probe keeps only its first subfolder: the pass goes no deeper
    // than what the model already knows.
    const bool firstOnly = !full && !(node.listFlags & FOLDER_LISTED);

    std::vector<FindRecord> found;
    bool cancelled = false;
    bool opened = CollectSubfolders(lister, path, firstOnly, hooks, found, cancelled);
    if (cancelled)
        return Reconciled::Cancelled;
    if (!opened)
        return Reconciled::Unlistable;

    const size_t known = node.children.size();
    ChildIndex index(node, known);
    for (const FindRecord& record : found) {
        if (full)
            Call(hooks.step);
        Call(hooks.tick);
        if (Call(hooks.cancelled))
            return Reconciled::Cancelled;
        size_t at = index.Find(node, known, record.name);
        bool shared = Shared(hooks, path, record.name);
        // `seen` also serves as the matched flag: a second record with the same name is appended
        // as a node of its own.
        if (at == ChildIndex::npos || node.children[at].seen) {
            FolderNode& added = AppendFolderNode(node, record, false, shared);
            // Marked as probed but not listed, so the recursion below takes only the first
            // subfolder of a new node, and AwaitsProbe passes it over.
            added.listFlags = FOLDER_PROBED;
            node.children.back().seen = true;
            // When the pass goes on into the children, the recursion itself finds out whether this
            // folder can be opened. Otherwise it is tested here.
            if (!options.recurse || firstOnly) {
                if (!lister.CanList(JoinPath(path, record.name)))
                    SetFolderInfo(added, record.attributes, record.lastWrite, true, false);
            }
        } else {
            FolderChild& entry = node.children[at];
            FolderNode& child = *entry.node;
            entry.seen = true;
            if (options.refresh) {
                // The locked state is carried over as it stands; only the recursion below, which
                // opens the folder, changes it.
                uint32_t changed = RefreshFolderNodeFromDisk(child, record.attributes, record.lastWrite,
                                                             (child.attributes & ATTR_LOCKED) != 0, shared);
                if (changed && sink && child.treeItem[0])
                    sink->RefreshItem(child);
            }
        }
        if (firstOnly)
            break;
    }
    // Comes before the recursion, which asks the sink whether each child is visible to decide if
    // items are inserted one level down.
    if (sink && insert)
        sink->InsertChildItems(node);

    if (options.recurse && !firstOnly) {
        for (size_t i = 0; i < node.children.size(); ++i) {
            if (!node.children[i].seen)
                continue;
            FolderNode& child = *node.children[i].node;
            bool childInsert = insert && (!sink || sink->Visible(child));
            Reconciled result = Reconcile(child, JoinPath(path, child.name), options, childInsert, false, sink,
                                          hooks, lister);
            if (result == Reconciled::Cancelled)
                return result;
            const bool wasLocked = (child.attributes & ATTR_LOCKED) != 0;
            if (result == Reconciled::Unlistable && !wasLocked) {
                child.attributes |= ATTR_LOCKED;
                child.image = kImageLockedFolder;
                if (sink)
                    sink->RefreshItem(child);
            } else if (result == Reconciled::Done && wasLocked) {
                // Readable again (its rights were changed): no longer shown as locked.
                child.attributes &= ~ATTR_LOCKED;
                child.image = ImageFor(false, (child.attributes & ATTR_SHARED) != 0);
                if (sink)
                    sink->RefreshItem(child);
            }
        }
    }
    // For a node known only by a probe just the first subfolder was marked as seen, so a different
    // earlier child goes here.
    RemoveUnseenChildren(node, sink);
    return Reconciled::Done;
}

} // namespace

bool ReconcileFolderNode(FolderNode& node, const std::wstring& path, const ReconcileOptions& options,
                         FolderTreeSink* sink, const FolderPassHooks& hooks, DirectoryLister& lister)
{
    // A top folder that cannot be listed also answers true and keeps its children; false is left
    // for a cancelled pass.
    return Reconcile(node, path, options, options.insert, true, sink, hooks, lister) != Reconciled::Cancelled;
}

// Writes only what differs and returns one bit for each changed part, so 0 means the item needs no
// repaint.
uint32_t RefreshFolderNode(FolderNode& node, DWORD attributes, int image, const TimeRecord& time)
{
    uint32_t changed = 0;
    if (node.attributes != attributes) {
        node.attributes = attributes;
        node.letters = MakeAttributeLetters(attributes);
        changed |= FOLDER_CHANGED_ATTRIBUTES;
    }
    if (node.image != image) {
        node.image = image;
        changed |= FOLDER_CHANGED_IMAGE;
    }
    if (!(node.time == time)) {
        node.time = time;
        changed |= FOLDER_CHANGED_TIME;
    }
    return changed;
}

uint32_t RefreshFolderNodeFromDisk(FolderNode& node, DWORD attributes, uint64_t lastWrite, bool locked, bool shared)
{
    // The disk knows nothing of ATTR_CHECKED and ATTR_ROOT, so they are taken from the node.
    // Without that, each refresh would count as a change and the idle walk would ask about the
    // node again.
    DWORD all = (attributes & kFileAttributeBits) | (locked ? ATTR_LOCKED : 0) | (shared ? ATTR_SHARED : 0) |
                (node.attributes & (ATTR_CHECKED | ATTR_ROOT));
    return RefreshFolderNode(node, all, ImageFor(locked, shared), MakeTimeRecord(lastWrite));
}

void StripLastComponent(std::wstring& path)
{
    if (!path.empty() && path.back() == L'\\')
        path.pop_back();
    size_t slash = path.find_last_of(L'\\');
    path.erase(slash == std::wstring::npos ? 0 : slash + 1);
}

void MoveIdleCursorPast(FolderIdleCursor& cursor, const FolderNode& top)
{
    // The path of `top`: one component less for each level between the current node and it.
    for (const FolderNode* at = cursor.current; at && at != &top; at = at->parent)
        StripLastComponent(cursor.path);
    for (const FolderNode* at = &top; at != cursor.start && at->parent; at = at->parent) {
        StripLastComponent(cursor.path);
        FolderNode* parent = at->parent;
        size_t next = at->index + 1;
        if (next < parent->children.size()) {
            cursor.current = parent->children[next].node.get();
            cursor.path += cursor.current->name + L"\\";
            return;
        }
    }
    cursor = FolderIdleCursor{};
}

void RemoveFolderNode(FolderNode* node, uint32_t options, FolderTreeSink* sink)
{
    if (!node)
        return;
    IdleLocks locks;
    if (options & REMOVE_CHILDREN) {
        // Each call detaches the last child, which is what ends this loop. Working from the back
        // leaves no later siblings to renumber.
        while (!node->children.empty())
            RemoveFolderNode(node->children.back().node.get(), REMOVE_DETACH | REMOVE_ITEM | REMOVE_CHILDREN, sink);
    }
    if (sink && (options & REMOVE_ITEM))
        sink->DeleteItem(*node);
    // Without REMOVE_DETACH, or for a root node, only the pointers to this node are cleared. The
    // node itself stays alive with its owner.
    if (!(options & REMOVE_DETACH) || !node->parent) {
        ForgetNode(node);
        return;
    }
    ForgetSubtree(node);
    FolderNode* parent = node->parent;
    size_t at = node->index;
    // The stored index normally gives the place at once; the search covers a stale one. A node its
    // parent does not hold is left alone.
    if (at >= parent->children.size() || parent->children[at].node.get() != node) {
        auto it = std::find_if(parent->children.begin(), parent->children.end(),
                               [node](const FolderChild& c) { return c.node.get() == node; });
        if (it == parent->children.end())
            return;
        at = static_cast<size_t>(it - parent->children.begin());
    }
    // Destroys the node with all that is still below it, so the caller's pointer is dead from here
    // on. Only the siblings behind it change their index.
    parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(at));
    for (size_t i = at; i < parent->children.size(); ++i)
        parent->children[i].node->index = i;
}

void RemoveUnseenChildren(FolderNode& parent, FolderTreeSink* sink)
{
    bool any = std::any_of(parent.children.begin(), parent.children.end(), [](const FolderChild& c) { return !c.seen; });
    if (!any)
        return;
    IdleLocks locks;
    // Front to back: a walk moved past one of them goes on to the next, which may go too.
    for (size_t i = 0; i < parent.children.size(); ++i) {
        FolderChild& child = parent.children[i];
        if (child.seen)
            continue;
        if (sink)
            sink->DeleteItem(*child.node);
        ForgetSubtree(child.node.get());
    }
    // Erased in one go after the loop, so that every index stayed right while ForgetSubtree moved
    // cursors from one sibling to the next.
    std::erase_if(parent.children, [](const FolderChild& c) { return !c.seen; });
    Renumber(parent);
}

HookList<void(const FolderNode*)>& FolderNodeRemoved()
{
    // One list for the whole program, created at the first call. ForgetNode runs it while the node
    // still exists, so a hook may compare the pointer but must not keep it.
    static HookList<void(const FolderNode*)> hooks;
    return hooks;
}

// Clears only the handles kept in the nodes; no item is deleted from the tree window. `view`
// indexes treeItem unchecked.
void ForgetTreeItems(FolderNode& root, int view)
{
    std::vector<FolderNode*> stack{&root};
    while (!stack.empty()) {
        FolderNode* node = stack.back();
        stack.pop_back();
        node->treeItem[view] = nullptr;
        for (FolderChild& child : node->children)
            stack.push_back(child.node.get());
    }
}

size_t CountFolderNodes(const FolderNode& root)
{
    // The root itself is counted, so a tree without subfolders gives 1.
    size_t count = 0;
    std::vector<const FolderNode*> stack{&root};
    while (!stack.empty()) {
        const FolderNode* node = stack.back();
        stack.pop_back();
        ++count;
        for (const FolderChild& child : node->children)
            stack.push_back(child.node.get());
    }
    return count;
}

} // namespace zrx
