/*
 * Checks the in-memory tree of folder nodes against temporary folders on disk and against given
 * listings. The usual path is to fill a root node with EnumerateFolderNode, change the disk, the
 * fake listing or the node's flags, run a second pass, and then look at children, listFlags,
 * attributes and index. FakeLister goes in as the last argument where a listing must fail or hold
 * names the disk may refuse. Some tests also plant node pointers in numbered root records to see
 * that removing a node leaves none behind; they drop the record's rootNode at the end, because the
 * records are reached by number from other tests too.
 */
#include "zrx/browse/FolderModel.h"

#include "common/LongPath.h"
#include "testkit/TestKit.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/CommandStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zrx {
namespace {

// The real file system, except for folders made to fail and folders whose listing is given.
class FakeLister : public DirectoryLister {
public:
    // Looked at before the given listings, so a folder named in both fails. Keys are compared with
    // case.
    std::set<std::wstring> failing;                             // WithoutTrailingSlash form
    // Keyed like the failing set. List and CanList answer for these folders without touching the
    // disk, so the path may be invented, and the records arrive in vector order, which lets a test
    // fix the arrival order.
    std::map<std::wstring, std::vector<FindRecord>> listings;   // given listings
    int lists = 0;

    // The foldersOnly flag reaches the real lister alone; a given listing is handed over as it
    // stands. A folder made to fail returns false before any record is passed on.
    bool List(const std::wstring& folder, bool foldersOnly, const std::function<bool(const FindRecord&)>& each) override
    {
        ++lists;
        std::wstring key = WithoutTrailingSlash(folder);
        if (failing.count(key))
            return false;
        if (auto it = listings.find(key); it != listings.end()) {
            // A callback that returns false ends the loop, but the call still returns true: being
            // told to stop is a successful listing, not a failure.
            for (const FindRecord& r : it->second)
                if (!each(r))
                    break;
            return true;
        }
        return m_real.List(folder, foldersOnly, each);
    }
    // Follows the same order of checks as List, so both give one verdict about a folder. It does
    // not add to the lists counter.
    bool CanList(const std::wstring& folder) override
    {
        if (failing.count(WithoutTrailingSlash(folder)))
            return false;
        if (listings.count(WithoutTrailingSlash(folder)))
            return true;
        return m_real.CanList(folder);
    }
    bool Examine(const std::wstring& path, FindRecord& record) override { return m_real.Examine(path, record); }

private:
    FileSystemLister m_real;
};

// CreateDirectoryW makes one level, so parents have to be made first. A failing ASSERT_TRUE
// returns from this helper only: the failure is recorded, but the calling test runs on.
void MakeFolder(const std::wstring& path) { ASSERT_TRUE(::CreateDirectoryW(LongPath(path).c_str(), nullptr)) << ::GetLastError(); }

// A set loses the order and merges equal names, so a test that looks for doubles has to check
// children.size() as well.
std::set<std::wstring> ChildNames(const FolderNode& node)
{
    std::set<std::wstring> names;
    for (const FolderChild& child : node.children)
        names.insert(child.node->name);
    return names;
}

FolderNode* Child(const FolderNode& node, const wchar_t* name) { return FindChildExact(node, name); }

FindRecord Folder(const wchar_t* name, uint64_t time = 0x01D0000000000000ull)
{
    FindRecord r;
    r.name = name;
    r.attributes = FILE_ATTRIBUTE_DIRECTORY;
    r.lastWrite = time;
    return r;
}

// The third argument separates the calls: 1 only probes the node, 2 lists it whole. With the
// fourth argument true, the children found are probed in their turn.
TEST(FolderModelTest, ListsLazilyAndProbesOneLevel)
{
    test::TempDir dir(L"lazy");
    MakeFolder(dir / L"a");
    MakeFolder(dir / L"b");
    MakeFolder(dir / L"b\\b1");
    MakeFolder(dir / L"b\\b1\\deep");
    MakeFolder(dir / L"b\\b2");
    // Must not turn up as a node; the tree holds folders only.
    ASSERT_TRUE(test::WriteFileBytes(dir / L"file.txt", "x"));

    FolderNode root;
    // A probe stops at the first subfolder.
    ASSERT_TRUE(EnumerateFolderNode(root, dir.path(), 1, false, {}));
    // Whether a or b is kept depends on the order the file system returns, so just the number is
    // checked.
    EXPECT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.listFlags, uint32_t(FOLDER_PROBED));

