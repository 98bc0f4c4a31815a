/*
 * Exercises renaming, folder creation and the attribute walk, mostly against real entries in a
 * temporary folder and once against a chain of folders that exists only in memory. SetFiles
 * decides which FileSystem the code under test calls, so a substitute is installed before the
 * first call and null is handed back at the end. The fixture's substitute forwards to the real
 * calls while noting each attribute write, which lets a test check the order of the work as well
 * as its result on disk.
 */
#include "zrx/fileops/RenameSteps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/LongPath.h"
#include "testkit/Links.h"
#include "support/OnDisk.h"
#include "testkit/TestKit.h"
#include "zrx/fileops/AttributeWalk.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx {
namespace {

using test::TempDir;

bool Write(const std::wstring& path, const std::string& bytes) { return test::WriteOnDisk(path, bytes); }
DWORD Attributes(const std::wstring& path) { return test::AttributesOnDisk(path); }
bool MakeFolder(const std::wstring& path) { return test::MakeFolderOnDisk(path); }

std::set<std::wstring> Names(const std::wstring& folder) { return test::NamesOnDisk(folder); }

// The real calls, with the attribute writes recorded in order and renames failing on demand.
class RecordingFiles : public RealFileSystem {
public:
    // Filled before the real call is made, so a write that fails is listed too. The index of a
    // path is its place in the order of the walk.
    std::vector<std::wstring> attributeWrites;
    // Zero lets renames through to the disk. Any other value is returned as the error of each
    // rename, and the disk is left alone.
    DWORD renameError = 0;
    DWORD SetAttributes(const std::wstring& path, DWORD attributes) override
    {
        attributeWrites.push_back(path);
        return RealFileSystem::SetAttributes(path, attributes);
    }
    DWORD Rename(const std::wstring& source, const std::wstring& target, bool replace) override
    {
        return renameError ? renameError : RealFileSystem::Rename(source, target, replace);
    }
};

// Keeps its own pointer of the derived type, so a test can set renameError or read attributeWrites
// while the code under test uses the same object.
class RenameStepsTest : public ::testing::Test {
protected:
    void SetUp() override { SetFiles(m_files); }
    void TearDown() override { SetFiles(nullptr); }
    std::shared_ptr<RecordingFiles> m_files = std::make_shared<RecordingFiles>();
    TempDir m_dir{L"rename"};
};

TEST_F(RenameStepsTest, ALetterCaseChangeRenamesAndTheSameNameIsRefused)
{
    std::wstring dir = m_dir.path();
    ASSERT_TRUE(Write(dir + L"readme.txt", "r"));
    RenameResult same = RenameInFolder(dir, L"readme.txt", L"readme.txt");
    EXPECT_EQ(same.outcome, NameOutcome::Exists);

    // Windows finds names without regard to case, so the new name already leads to an entry here:
    // the one being renamed. That must not count as taken, while the identical spelling above
    // does.
    RenameResult upper = RenameInFolder(dir, L"readme.txt", L"README.TXT");
    EXPECT_EQ(upper.outcome, NameOutcome::Done);
    EXPECT_EQ(Names(dir), std::set<std::wstring>{L"README.TXT"});  // the listing shows the new spelling
    EXPECT_EQ(test::ReadFileBytes(dir + L"README.TXT"), "r");
}

TEST_F(RenameStepsTest, AnotherEntrysNameIsRefusedAndBothStay)
{
    std::wstring dir = m_dir.path();
    ASSERT_TRUE(Write(dir + L"a.txt", "a"));
    ASSERT_TRUE(Write(dir + L"b.txt", "b"));
    ASSERT_TRUE(MakeFolder(dir + L"sub"));
    EXPECT_EQ(RenameInFolder(dir, L"a.txt", L"b.txt").outcome, NameOutcome::Exists);
    EXPECT_EQ(RenameInFolder(dir, L"a.txt", L"B.TXT").outcome, NameOutcome::Exists);  // another entry's, any case
    // A folder can't take a file's name either; the kind of the entry makes no difference.
    EXPECT_EQ(RenameInFolder(dir, L"sub", L"a.txt").outcome, NameOutcome::Exists);
    EXPECT_EQ(test::ReadFileBytes(dir + L"a.txt"), "a");
    EXPECT_EQ(test::ReadFileBytes(dir + L"b.txt"), "b");

    // The name c.txt is valid and free, so the refusal can only come from the rename call itself.
    // It has to surface as Failed, with the folder listing unchanged.
    m_files->renameError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(RenameInFolder(dir, L"a.txt", L"c.txt").outcome, NameOutcome::Failed);
    EXPECT_EQ(Names(dir), (std::set<std::wstring>{L"a.txt", L"b.txt", L"sub"}));
}

TEST_F(RenameStepsTest, ARenameNeverMovesTheEntry)
{
    std::wstring dir = m_dir.path();
    ASSERT_TRUE(MakeFolder(dir + L"sub"));
    ASSERT_TRUE(Write(dir + L"sub\\f.txt", "f"));
    // Covers paths upwards, downwards, to a drive and to a root, then a reserved device name, a
    // wildcard, and a name of which nothing is left once trailing blanks and dots go.
    for (const wchar_t* name : {L"..\\f.txt", L"..\\..\\f.txt", L"x\\f.txt", L"C:\\f.txt", L"/f.txt", L"..", L"NUL",
                                L"f?.txt", L" . "})
        EXPECT_EQ(RenameInFolder(dir + L"sub\\", L"f.txt", name).outcome, NameOutcome::Invalid)
            << test::Narrow(name);
    // Both levels are listed because a name such as ..\f.txt, if let through, would put the file
    // in the parent folder.
    EXPECT_EQ(Names(dir), (std::set<std::wstring>{L"sub"}));
    EXPECT_EQ(Names(dir + L"sub\\"), (std::set<std::wstring>{L"f.txt"}));

    // Trailing blanks and dots go, so the name made is the name shown.
    RenameResult trimmed = RenameInFolder(dir + L"sub\\", L"f.txt", L"g.txt. ");
    EXPECT_EQ(trimmed.outcome, NameOutcome::Done);
    // The result carries the name really used, not the one asked for: "g.txt. " loses the blank,
    // then the dot.
    EXPECT_EQ(trimmed.name, L"g.txt");
    EXPECT_EQ(Names(dir + L"sub\\"), (std::set<std::wstring>{L"g.txt"}));
}

TEST_F(RenameStepsTest, RenameAndNewFolderWorkBeyondThePlainPathLimit)
{
    std::wstring deep = m_dir.path();
    // Each pass adds 41 characters, so the path ends between 300 and 340 long, past the plain
    // limit of 260, while each single name stays well within what a file system takes. Folders are
    // made level by level since each needs its parent.
    while (deep.size() < 300) {
        deep += std::wstring(40, L'd') + L"\\";
        ASSERT_TRUE(MakeFolder(deep));
    }
    ASSERT_TRUE(Write(deep + L"old.txt", "x"));
    EXPECT_EQ(RenameInFolder(deep, L"old.txt", L"new.txt").outcome, NameOutcome::Done);
    EXPECT_EQ(CreateNamedFolder(deep, L"made").outcome, NameOutcome::Done);
    EXPECT_EQ(Names(deep), (std::set<std::wstring>{L"new.txt", L"made"}));
}

TEST_F(RenameStepsTest, NewFolderRefusesBadAndTakenNames)
{
    std::wstring dir = m_dir.path();
    ASSERT_TRUE(Write(dir + L"file", "f"));
    EXPECT_EQ(CreateNamedFolder(dir, L"a:b").outcome, NameOutcome::Invalid);
    EXPECT_EQ(CreateNamedFolder(dir, L"why?").outcome, NameOutcome::Invalid);
    // Device names are reserved in lower case as well.
    EXPECT_EQ(CreateNamedFolder(dir, L"com3").outcome, NameOutcome::Invalid);
    // Taken by a file, in another letter case: a new folder is refused all the same.
    EXPECT_EQ(CreateNamedFolder(dir, L"FILE").outcome, NameOutcome::Exists);
    RenameResult made = CreateNamedFolder(dir, L"\u00e9t\u00e9 ..");
    EXPECT_EQ(made.outcome, NameOutcome::Done);
    EXPECT_EQ(made.name, L"\u00e9t\u00e9");
    EXPECT_EQ(Names(dir), (std::set<std::wstring>{L"file", L"\u00e9t\u00e9"}));
    EXPECT_NE(Attributes(dir + L"\u00e9t\u00e9") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(RenameStepsTest, ChildFoldersGetTheBitsContentsFirstAndLinksAreNotEntered)
{
    std::wstring dir = m_dir.path();
    ASSERT_TRUE(MakeFolder(dir + L"top"));
    ASSERT_TRUE(MakeFolder(dir + L"top\\inner"));
    ASSERT_TRUE(Write(dir + L"top\\inner\\deep.txt", "d"));
    ASSERT_TRUE(Write(dir + L"top\\f.txt", "f"));
    ASSERT_TRUE(Write(dir + L"loose.txt", "l"));
    ASSERT_TRUE(MakeFolder(dir + L"target"));
    ASSERT_TRUE(Write(dir + L"target\\kept.txt", "k"));
    test::Links links;
    // Making a link can fail on some systems. The counts below allow for both cases, so the rest
    // of the test still runs.
    bool linked = links.Make(dir + L"top\\link", dir + L"target", true);

    NameList names{{L"top", true}, {L"loose.txt", false}};
    AttributeCounts counts = CountAttributeNames(dir, names);
    EXPECT_EQ(counts.top.folders, 1);
    EXPECT_EQ(counts.top.files, 1);
    EXPECT_EQ(counts.below.folders, linked ? 3 : 2);  // top, inner and the link itself
    // These are deep.txt, f.txt and loose.txt. A count of 4 would mean kept.txt had been reached
    // through the link.
    EXPECT_EQ(counts.below.files, 3);

    AttributeRequest request{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, std::nullopt, true};
    std::vector<long long> steps;
    AttributeWalkView view;
    view.stepped = [&](long long position) { steps.push_back(position); };
    long long position = 0;
    EXPECT_FALSE(ApplyAttributes(dir, names, request, view, position).has_value());
    // The walk and the count must agree on what an entry is: 3 + 3 = 6 with the link, 2 + 3 = 5
    // without it.
    EXPECT_EQ(position, counts.below.folders + counts.below.files);
    // One call for each entry, neither skipped nor doubled.
    EXPECT_EQ(steps.size(), size_t(position));

    for (const wchar_t* path : {L"top\\inner\\deep.txt", L"top\\f.txt", L"loose.txt"})
        EXPECT_EQ(Attributes(dir + path) & kAttributeMask, DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE))
            << test::Narrow(path);
    // Wine keeps no archive bit on a folder; the hidden bit shows the folder was reached.
    for (const wchar_t* path : {L"top", L"top\\inner"})
        EXPECT_NE(Attributes(dir + path) & FILE_ATTRIBUTE_HIDDEN, 0u) << test::Narrow(path);
    // The top folder after its contents.
    auto at = [&](const std::wstring& path) {
        // Gives the first write to exactly this path, so the walk must build its paths in the same
        // spelling.
        for (size_t i = 0; i < m_files->attributeWrites.size(); ++i)
            if (m_files->attributeWrites[i] == dir + path)
                return int(i);
        // Stands for never written. An order check such as "top after inner" would pass with -1 on
        // its right side, so the attribute checks above are what prove that the inner entries were
        // reached.
        return -1;
    };
    EXPECT_GT(at(L"top"), at(L"top\\inner"));
    EXPECT_GT(at(L"top\\inner"), at(L"top\\inner\\deep.txt"));
    EXPECT_GE(at(L"top\\f.txt"), 0);
    // Comes last on purpose: GTEST_SKIP leaves the test, and the two checks after it say something
    // only when the link exists.
    if (!linked)
        GTEST_SKIP() << "no folder link can be made here; the rest ran";
    for (const std::wstring& written : m_files->attributeWrites)
        EXPECT_EQ(written.find(L"kept.txt"), std::wstring::npos) << "the walk went through the link";
    // Looks at the disk itself, apart from the recorded writes.
    EXPECT_EQ(Attributes(dir + L"target\\kept.txt") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(RenameStepsTest, AnUnreadableEntryStopsTheWalkAndKeepsWhatIsDone)
{
    std::wstring dir = m_dir.path();
    ASSERT_TRUE(Write(dir + L"a.txt", "a"));
    ASSERT_TRUE(Write(dir + L"c.txt", "c"));
    // The missing entry sits in the middle: the one before it shows that finished work stays, the
    // one after it that the walk stopped.
    NameList names{{L"a.txt", false}, {L"gone.txt", false}, {L"c.txt", false}};
    AttributeRequest request{FILE_ATTRIBUTE_READONLY, std::nullopt, false};
    long long position = 0;
    std::optional<AttributeFailure> failure = ApplyAttributes(dir, names, request, {}, position);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->path, dir + L"gone.txt");
    EXPECT_NE(failure->error, 0u);
    EXPECT_NE(Attributes(dir + L"a.txt") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(Attributes(dir + L"c.txt") & FILE_ATTRIBUTE_READONLY, 0u);
    ::SetFileAttributesW((dir + L"a.txt").c_str(), FILE_ATTRIBUTE_NORMAL);

    // Abort before the second entry.
    int asked = 0;
    AttributeWalkView view;
    // The first question gives 1 > 1, false, and a.txt is handled; the second gives 2 > 1, true,
    // and the walk ends before c.txt.
    view.aborted = [&] { return ++asked > 1; };
    position = 0;
    // Being aborted is not a failure, so nothing is returned; position alone tells how far the
    // walk came.
    EXPECT_FALSE(ApplyAttributes(dir, {{L"a.txt", false}, {L"c.txt", false}}, request, view, position).has_value());
    EXPECT_EQ(position, 1);
    EXPECT_EQ(Attributes(dir + L"c.txt") & FILE_ATTRIBUTE_READONLY, 0u);
    ::SetFileAttributesW((dir + L"a.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// One chain of folders "d" as deep as a path can go, below "R:\": made up as it is asked for.
class ChainFiles : public FileSystem {
public:
    static constexpr size_t kDepth = 16000;  // about 32,000 characters of path
    size_t attributeWrites = 0;
    // Set by the first write only. It equals kDepth just when the walk begins at the bottom.
    size_t deepestWritten = 0;

    // "R:\\d\\d" and "R:\\d\\d\\" are both 2 deep.
    static size_t Depth(const std::wstring& path) { return path.size() < 4 ? 0 : (path.size() - 2) / 2; }
    bool Examine(const std::wstring& path, FindRecord& record) override
    {
        record = FindRecord{};
        record.name = L"d";
        record.attributes = FILE_ATTRIBUTE_DIRECTORY;
        // Depth divides whole numbers, so a trailing backslash changes nothing: lengths 6 and 7
        // give 4 / 2 and 5 / 2, both 2.
        return Depth(path) <= kDepth;
    }
    bool List(const std::wstring& folder, const std::function<bool(const FindRecord&)>& each) override
    {
        // The bottom folder is empty, which is a successful listing and not an error.
        if (Depth(folder) >= kDepth)
            return true;
        FindRecord record;
        record.name = L"d";
        record.attributes = FILE_ATTRIBUTE_DIRECTORY;
        each(record);
        return true;
    }
    DWORD SetAttributes(const std::wstring& path, DWORD) override
    {
        if (attributeWrites++ == 0)
            deepestWritten = Depth(path);
        return 0;
    }
    // From here to RemoveFolder each call reports failure, so the walk has to manage without file
    // identities or final paths.
    bool Identity(const std::wstring&, FileIdentity&) override { return false; }
    bool FinalPath(const std::wstring&, std::wstring&) override { return false; }
    DWORD CopyFile(const std::wstring&, const std::wstring&, bool, const CopyProgress*, std::atomic<LONG>*) override
    {
        return ERROR_ACCESS_DENIED;
    }
    DWORD Rename(const std::wstring&, const std::wstring&, bool) override { return ERROR_ACCESS_DENIED; }
    DWORD DeleteFile(const std::wstring&) override { return ERROR_ACCESS_DENIED; }
    DWORD CreateFolder(const std::wstring&) override { return ERROR_ACCESS_DENIED; }
    DWORD RemoveFolder(const std::wstring&) override { return ERROR_ACCESS_DENIED; }
    DWORD SetLastWrite(const std::wstring&, uint64_t) override { return 0; }
};

// The deepest tree a path can hold: more levels than a thread's stack could take one call each.
TEST(AttributeWalkTest, TheDeepestTreeIsWalkedWithoutRecursion)
{
    auto files = std::make_shared<ChainFiles>();
    SetFiles(files);
    AttributeRequest request{FILE_ATTRIBUTE_HIDDEN, std::nullopt, true};
    long long position = 0;
    EXPECT_FALSE(ApplyAttributes(L"R:\\", {{L"d", true}}, request, {}, position).has_value());
    // Done before the checks, so the made-up files don't stay installed for later tests.
    SetFiles(nullptr);
    EXPECT_EQ(position, static_cast<long long>(ChainFiles::kDepth));
    EXPECT_EQ(files->attributeWrites, ChainFiles::kDepth);
    EXPECT_EQ(files->deepestWritten, ChainFiles::kDepth);  // the deepest first: a folder after its contents
}

TEST(AttributeWalkTest, ButtonsAndLocalTime)
{
    EXPECT_EQ(AttributeBitOfButton(10611), DWORD(FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(AttributeBitOfButton(10612), DWORD(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(AttributeBitOfButton(10613), DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(AttributeBitOfButton(10614), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // A number without an attribute gives no bit.
    EXPECT_EQ(AttributeBitOfButton(10615), 0u);
    // The third field is the day of the week. It is left at 0 and not compared afterwards.
    SYSTEMTIME local{2024, 7, 0, 15, 13, 45, 30, 0};
    std::optional<uint64_t> time = LocalToFileTime(local);
    ASSERT_TRUE(time.has_value());
    // Only the round trip is compared, so no expected value depends on the time zone of the
    // machine.
    SYSTEMTIME back = FileTimeToLocal(*time);
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 7);
    EXPECT_EQ(back.wDay, 15);
    EXPECT_EQ(back.wHour, 13);
    EXPECT_EQ(back.wMinute, 45);
    EXPECT_EQ(back.wSecond, 30);
    // 31 February must be refused, not carried over into March.
    SYSTEMTIME impossible{2024, 2, 0, 31, 0, 0, 0, 0};
    EXPECT_FALSE(LocalToFileTime(impossible).has_value());
}

} // namespace
} // namespace zrx