    ASSERT_TRUE(EnumerateFolderNode(root, dir.path(), 2, true, {}));
    EXPECT_EQ(ChildNames(root), (std::set<std::wstring>{L"a", L"b"}));  // no files
    EXPECT_EQ(root.listFlags, uint32_t(FOLDER_LISTED));
    FolderNode* a = Child(root, L"a");
    FolderNode* b = Child(root, L"b");
    ASSERT_TRUE(a && b);
    // The flag without children means looked at and found empty. Flags of 0, as on the child of b
    // below, mean that nobody has looked yet.
    EXPECT_EQ(a->listFlags, uint32_t(FOLDER_PROBED));
    EXPECT_TRUE(a->children.empty());
    EXPECT_EQ(b->listFlags, uint32_t(FOLDER_PROBED));
    // The disk has b1 and b2 here; one child is enough to know that b can be opened.
    ASSERT_EQ(b->children.size(), 1u);  // one level below, one folder
    EXPECT_EQ(b->children[0].node->listFlags, 0u);
    EXPECT_TRUE(b->children[0].node->children.empty());
    EXPECT_EQ(b->children[0].node->parent, b);
    EXPECT_EQ(a->image, kImageFolder);
    // Read as a zero-terminated string, so the array needs room for six characters and the
    // terminator.
    EXPECT_EQ(std::wstring(a->letters.data()).size(), 6u);
    EXPECT_NE(a->time.fileTime, 0u);

    // Listing again changes nothing: Listed nodes are left alone.
    ASSERT_TRUE(EnumerateFolderNode(root, dir.path(), 2, true, {}));
    // Two also shows that the child left by the first probe was not added a second time, which the
    // set of names could not reveal.
    EXPECT_EQ(root.children.size(), 2u);
    // The probe kept b1 or b2, whichever came first, so the expected path is built from the node's
    // own name.
    EXPECT_EQ(FolderNodePath(dir.path(), b->children[0].node.get()), dir / (L"b\\" + b->children[0].node->name + L"\\"));
}

// Root records and idle cursors hold plain node pointers. If a second listing built new nodes for
// known names, those pointers would dangle, so the addresses have to survive and not just the
// names.
TEST(FolderModelTest, ListingAgainReusesKnownNodesWithoutDoubles)
{
    test::TempDir dir(L"reuse");
    for (int i = 0; i < 120; ++i)
        MakeFolder(dir / (L"f" + std::to_wstring(i)));
    FolderNode root;
    ASSERT_TRUE(EnumerateFolderNode(root, dir.path(), 2, false, {}));
    ASSERT_EQ(root.children.size(), 120u);
    // Keyed by name and not by position, since the new folder may arrive anywhere among the
    // others.
    std::map<std::wstring, FolderNode*> before;
    for (auto& c : root.children)
        before[c.node->name] = c.node.get();
    MakeFolder(dir / L"new");
    // With the flag still set, the next call would leave the node alone and the new folder would
    // not be found.
    root.listFlags = 0;  // as after a cancelled listing
    ASSERT_TRUE(EnumerateFolderNode(root, dir.path(), 2, false, {}));
    ASSERT_EQ(root.children.size(), 121u);
    for (auto& c : root.children) {
        if (c.node->name != L"new") {
            EXPECT_EQ(before[c.node->name], c.node.get()) << test::Narrow(c.node->name);
        }
    }
    // Each index must equal the position in children, without gaps, also where known and new nodes
    // are mixed.
    for (size_t i = 0; i < root.children.size(); ++i)
        EXPECT_EQ(root.children[i].node->index, i);
}

// Nodes are matched by name, so a rename counts as one folder removed and another added: old is
// announced as gone, and renamed comes in as a new node.
TEST(FolderModelTest, ReconcileFollowsFoldersAddedRemovedAndRenamed)
{
    test::TempDir dir(L"reconcile");
    for (const wchar_t* name : {L"keep", L"gone", L"old", L"keep\\inner"})
        MakeFolder(dir / name);
    FolderNode root;
    ASSERT_TRUE(EnumerateFolderNode(root, dir.path(), 2, true, {}));
    FolderNode* keep = Child(root, L"keep");
    ASSERT_TRUE(keep);
    // A full listing of keep itself, not just the probe made by the line for the root. The
    // reconcile can then be expected to bring in all its subfolders, inner and second.
    ASSERT_TRUE(EnumerateFolderNode(*keep, dir / L"keep\\", 2, true, {}));

    // This record owns a different tree from the one being changed. Its pointers must be cleared
    // all the same, so the clearing cannot be limited to the root that owns the removed node.
    RootRecord& record = Root(40);
    record.rootNode = std::make_unique<FolderNode>();  // any root: only its pointers matter here
    FolderNode* gone = Child(root, L"gone");
    record.caretNode = gone;
    record.idle[0] = FolderIdleCursor{&root, gone, dir / L"gone\\"};
    std::vector<const FolderNode*> announced;
    // The lambda refers to a local vector, so it has to be taken off again by its handle before
    // the test returns.
    int hook = FolderNodeRemoved().Add([&](const FolderNode* n) { announced.push_back(n); });

    ASSERT_TRUE(::RemoveDirectoryW((dir / L"gone").c_str()));
    ASSERT_TRUE(::MoveFileW((dir / L"old").c_str(), (dir / L"renamed").c_str()));
    MakeFolder(dir / L"added");
    MakeFolder(dir / L"keep\\second");

    ASSERT_TRUE(ReconcileFolderNode(root, dir.path(), ReconcileOptions{}, nullptr, {}));
    EXPECT_EQ(ChildNames(root), (std::set<std::wstring>{L"keep", L"renamed", L"added"}));
    EXPECT_EQ(Child(root, L"keep"), keep);  // known nodes stay the same nodes
    EXPECT_EQ(ChildNames(*keep), (std::set<std::wstring>{L"inner", L"second"}));
    EXPECT_EQ(Child(root, L"added")->listFlags, uint32_t(FOLDER_PROBED));
    for (size_t i = 0; i < root.children.size(); ++i)
        EXPECT_EQ(root.children[i].node->index, i);
    // Nothing points at the removed nodes any more: the walk went on to a node that stays, or ended.
    EXPECT_EQ(record.caretNode, nullptr);
    // Where the walk lands depends on the listing order. If a child that stays comes after gone,
    // the cursor moves on to it and keeps its start; if none does, current and start are both
    // null.
    const FolderNode* walked = record.idle[0].current;
    // Compares addresses and does not follow the pointer, so a dangling cursor shows up as a
    // failed check and not as a crash.
    bool stays = std::any_of(root.children.begin(), root.children.end(),
                             [&](const FolderChild& c) { return c.node.get() == walked; });
    EXPECT_TRUE(walked ? stays && record.idle[0].start == &root : record.idle[0].start == nullptr);
    EXPECT_EQ(announced.size(), 2u);  // "gone" and "old"
    FolderNodeRemoved().Remove(hook);
    record.rootNode.reset();
}

// A node handed directly to ReconcileFolderNode is listed whole, even if it was only probed
// before. A probed child below it stays a probe with one folder. In both halves the stale child
// matches nothing in the listing and has to go.
TEST(FolderModelTest, ReconcileOfAProbedNodeKeepsOnlyItsFirstFolder)
{
    FakeLister lister;
    lister.listings[L"X:\\p"] = {Folder(L"one"), Folder(L"two"), Folder(L"three")};
    FolderNode node;
    node.listFlags = FOLDER_PROBED;
    FindRecord stale = Folder(L"stale");
    AppendFolderNode(node, stale, false, false);
    ASSERT_TRUE(ReconcileFolderNode(node, L"X:\\p\\", {}, nullptr, {}, lister));
    EXPECT_EQ(ChildNames(node), (std::set<std::wstring>{L"one", L"two", L"three"}));  // the pass's own node is listed whole
    // Below it, a child known only by a probe keeps one.
    FolderNode parent;
    parent.listFlags = FOLDER_LISTED;
    // The nodes are held by pointer in children and p is found again by name, so this reference is
    // still good after the reconcile.
    FolderNode& probed = AppendFolderNode(parent, Folder(L"p"), false, false);
    probed.listFlags = FOLDER_PROBED;
    AppendFolderNode(probed, stale, false, false);
    // The key of a drive root keeps its backslash, so it is found only if WithoutTrailingSlash
    // leaves such a path as it is. The listing given above for X:\p serves this pass too: of one,
    // two and three, the first stays.
    lister.listings[L"X:\\"] = {Folder(L"p")};
    ASSERT_TRUE(ReconcileFolderNode(parent, L"X:\\", {}, nullptr, {}, lister));
    EXPECT_EQ(ChildNames(probed), (std::set<std::wstring>{L"one"}));
}

// The listing is given because many file systems will not hold both names in one folder. An exact
// lookup tells them apart; one that ignores case returns the earlier child.
TEST(FolderModelTest, NamesDifferingOnlyInCaseAreTwoNodesAndALookupFindsTheFirst)
{
    FakeLister lister;
    lister.listings[L"X:\\case"] = {Folder(L"Alpha"), Folder(L"alpha"), Folder(L"beta")};
    FolderNode root;
    ASSERT_TRUE(EnumerateFolderNode(root, L"X:\\case\\", 2, false, {}, lister));
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_NE(Child(root, L"Alpha"), Child(root, L"alpha"));
    EXPECT_EQ(FindChildNoCase(root, L"ALPHA"), Child(root, L"Alpha"));
    // The last part is spelt exactly like the second child, and the lookup still returns the
    // first: it does not prefer an exact match.
    EXPECT_EQ(FindNodeInModel(root, L"X:\\case\\", L"x:\\CASE\\alpha"), Child(root, L"Alpha"));
    // Reconciling keeps both.
    ASSERT_TRUE(ReconcileFolderNode(root, L"X:\\case\\", {false, true, false}, nullptr, {}, lister));
    // Matching without regard to case would have folded the two into one node and left 2 children.
    EXPECT_EQ(root.children.size(), 3u);
}

TEST(FolderModelTest, NamesDifferingOnlyInCaseOnTheRealFileSystem)
{
    test::TempDir dir(L"case");
    MakeFolder(dir / L"Alpha");
    // Where case is ignored, alpha already exists as Alpha and the creation fails.
    if (!::CreateDirectoryW((dir / L"alpha").c_str(), nullptr))
        GTEST_SKIP() << "this file system does not keep names that differ only in case apart";
    FolderNode root;
    ASSERT_TRUE(EnumerateFolderNode(root, dir.path(), 2, false, {}));
    EXPECT_EQ(root.children.size(), 2u);
}

TEST(FolderModelTest, AFolderThatCannotBeListedIsLockedAndHidden)
{
    test::TempDir dir(L"locked");
    MakeFolder(dir / L"open");
    MakeFolder(dir / L"shut");
    // Gives shut something to find, so the empty children list below comes from the refusal and
    // not from an empty folder.
    MakeFolder(dir / L"shut\\inside");
    FakeLister lister;
    // The folder stays readable on disk and only the lister refuses it, so no access rights have
    // to be changed.
    lister.failing.insert(dir / L"shut");

    FolderNode root;
    ASSERT_TRUE(EnumerateFolderNode(root, dir.path(), 2, true, {}, lister));
    FolderNode* shut = Child(root, L"shut");
    ASSERT_TRUE(shut);
    EXPECT_TRUE(shut->attributes & ATTR_LOCKED);
    EXPECT_EQ(shut->image, kImageLockedFolder);
    EXPECT_TRUE(shut->children.empty());
    EXPECT_FALSE(Child(root, L"open")->attributes & ATTR_LOCKED);
    // The two masks differ in 0x20000000 alone, so that bit decides whether a locked folder is
    // shown.
    EXPECT_FALSE(FolderVisible(shut->attributes, 0x6));
    EXPECT_TRUE(FolderVisible(shut->attributes, 0x20000006));

    // Without probing, the look at each folder finds it too.
    FolderNode plain;
    ASSERT_TRUE(EnumerateFolderNode(plain, dir.path(), 2, false, {}, lister));
    EXPECT_TRUE(Child(plain, L"shut")->attributes & ATTR_LOCKED);

    // A node whose own listing cannot start is taken as listed, with the failure noted.
    FolderNode self;
    // The result is still true. A listing that cannot start is an outcome noted in the flags,
    // while a cancelled pass returns false.
    ASSERT_TRUE(EnumerateFolderNode(self, dir / L"shut\\", 2, true, {}, lister));
    EXPECT_EQ(self.listFlags, uint32_t(FOLDER_PROBED | FOLDER_LIST_FAILED));

    // A reconcile that cannot list a known folder locks it.
    lister.failing.insert(dir / L"open");
    ASSERT_TRUE(ReconcileFolderNode(root, dir.path(), {}, nullptr, {}, lister));
    EXPECT_TRUE(Child(root, L"open")->attributes & ATTR_LOCKED);
    EXPECT_EQ(Child(root, L"open")->image, kImageLockedFolder);
}

TEST(FolderModelTest, DeepFoldersAreListedThroughTheLongPathForm)
{
    test::TempDir dir(L"deep");
    std::wstring path = dir.path();
    // A round adds up to 31 characters, a backslash and 30 letters, so the loop ends between 320
    // and 350, beyond the MAX_PATH of 260. Each single name stays far below the usual limit of
    // 255.
    while (path.size() < 320) {
        path = JoinPath(path, std::wstring(30, L'd'));
        MakeFolder(path);
    }
    MakeFolder(JoinPath(path, L"x"));
    MakeFolder(JoinPath(path, L"y"));
    FolderNode node;
    ASSERT_TRUE(EnumerateFolderNode(node, WithTrailingSlash(path), 2, true, {}));
    EXPECT_EQ(ChildNames(node), (std::set<std::wstring>{L"x", L"y"}));
    // The call above would return true even if the listing could not start, so the flag has to be
    // checked too.
    EXPECT_FALSE(node.listFlags & FOLDER_LIST_FAILED);
    // Neither gone nor more exists, so the search climbs two steps to x.
    EXPECT_EQ(NearestExistingFolder(JoinPath(path, L"x\\gone\\more"), dir.path()), JoinPath(path, L"x"));
}

TEST(FolderModelTest, NearestExistingAncestorOfAVanishedFolder)
{
    test::TempDir dir(L"nearest");
    MakeFolder(dir / L"a");
    MakeFolder(dir / L"a\\b");
    const std::wstring root = dir.path();
    // A folder that exists is its own answer, given without the trailing backslash.
    EXPECT_EQ(NearestExistingFolder(dir / L"a\\b\\", root), dir / L"a\\b");
    EXPECT_EQ(NearestExistingFolder(dir / L"a\\b\\c\\d", root), dir / L"a\\b");
    ASSERT_TRUE(::RemoveDirectoryW((dir / L"a\\b").c_str()));
    EXPECT_EQ(NearestExistingFolder(dir / L"a\\b\\", root), dir / L"a");
    // Nothing below the root exists on this path, so the search ends at the root itself.
    EXPECT_EQ(NearestExistingFolder(dir / L"zz\\yy", root), WithoutTrailingSlash(root));
}

TEST(FolderModelTest, AListingStopsWhenCancelledAndIsListedAgainLater)
{
    test::TempDir dir(L"cancel");
    for (int i = 0; i < 20; ++i)
        MakeFolder(dir / (L"c" + std::to_wstring(i)));
    FolderNode root;
    int seen = 0;
    FolderPassHooks hooks;
    // False for the first five questions and true from the sixth, so the pass stops partway
    // through the 20 folders.
    hooks.cancelled = [&] { return ++seen > 5; };
    EXPECT_FALSE(EnumerateFolderNode(root, dir.path(), 2, true, hooks));
    // A node marked as listed would be left alone by the next call and keep only part of its
    // children.
    EXPECT_FALSE(root.listFlags & FOLDER_LISTED);
    EXPECT_TRUE(EnumerateFolderNode(root, dir.path(), 2, true, {}));
    // Exactly 20: the nodes left by the stopped pass are used again and not doubled.
    EXPECT_EQ(root.children.size(), 20u);
    EXPECT_TRUE(root.listFlags & FOLDER_LISTED);
}

// The index stands for the arrival order. AppendFolderNode is not involved here, so the caller has
// to number the nodes.
FolderNode Named(const wchar_t* name, size_t index, uint64_t time = 0)
{
    FolderNode n;
    n.name = name;
    n.index = index;
    n.time.fileTime = time;
    return n;
}

// Sorts pointers and leaves the vector of nodes as it was, so each case starts from the same
// arrangement.
std::vector<std::wstring> Ordered(std::vector<FolderNode>& nodes, const FolderOrder& order)
{
    std::vector<FolderNode*> pointers;
    for (auto& n : nodes)
        pointers.push_back(&n);
    SortFolderNodes(pointers, order);
    std::vector<std::wstring> names;
    for (auto* p : pointers)
        names.push_back(p->name);
    return names;
}

TEST(FolderModelTest, TreeOrders)
{
    using V = std::vector<std::wstring>;
    std::vector<FolderNode> nodes;
    // By date ascending these become 50, 100, 100, 200, 300. The two at 100 are img2 and Img3,
    // which the name then puts in that order.
    nodes.push_back(Named(L"img10", 0, 300));
    nodes.push_back(Named(L"img2", 1, 100));
    nodes.push_back(Named(L"Img3", 2, 100));
    // The digit runs here and in the next name do not fit a 64-bit integer, yet natural order must
    // still put the smaller number first.
    nodes.push_back(Named(L"img100000000000000000000", 3, 200));
    nodes.push_back(Named(L"img99999999999999999999", 4, 50));
    // The low digit of mode gives the direction, 1 up and 2 down; the high digit gives the key,
    // 0x10 for the name and 0x40 for the date. Without natural, digits compare as plain
    // characters, so img10 comes before img2.
    const struct {
        uint32_t mode;
        bool natural;
        V expected;
    } cases[] = {
        {0x11, true, {L"img2", L"Img3", L"img10", L"img99999999999999999999", L"img100000000000000000000"}},
        {0x12, true, {L"img100000000000000000000", L"img99999999999999999999", L"img10", L"Img3", L"img2"}},
        {0x11, false, {L"img10", L"img100000000000000000000", L"img2", L"Img3", L"img99999999999999999999"}},
        // Date: equal times fall back to the name.
        {0x41, true, {L"img99999999999999999999", L"img2", L"Img3", L"img100000000000000000000", L"img10"}},
        // No key: the order the file system returned, or its reverse.
        {0x01, true, {L"img10", L"img2", L"Img3", L"img100000000000000000000", L"img99999999999999999999"}},
        {0x02, true, {L"img99999999999999999999", L"img100000000000000000000", L"Img3", L"img2", L"img10"}},
        // No direction: arrival order.
        {0x10, true, {L"img10", L"img2", L"Img3", L"img100000000000000000000", L"img99999999999999999999"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ordered(nodes, {c.mode, c.natural}), c.expected) << std::hex << c.mode;

    // Equal nodes keep their arrival order in either direction.
    FolderNode first = Named(L"same", 0), second = Named(L"SAME", 1);
    // The answer is about the second argument: true means it belongs ahead of the first.
    // Ascending, b against a gives true because a has to move ahead; descending, a against b does.
    // Equal names give false both ways, so neither is moved.
    EXPECT_FALSE(GoesBefore(first, second, {0x11, true}));
    EXPECT_FALSE(GoesBefore(first, second, {0x12, true}));
    EXPECT_TRUE(GoesBefore(Named(L"b", 0), Named(L"a", 1), {0x11, true}));
    EXPECT_TRUE(GoesBefore(Named(L"a", 0), Named(L"b", 1), {0x12, true}));
    EXPECT_FALSE(GoesBefore(Named(L"b", 0), Named(L"a", 1), {0x10, true}));

    // The tree keeps to name ascending when `foldernosort` is set.
    EXPECT_EQ(TreeOrder(0x42, true, true).mode, 0x11u);
    // With the setting off, date descending passes through unchanged; with it on, the same 0x42
    // became 0x11.
    EXPECT_EQ(TreeOrder(0x42, false, true).mode, 0x42u);
}

TEST(FolderModelTest, RemovingANodeFreesItsSubtreeAndRenumbers)
{
    FolderNode root;
    for (const wchar_t* name : {L"a", L"b", L"c"})
        AppendFolderNode(root, Folder(name), false, false);
    FolderNode* b = Child(root, L"b");
    AppendFolderNode(*b, Folder(L"b1"), false, false);
    // Freed together with b, so after the removal the address is only compared, not followed.
    const FolderNode* b1 = b->children[0].node.get();
    RootRecord& record = Root(41);
    record.rootNode = std::make_unique<FolderNode>();
    // This walk starts at b, so it lies wholly inside the removed subtree. It has nowhere to go on
    // to and must end.
    record.idle[1] = FolderIdleCursor{b, const_cast<FolderNode*>(b1), L"X:\\b\\b1\\"};
    // A set leaves open whether the parent or the child is announced first.
    std::set<const FolderNode*> announced;
    int hook = FolderNodeRemoved().Add([&](const FolderNode* n) { announced.insert(n); });
    RemoveFolderNode(b, REMOVE_DETACH | REMOVE_ITEM | REMOVE_CHILDREN);
    EXPECT_EQ(ChildNames(root), (std::set<std::wstring>{L"a", L"c"}));
    // c moves up from index 2 to close the gap.
    EXPECT_EQ(Child(root, L"c")->index, 1u);
    EXPECT_EQ(record.idle[1].current, nullptr);
    EXPECT_EQ(announced, (std::set<const FolderNode*>{b, b1}));
    FolderNodeRemoved().Remove(hook);
    record.rootNode.reset();
}

TEST(FolderModelTest, AWalkStandingInARemovedSubtreeGoesOnAfterIt)
{
    // root: a, b (b1, b2), c, d, e; the walk of the whole root stands in b's subtree.
    FolderNode root;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"})
        AppendFolderNode(root, Folder(name), false, false);
    FolderNode* b = Child(root, L"b");
    for (const wchar_t* name : {L"b1", L"b2"})
        AppendFolderNode(*b, Folder(name), false, false);
    RootRecord& record = Root(41);
    record.rootNode = std::make_unique<FolderNode>();
    FolderIdleCursor& walk = record.idle[0];
    walk = FolderIdleCursor{&root, b->children[0].node.get(), L"X:\\b\\b1\\"};
    // The next sibling b2 goes too, and a lies behind the walk, so the next node is c. The path
    // has to move along with the pointer.
    RemoveFolderNode(b, REMOVE_DETACH | REMOVE_ITEM | REMOVE_CHILDREN);
    EXPECT_EQ(walk.current, Child(root, L"c"));
    EXPECT_EQ(walk.path, L"X:\\c\\");
    EXPECT_EQ(walk.start, &root);

    // Children that vanished from the disk, side by side: the walk goes past all of them.
    for (FolderChild& child : root.children)
        child.seen = child.node->name != L"c" && child.node->name != L"d";
    // Both c and its neighbour d are marked as unseen. Stepping just one sibling on would put the
    // walk on d, which the same call frees.
    walk.current = Child(root, L"c");
    walk.path = L"X:\\c\\";
    RemoveUnseenChildren(root, nullptr);
    EXPECT_EQ(walk.current, Child(root, L"e"));
    EXPECT_EQ(walk.path, L"X:\\e\\");

    // Past the last node the walk ends.
    for (FolderChild& child : root.children)
        child.seen = child.node->name != L"e";
    // Nodes before e remain, but the walk does not wrap round to them.
    RemoveUnseenChildren(root, nullptr);
    EXPECT_EQ(walk.current, nullptr);
    EXPECT_EQ(walk.start, nullptr);
    // The tree is a local of this test, while the record is fetched by number and is used by the
    // test above as well.
    record.rootNode.reset();
    record.idle[0] = FolderIdleCursor{};
}

} // namespace
} // namespace zrx
