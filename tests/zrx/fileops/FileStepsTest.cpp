/*
 * Runs the copy, move, delete, folder and attribute steps on real temporary folders and compares
 * what is on the disk afterwards. The steps reach the disk through the object given to SetFiles;
 * the fixture installs a FaultyFiles there, which passes calls on to the real file system but can
 * first fail them or change the disk. A test sets the faults, runs a step, then checks the result
 * together with the bytes, attributes and names left behind. Settings of the FaultyFiles last for
 * a whole test, so a row of a table has to set again what an earlier row changed.
 */
#include "zrx/fileops/FileSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "testkit/Links.h"
#include "support/OnDisk.h"
#include "testkit/TestKit.h"

namespace zrx {
namespace {

using test::TempDir;

// Disk helpers in long-path form, so that deep paths and "a." or "b " stay themselves.
bool Write(const std::wstring& path, const std::string& bytes) { return test::WriteOnDisk(path, bytes); }
std::string Read(const std::wstring& path) { return test::ReadFileBytes(LongPath(path)); }
DWORD Attributes(const std::wstring& path) { return test::AttributesOnDisk(path); }
bool Exists(const std::wstring& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }
bool SetAttributesOf(const std::wstring& path, DWORD attributes)
{
    // A folder path may come with its closing backslash; it is cut off so that the call gets the
    // name of the entry itself.
    return ::SetFileAttributesW(LongPath(WithoutTrailingSlash(path)).c_str(), attributes);
}
bool MakeFolder(const std::wstring& path) { return test::MakeFolderOnDisk(path); }

std::set<std::wstring> Names(const std::wstring& folder) { return test::NamesOnDisk(folder); }

// Makes text in which a lost or swapped 4 KB chunk shows. Letters repeat after 26 bytes, but each
// chunk starts 21 letters further round the alphabet: byte 0 is 'a', byte 4096 is 'v', byte 8192
// is 'q'. The first 26 chunks therefore start with different letters, more than the largest size
// used here needs.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 4096) % 26);
    return bytes;
}

// The bits that get in the way of a plain overwrite: Windows refuses CREATE_ALWAYS on a read-only
// file, and on a hidden or system one if the call does not name those bits too. Also the mask for
// comparing attributes, which leaves out the archive bit.
constexpr DWORD kProtect = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Tells `fault` which call is about to run. Calls that FaultyFiles does not override, such as
// CreateFolder, Examine and Identity, have no value here and cannot be made to fail.
enum class Call { Copy, Rename, Delete, RemoveFolder, SetAttributes, SetLastWrite };

// The real file system with faults on demand. `fault` runs before every changing call and answers
// an error to fail it (0 lets the call through); it may change the disk first, as another program
// would. With `chunked`, this class copies by itself in 4 KB chunks with progress and the cancel
// flag (Wine's copy routine has neither) and can fail once `failAfter` bytes are written; an
// interrupted copy removes its partial file through its own handle, as Windows does.
class FaultyFiles : public RealFileSystem {
public:
    // Gets the paths as the step passed them, so tests can compare them with their own strings.
    // The second path is empty for calls that take one path.
    std::function<DWORD(Call, const std::wstring&, const std::wstring&)> fault;
    bool chunked = false;
    // Counted in bytes and read by the chunked copy alone; the default is never reached.
    uint64_t failAfter = UINT64_MAX;
    DWORD failError = ERROR_DISK_FULL;
    // Counts attempts, not successes: a call that `fault` refuses has already been counted.
    int attributeWrites = 0;
    int timeWrites = 0;

    DWORD CopyFile(const std::wstring& source, const std::wstring& target, bool failIfExists,
                   const CopyProgress* progress, std::atomic<LONG>* cancel) override
    {
        // Asked before either file is opened, so a failure here leaves no trace of a target, while
        // a file that `fault` creates at the target path is met by the copy below.
        if (DWORD error = Fault(Call::Copy, source, target))
            return error;
        if (!chunked)
            return RealFileSystem::CopyFile(source, target, failIfExists, progress, cancel);
        UniqueFile in(::CreateFileW(LongPath(source).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    0, nullptr));
        if (!in)
            return ::GetLastError();
        LARGE_INTEGER size;
        ::GetFileSizeEx(in.get(), &size);
        // DELETE access is what lets removeMade dispose of the file through this handle.
        // CREATE_NEW makes an existing target an error instead of emptying it, and share mode 0
        // keeps others from opening the half-written file.
        UniqueFile out(::CreateFileW(LongPath(target).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                     failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr));
        // Marks the new file for deletion, which happens when `out` closes on return. Handing the
        // error back lets the callers below clean up and return in one statement.
        auto removeMade = [&](DWORD error) {
            FILE_DISPOSITION_INFO dispose{TRUE};
            ::SetFileInformationByHandle(out.get(), FileDispositionInfo, &dispose, sizeof dispose);
            return error;
        };
        if (!out)
            return ::GetLastError();
        char buffer[4096];
        DWORD got = 0, put = 0;
        uint64_t copied = 0;
        // An empty source gives no bytes on the first read, so the copy returns 0 without a call
        // to progress or a look at the cancel flag.
        while (::ReadFile(in.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
            ::WriteFile(out.get(), buffer, got, &put, nullptr);
            copied += got;
            if (progress && *progress)
                (*progress)(copied, uint64_t(size.QuadPart));
            // Looked at after the progress call, so a callback that sets the flag stops the copy
            // at that same chunk, even if it was the last one.
            if (cancel && cancel->load())
                return removeMade(ERROR_REQUEST_ABORTED);
            // Compared after the write: with 8192 the first chunk passes and the second one fails
            // the copy, with 8192 bytes already reported.
            if (copied >= failAfter)
                return removeMade(failError);
        }
        return 0;
    }
    DWORD Rename(const std::wstring& source, const std::wstring& target, bool replace) override
    {
        DWORD error = Fault(Call::Rename, source, target);
        // An injected error replaces the real call, so a failed rename leaves both names as they
        // were.
        return error ? error : RealFileSystem::Rename(source, target, replace);
    }
    DWORD DeleteFile(const std::wstring& path) override
    {
        DWORD error = Fault(Call::Delete, path, {});
        return error ? error : RealFileSystem::DeleteFile(path);
    }
    DWORD RemoveFolder(const std::wstring& path) override
    {
        DWORD error = Fault(Call::RemoveFolder, path, {});
        return error ? error : RealFileSystem::RemoveFolder(path);
    }
    DWORD SetAttributes(const std::wstring& path, DWORD attributes) override
    {
        ++attributeWrites;
        DWORD error = Fault(Call::SetAttributes, path, {});
        return error ? error : RealFileSystem::SetAttributes(path, attributes);
    }
    DWORD SetLastWrite(const std::wstring& path, uint64_t lastWrite) override
    {
        ++timeWrites;
        DWORD error = Fault(Call::SetLastWrite, path, {});
        return error ? error : RealFileSystem::SetLastWrite(path, lastWrite);
    }

private:
    DWORD Fault(Call call, const std::wstring& a, const std::wstring& b) { return fault ? fault(call, a, b) : 0; }
};


// gtest builds a new fixture for each test, so faults, flags and counters start from their
// defaults and the folder is empty. TearDown passes null so that the steps no longer hold this
// test's object when the next test begins.
class FileStepsTest : public ::testing::Test {
protected:
    void SetUp() override { SetFiles(m_files); }
    void TearDown() override { SetFiles(nullptr); }

    std::shared_ptr<FaultyFiles> m_files = std::make_shared<FaultyFiles>();
    TempDir m_dir{L"steps"};
};

// Overwriting must work for a target with any of the protecting bits, and also when the target
// that was to be overwritten is no longer there. A folder of its own for each row keeps leftovers
// of one row from hiding in the next.
TEST_F(FileStepsTest, CopyPutsTheWholeFileInPlaceWhateverTheTargetsAttributes)
{
    struct Case {
        const char* what;
        bool overwrite;
        DWORD targetAttributes;  // INVALID_FILE_ATTRIBUTES: no target
        bool chunked;
    } cases[] = {
        {"new", false, INVALID_FILE_ATTRIBUTES, false},
        {"new, chunked", false, INVALID_FILE_ATTRIBUTES, true},
        {"plain target", true, FILE_ATTRIBUTE_NORMAL, false},
        {"read-only target", true, FILE_ATTRIBUTE_READONLY, false},
        {"hidden target", true, FILE_ATTRIBUTE_HIDDEN, false},
        {"system target", true, FILE_ATTRIBUTE_SYSTEM, false},
        {"read-only hidden system target", true, kProtect, true},
        {"target gone meanwhile", true, INVALID_FILE_ATTRIBUTES, false},
    };
    // 50000 bytes make 12 full chunks and a last one of 848, so the final progress report also
    // covers a partly filled buffer.
    const std::string bytes = Pattern(50000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir(L"copy");
        std::wstring source = dir / L"source.bin", target = dir / L"target.bin";
        ASSERT_TRUE(Write(source, bytes));
        if (c.targetAttributes != INVALID_FILE_ATTRIBUTES) {
            ASSERT_TRUE(Write(target, "old"));
            ASSERT_TRUE(SetAttributesOf(target, c.targetAttributes));
        }
        m_files->chunked = c.chunked;
        uint64_t lastCopied = 0, lastTotal = 0;
        CopyProgress progress = [&](uint64_t copied, uint64_t total) { lastCopied = copied, lastTotal = total; };
        StepResult result = CopyFileStep(source, target, c.overwrite, &progress, nullptr);
        EXPECT_TRUE(result.Done()) << result.error;
        EXPECT_FALSE(result.targetAppeared);
        EXPECT_EQ(Read(target), bytes);
        // The old target's read-only, hidden and system bits must not pass to the new file; the
        // source has none of them.
        EXPECT_EQ(Attributes(target) & kProtect, 0u);
        EXPECT_EQ(Read(source), bytes);
        // Exactly these two names: a temporary file left by the step would show here.
        EXPECT_EQ(Names(dir.path()), (std::set<std::wstring>{L"source.bin", L"target.bin"}));
        // Progress is compared for the chunked copy alone, since the unchunked one may run on a
        // system whose copy routine reports none.
        if (c.chunked) {
            EXPECT_EQ(lastCopied, bytes.size());
            EXPECT_EQ(lastTotal, bytes.size());
        }
    }
}

// Covers a failure during the copy and one after it, when the finished bytes are to take the
// target's name. In both cases an old target must keep its bytes and its attributes, and a new
// target must not exist at all.
TEST_F(FileStepsTest, AFailedOrAbortedCopyLeavesTheOldStateAndNoTemporaryFile)
{
    enum Failure { Abort, DiskFull, PlacingFails };
    struct Case {
        const char* what;
        bool overwrite;
        Failure failure;
        DWORD error;
    } cases[] = {
        {"new, aborted", false, Abort, ERROR_REQUEST_ABORTED},
        {"new, disk full", false, DiskFull, ERROR_DISK_FULL},
        {"overwrite, aborted", true, Abort, ERROR_REQUEST_ABORTED},
        {"overwrite, disk full", true, DiskFull, ERROR_DISK_FULL},
        {"overwrite, target locked when put in place", true, PlacingFails, ERROR_SHARING_VIOLATION},
    };
    const std::string bytes = Pattern(20000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir(L"fail");
        std::wstring source = dir / L"source.bin", target = dir / L"target.bin";
        ASSERT_TRUE(Write(source, bytes));
        if (c.overwrite) {
            ASSERT_TRUE(Write(target, "old bytes"));
            ASSERT_TRUE(SetAttributesOf(target, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
        }
        m_files->chunked = true;
        // 8192 of 20000 bytes stops the copy after the second of five chunks, when a partial file
        // is on the disk.
        m_files->failAfter = c.failure == DiskFull ? 8192 : UINT64_MAX;
        m_files->failError = ERROR_DISK_FULL;
        // Fails just the rename that ends at the target, so a rename between other names would
        // still work. The lambda refers to this row's case and target path, so it has to be set
        // anew for each row.
        m_files->fault = [&](Call call, const std::wstring&, const std::wstring& to) -> DWORD {
            return c.failure == PlacingFails && call == Call::Rename && to == target ? ERROR_SHARING_VIOLATION : 0;
        };
        std::atomic<LONG> cancel{0};
        uint64_t reached = 0;
        CopyProgress progress = [&](uint64_t copied, uint64_t) {
            reached = copied;
            // Sets the flag from inside the progress call, as a user pressing cancel midway would;
            // the copy reads it right afterwards and stops at 8192 bytes.
            if (c.failure == Abort && copied >= 8192)
                cancel = 1;
        };
        StepResult result = CopyFileStep(source, target, c.overwrite, &progress, &cancel);
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(result.targetAppeared);
        // When placing fails the copy itself has run to its end, so the progress says nothing
        // about an early stop.
        if (c.failure != PlacingFails) {
            EXPECT_LT(reached, bytes.size());  // it stopped mid-file
        }
        if (c.overwrite) {
            EXPECT_EQ(Read(target), "old bytes");
            // Read-only and hidden must be back even if the step had to clear them for the
            // replacement, and the system bit must not have been added.
            EXPECT_EQ(Attributes(target) & kProtect, DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
        }
        std::set<std::wstring> expected{L"source.bin"};
        if (c.overwrite)
            expected.insert(L"target.bin");
        EXPECT_EQ(Names(dir.path()), expected);
        EXPECT_EQ(Read(source), bytes);
    }
}

// The step is told not to overwrite and no target exists when it starts. The file appears between
// that moment and the step's own write, so a check made beforehand would not protect it: the call
// that creates the target has to refuse an existing one.
TEST_F(FileStepsTest, ATargetAppearingMeanwhileIsNeverOverwritten)
{
    struct Case {
        const char* what;
        bool move;
        bool otherVolume;  // the move's rename answers 17, so it copies
    } cases[] = {
        {"copy", false, false},
        {"move", true, false},
        {"move to another volume", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir(L"late");
        std::wstring source = dir / L"source.txt", target = dir / L"target.txt";
        ASSERT_TRUE(Write(source, "ours"));
        bool played = false;
        m_files->fault = [&](Call call, const std::wstring& from, const std::wstring& to) -> DWORD {
            // Reacts to whichever call first names the target as its destination, so the test does
            // not depend on whether the step copies straight to it or renames a temporary file.
            // Calls that write to other names pass.
            if ((call != Call::Rename && call != Call::Copy) || to != target)
                return 0;
            // Answered before the foreign file is written, so the move's own rename fails for the
            // volume alone. Its source tells it apart from a later rename that puts a copy in
            // place.
            if (c.otherVolume && call == Call::Rename && from == source)
                return ERROR_NOT_SAME_DEVICE;
            // Another program creates the target just before ours is written or put in place.
            played = Write(target, "theirs");
            return 0;
        };
        // No progress and no cancel flag: both pointers may be null.
        StepResult result = c.move ? MoveFileStep(source, target, false, nullptr, nullptr)
                                   : CopyFileStep(source, target, false, nullptr, nullptr);
        // Proves that the fault was reached; without it the other checks could pass for a
        // different reason.
        EXPECT_TRUE(played);
        EXPECT_TRUE(result.targetAppeared);
        EXPECT_FALSE(result.Done());
        EXPECT_EQ(Read(target), "theirs");
        EXPECT_EQ(Read(source), "ours");
        EXPECT_EQ(Names(dir.path()), (std::set<std::wstring>{L"source.txt", L"target.txt"}));
    }
}

// The rename is made to fail as between two volumes, which sends the move down its second path:
// copy to the target, then delete the source. The source may go only once the target is complete,
// so each row checks which of the two files is left.
TEST_F(FileStepsTest, AMoveToAnotherVolumeCopiesAndDeletesTheSource)
{
    struct Case {
        const char* what;
        bool overwrite;
        DWORD deleteError;  // the source's deletion fails with this
        bool abort;
        // Here copying and then deleting would destroy the only file, so the step must refuse and
        // leave the name in its old spelling.
        bool sameFile;      // the target is the source in other letter case
    } cases[] = {
        {"new target", false, 0, false, false},
        {"read-only target overwritten", true, 0, false, false},
        {"source cannot be deleted", false, ERROR_SHARING_VIOLATION, false, false},
        {"aborted mid-file", true, 0, true, false},
        {"target is the source itself", true, 0, false, true},
    };
    const std::string bytes = Pattern(20000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir(L"move");
        std::wstring source = dir / L"source.bin", target = c.sameFile ? dir / L"SOURCE.bin" : dir / L"target.bin";
        ASSERT_TRUE(Write(source, bytes));
        // For the same-file row, writing an old target would overwrite the source itself.
        if (c.overwrite && !c.sameFile) {
            ASSERT_TRUE(Write(target, "old"));
            ASSERT_TRUE(SetAttributesOf(target, FILE_ATTRIBUTE_READONLY));
        }
        m_files->chunked = true;
        // Both faults ask for the source path, so the renaming or deleting of a temporary file is
        // not touched.
        m_files->fault = [&](Call call, const std::wstring& from, const std::wstring&) -> DWORD {
            if (call == Call::Rename && from == source)
                return ERROR_NOT_SAME_DEVICE;
            return call == Call::Delete && from == source ? c.deleteError : 0;
        };
        std::atomic<LONG> cancel{0};
        CopyProgress progress = [&](uint64_t copied, uint64_t) {
            // Cancels after the first of five chunks, long before the source could be deleted.
            if (c.abort && copied >= 4096)
                cancel = 1;
        };
        StepResult result = MoveFileStep(source, target, c.overwrite, &progress, &cancel);
        EXPECT_FALSE(result.targetAppeared);
        if (c.sameFile) {
            EXPECT_FALSE(result.Done());
            EXPECT_EQ(Read(source), bytes);
            EXPECT_EQ(Names(dir.path()), std::set<std::wstring>{L"source.bin"});
        } else if (c.abort) {
            EXPECT_EQ(result.error, DWORD(ERROR_REQUEST_ABORTED));
            EXPECT_EQ(Read(source), bytes);
            EXPECT_EQ(Read(target), "old");
            EXPECT_NE(Attributes(target) & FILE_ATTRIBUTE_READONLY, 0u);
            EXPECT_EQ(Names(dir.path()), (std::set<std::wstring>{L"source.bin", L"target.bin"}));
        } else {
            EXPECT_EQ(result.error, c.deleteError);
            // With a source that cannot be deleted, both files remain: the target is complete, the
            // error is the one from the deletion, and sourceLeft tells the caller that the copy
            // half did succeed.
            EXPECT_EQ(result.sourceLeft, c.deleteError != 0);
            EXPECT_EQ(Read(target), bytes);
            EXPECT_EQ(Exists(source), c.deleteError != 0);
            std::set<std::wstring> expected{L"target.bin"};
            if (c.deleteError)
                expected.insert(L"source.bin");
            EXPECT_EQ(Names(dir.path()), expected);
        }
    }
}

// Does the same move without an injected error, between two file systems that really differ. Where
// no such pair is at hand the test is skipped, not failed.
TEST_F(FileStepsTest, AMoveToAnotherFileSystemGetsError17AndStillMoves)
{
    // Under Wine a rename between two Unix file systems fails as between two volumes.
    const std::wstring shm = L"Z:\\dev\\shm\\";
    // INVALID_FILE_ATTRIBUTES has all bits set, so a missing path would pass the directory test
    // alone; the second comparison catches it.
    if (!(Attributes(shm) & FILE_ATTRIBUTE_DIRECTORY) || Attributes(shm) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no second file system reachable as Z:\\dev\\shm (not under Wine)";
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::wstring other = shm + L"zrx-steps-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    if (!MakeFolder(other))
        GTEST_SKIP() << "Z:\\dev\\shm cannot be written";
    // Removes the folder in its destructor, so it also goes when an ASSERT or a skip leaves the
    // test early.
    struct Remove {
        std::wstring path;
        ~Remove() { test::RemoveTree(path); }
    } remove{other};
    const std::string bytes = Pattern(30000);
    ASSERT_TRUE(Write(m_dir / L"probe", "x"));
    // Renames a probe file directly to learn whether the two places are on different file systems.
    // Success means they are not, and then the moves below would never copy.
    DWORD error = RealFileSystem().Rename(m_dir / L"probe", other + L"probe", false);
    if (error == 0)
        GTEST_SKIP() << "Z:\\dev\\shm is on the same file system as the build tree";
    EXPECT_EQ(error, DWORD(ERROR_NOT_SAME_DEVICE));
    EXPECT_TRUE(Exists(m_dir / L"probe"));

    ASSERT_TRUE(Write(m_dir / L"a.bin", bytes));
    StepResult moved = MoveFileStep(m_dir / L"a.bin", other + L"a.bin", false, nullptr, nullptr);
    EXPECT_TRUE(moved.Done()) << moved.error;
    EXPECT_FALSE(Exists(m_dir / L"a.bin"));
    EXPECT_EQ(Read(other + L"a.bin"), bytes);

    // The second round moves other bytes onto the read-only file left by the first, so the target
    // must be replaced and not just found.
    ASSERT_TRUE(Write(m_dir / L"a.bin", "newer"));
    ASSERT_TRUE(SetAttributesOf(other + L"a.bin", FILE_ATTRIBUTE_READONLY));
    moved = MoveFileStep(m_dir / L"a.bin", other + L"a.bin", true, nullptr, nullptr);
    EXPECT_TRUE(moved.Done()) << moved.error;
    EXPECT_FALSE(Exists(m_dir / L"a.bin"));
    EXPECT_EQ(Read(other + L"a.bin"), "newer");
    EXPECT_EQ(Names(other), std::set<std::wstring>{L"a.bin"});
}

TEST_F(FileStepsTest, EveryStepWorksBeyondThePlainPathLimit)
{
    std::wstring deep = m_dir.path();
    // Adds parts of 41 characters, 40 letters and a backslash, until the path has at least 300.
    while (deep.size() < 300)
        deep = JoinPath(deep, std::wstring(40, L'd') + L"\\");
    std::wstring folder = m_dir.path();
    // Creates one level after the other, parents first. `at` stands just behind the last backslash
    // handled; the next one found ends the folder to create, and `at` moves past it.
    for (size_t at = folder.size(); at < deep.size(); at = deep.find(L'\\', at) + 1) {
        folder = deep.substr(0, deep.find(L'\\', at) + 1);
        ASSERT_EQ(CreateFolderStep(folder), 0u) << test::Narrow(folder);
    }
    std::wstring source = deep + L"source.txt", copy = deep + L"copy.txt", moved = deep + L"moved.txt";
    // Guards the purpose of the test: with a shorter path the steps below would pass without any
    // long-path handling.
    ASSERT_GT(copy.size(), size_t(MAX_PATH));
    ASSERT_TRUE(Write(source, "deep"));
    EXPECT_TRUE(CopyFileStep(source, copy, false, nullptr, nullptr).Done());
    ASSERT_TRUE(SetAttributesOf(copy, FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(CopyFileStep(source, copy, true, nullptr, nullptr).Done());
    EXPECT_TRUE(MoveFileStep(copy, moved, false, nullptr, nullptr).Done());
    EXPECT_EQ(Read(moved), "deep");
    EXPECT_TRUE(SetAttributesAndTime(moved, FILE_ATTRIBUTE_READONLY, 0x01D5C17A2B3C4D00ull));
    EXPECT_NE(Attributes(moved) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_TRUE(SameEntry(moved, deep + L"MOVED.TXT"));
    EXPECT_TRUE(FolderContains(m_dir.path(), deep));
    // The file is still read-only from the call above, so this deletion also has to clear that bit
    // beyond the limit.
    EXPECT_EQ(DeleteFileStep(moved), 0u);
    EXPECT_EQ(DeleteFileStep(source), 0u);
    EXPECT_EQ(RemoveFolderStep(deep), 0u);
    EXPECT_FALSE(Exists(deep));
    // Cutting 41 characters, one part with its backslash, gives the parent, which must now be
    // empty.
    EXPECT_TRUE(Names(deep.substr(0, deep.size() - 41)).empty());
}

// Windows drops a trailing dot or blank from an ordinary path, so a step that passed "a." on
// unchanged would act on "a". The files "a" and "b" and the folder "d" stand where such a slip
// would land and are checked again after the steps.
TEST_F(FileStepsTest, NamesEndingInADotOrABlankAreTouchedExactly)
{
    std::wstring dir = m_dir.path();
    ASSERT_TRUE(Write(dir + L"a", "plain a"));
    ASSERT_TRUE(Write(dir + L"b", "plain b"));
    ASSERT_TRUE(MakeFolder(dir + L"d"));
    ASSERT_TRUE(Write(dir + L"source", "source"));
    auto neighboursIntact = [&] {
        EXPECT_EQ(Read(dir + L"a"), "plain a");
        EXPECT_EQ(Read(dir + L"b"), "plain b");
        EXPECT_EQ(Attributes(dir + L"a") & kProtect, 0u);
        EXPECT_EQ(Attributes(dir + L"b") & kProtect, 0u);
        EXPECT_NE(Attributes(dir + L"d") & FILE_ATTRIBUTE_DIRECTORY, 0u);
    };
    EXPECT_TRUE(CopyFileStep(dir + L"source", dir + L"a.", false, nullptr, nullptr).Done());
    EXPECT_EQ(Read(dir + L"a."), "source");
    neighboursIntact();
    // New bytes make the overwrite visible; with the old ones a copy that did nothing would look
    // right.
    ASSERT_TRUE(Write(dir + L"source", "second"));
    EXPECT_TRUE(CopyFileStep(dir + L"source", dir + L"a.", true, nullptr, nullptr).Done());
    EXPECT_EQ(Read(dir + L"a."), "second");
    neighboursIntact();
    EXPECT_FALSE(SameEntry(dir + L"a", dir + L"a."));
    EXPECT_TRUE(MoveFileStep(dir + L"a.", dir + L"b ", false, nullptr, nullptr).Done());
    EXPECT_EQ(Read(dir + L"b "), "second");
    EXPECT_FALSE(Exists(dir + L"a."));
    neighboursIntact();
    // If the blank were dropped, the two bits would land on "b", where neighboursIntact looks for
    // them.
    EXPECT_TRUE(SetAttributesAndTime(dir + L"b ", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, std::nullopt));
    neighboursIntact();
    EXPECT_EQ(DeleteFileStep(dir + L"b "), 0u);
    EXPECT_FALSE(Exists(dir + L"b "));
    neighboursIntact();
    EXPECT_EQ(CreateFolderStep(dir + L"d.\\"), 0u);
    EXPECT_EQ(CreateFolderStep(dir + L"e \\"), 0u);
    // One folder is removed without the closing backslash and one with it; both forms must reach
    // the exact name.
    EXPECT_EQ(RemoveFolderStep(dir + L"d."), 0u);
    EXPECT_EQ(RemoveFolderStep(dir + L"e \\"), 0u);
    neighboursIntact();
    EXPECT_EQ(Names(dir), (std::set<std::wstring>{L"a", L"b", L"d", L"source"}));
}

// A read-only entry cannot be deleted as it is, so the bit has to be cleared first. If the
// deletion then fails, the entry must get its attributes back.
TEST_F(FileStepsTest, DeletingClearsReadOnlyAndAFailureKeepsIt)
{
    struct Case {
        const char* what;
        bool folder;
        DWORD error;  // the deletion fails with this
    } cases[] = {
        {"read-only file", false, 0},
        {"read-only folder", true, 0},
        {"read-only file in use", false, ERROR_SHARING_VIOLATION},
        {"read-only folder in use", true, ERROR_SHARING_VIOLATION},
    };
    bool folderKeptNoReadOnly = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring path = m_dir / test::Widen(c.what);
        ASSERT_TRUE(c.folder ? MakeFolder(path) : Write(path, "x"));
        // The archive bit is there to show whether a failed deletion restores the other bits too
        // and not read-only alone.
        ASSERT_TRUE(SetAttributesOf(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
        // Without the bit the row would prove nothing, so it is passed over and reported at the
        // end, while the other rows still run.
        if (!(Attributes(path) & FILE_ATTRIBUTE_READONLY)) {
            folderKeptNoReadOnly = true;
            continue;
        }
        // Just the two deleting calls fail; changes of attributes get through, so the step can
        // both clear the bit and put it back.
        m_files->fault = [&](Call call, const std::wstring&, const std::wstring&) -> DWORD {
            return call == Call::Delete || call == Call::RemoveFolder ? c.error : 0;
        };
        DWORD error = c.folder ? RemoveFolderStep(path + L"\\") : DeleteFileStep(path);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Exists(path), c.error != 0);
        if (c.error) {
            EXPECT_EQ(Attributes(path) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE),
                      DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
        }
    }
    if (folderKeptNoReadOnly)
        GTEST_SKIP() << "the folder rows did not run: the file system keeps no read-only bit on a folder";
}

// A link to a folder must go as an entry of its own; following it would reach the files of the
// folder it points to.
TEST_F(FileStepsTest, RemovingAFolderLinkRemovesOnlyTheLink)
{
    test::Links links;
    std::wstring target = m_dir / L"target", link = m_dir / L"link";
    ASSERT_TRUE(MakeFolder(target));
    ASSERT_TRUE(Write(target + L"\\keep.txt", "keep"));
    if (!links.Make(link, target, true))
        GTEST_SKIP() << "no folder link can be made here";
    DWORD error = RemoveFolderStep(link + L"\\");
    // Checked before the skip below, so the target's file has to survive on systems that cannot
    // remove the link as well.
    EXPECT_EQ(Read(target + L"\\keep.txt"), "keep");
    if (error == ERROR_DIR_NOT_EMPTY && Exists(link))
        GTEST_SKIP() << "Wine 8 follows a folder link when removing it (error 145; the target survives); "
                        "Windows removes the link";
    EXPECT_EQ(error, 0u);
    EXPECT_FALSE(Exists(link));
}

// Two paths name the same entry if they lead to the same object on the disk, whatever their text.
// Letter case, closing backslash, short names and links must not matter, while equal bytes
// (twin.text) or a common beginning (Source Folder2) must not be enough.
TEST_F(FileStepsTest, SameEntryAndFolderContainsSeeThroughSpellingsAndLinks)
{
    test::Links links;
    std::wstring dir = m_dir.path();
    ASSERT_TRUE(MakeFolder(dir + L"Source Folder"));
    ASSERT_TRUE(MakeFolder(dir + L"Source Folder\\sub"));
    ASSERT_TRUE(MakeFolder(dir + L"Source Folder2"));
    ASSERT_TRUE(MakeFolder(dir + L"other"));
    ASSERT_TRUE(Write(dir + L"Long File Name.text", "x"));
    ASSERT_TRUE(Write(dir + L"twin.text", "x"));
    bool folderLink = links.Make(dir + L"other\\toSource", dir + L"Source Folder", true);
    bool fileLink = links.Make(dir + L"fileLink", dir + L"Long File Name.text", false);
    wchar_t shortName[MAX_PATH * 2] = {};
    DWORD length = ::GetShortPathNameW((dir + L"Long File Name.text").c_str(), shortName, MAX_PATH * 2);
    // GetShortPathNameW answers 0 on failure, the size it needs if the buffer is too small, and
    // the long name again where no short one exists; none of these gives a usable row.
    bool haveShort = length > 0 && length < MAX_PATH * 2 && std::wstring(shortName) != dir + L"Long File Name.text";

    struct SameCase {
        std::wstring a, b;
        bool same;
        // False where the link or short name for the row could not be made; the test then ends as
        // skipped, after the other rows have run.
        bool run;
    } same[] = {
        {dir + L"Long File Name.text", dir + L"LONG FILE NAME.TEXT", true, true},
        {dir + L"Source Folder\\", dir + L"source folder", true, true},
        {dir + L"Long File Name.text", shortName, true, haveShort},
        {dir + L"Long File Name.text", dir + L"fileLink", true, fileLink},
        {dir + L"Source Folder", dir + L"other\\toSource\\", true, folderLink},
        {dir + L"Long File Name.text", dir + L"twin.text", false, true},
        {dir + L"Source Folder", dir + L"Source Folder2", false, true},
        {dir + L"Long File Name.text", dir + L"missing", false, true},
    };
    for (const SameCase& c : same) {
        if (!c.run)
            continue;
        EXPECT_EQ(SameEntry(c.a, c.b), c.same) << test::Narrow(c.a) << " / " << test::Narrow(c.b);
    }

    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    // The first three characters, such as "C:\", are the root of the current drive, which one row
    // below uses as the folder.
    std::wstring currentRoot = std::wstring(current).substr(0, 3);
    // A folder contains itself here, as copying a folder into itself is the same problem as
    // copying it into a subfolder. The destination need not exist: "sub\deeper" was never created,
    // so the answer comes from the nearest existing parent.
    struct ContainsCase {
        std::wstring folder, destination;
        bool contains;
        bool run;
    } contains[] = {
        {dir + L"Source Folder", dir + L"Source Folder", true, true},
        {dir + L"Source Folder\\", dir + L"SOURCE FOLDER\\sub\\", true, true},
        {dir + L"Source Folder", LongPath(dir + L"Source Folder\\sub\\deeper\\"), true, true},
        {dir + L"Source Folder", dir + L"Source Folder2\\", false, true},
        {dir + L"Source Folder\\sub", dir + L"Source Folder", false, true},
        {dir + L"Source Folder", dir + L"other", false, true},
        // the walk up ends at the share's root, not at the root of the current drive
        {currentRoot, L"\\\\nosuchserver\\share\\x\\", false, true},
        // a link below another folder that leads back into the folder
        {dir + L"Source Folder", dir + L"other\\toSource\\sub\\", true, folderLink},
        {dir + L"Source Folder", dir + L"other\\toSource\\", true, folderLink},
    };
    for (const ContainsCase& c : contains) {
        if (!c.run)
            continue;
        EXPECT_EQ(FolderContains(c.folder, c.destination), c.contains)
            << test::Narrow(c.folder) << " / " << test::Narrow(c.destination);
    }
    if (!folderLink || !fileLink || !haveShort)
        GTEST_SKIP() << "ran without" << (folderLink ? "" : " folder links") << (fileLink ? "" : " file links")
                     << (haveShort ? "" : " short names");
}

// An absent word or time leaves that property alone. A given word sets the four bits as a whole:
// those it lacks are cleared, so read-only and hidden with a word of just archive end as archive,
// and bits outside the four have no effect.
TEST_F(FileStepsTest, AttributesAndTimeChangeOnlyWhatTheyAreGiven)
{
    constexpr uint64_t kOld = 0x01D0000000000000ull, kNew = 0x01D5C17A2B3C4D00ull;
    constexpr DWORD RO = FILE_ATTRIBUTE_READONLY, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM,
                    A = FILE_ATTRIBUTE_ARCHIVE;
    struct Case {
        const char* what;
        bool folder;
        DWORD before;
        std::optional<DWORD> word;
        std::optional<uint64_t> time;
        DWORD after;  // of RO, H, S, A
        // The expected return value: false when the entry already has what was asked for.
        bool changed;
    } cases[] = {
        {"time only on a read-only file", false, RO, std::nullopt, kNew, RO, true},
        {"read-only cleared and time set", false, RO | H, A, kNew, A, true},
        {"all four bits set", false, A, RO | H | S | A, std::nullopt, RO | H | S | A, true},
        {"bits beyond the mask ignored", false, A, RO | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_DIRECTORY,
         std::nullopt, RO, true},
        {"nothing to change", false, RO | A, RO | A, kOld, RO | A, false},
        {"folder hidden and timed", true, 0, H, kNew, H, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring path = m_dir / test::Widen(c.what);
        ASSERT_TRUE(c.folder ? MakeFolder(path) : Write(path, "x"));
        ASSERT_EQ(RealFileSystem().SetLastWrite(path, kOld), 0u);
        // A row's 0 stands for no bits, which Windows writes as FILE_ATTRIBUTE_NORMAL.
        ASSERT_TRUE(SetAttributesOf(path, c.before ? c.before : FILE_ATTRIBUTE_NORMAL));
        // Both counters go back to 0 because the rows share one FaultyFiles. The preparation above
        // does not go through that object, so it is not counted in any case.
        m_files->attributeWrites = m_files->timeWrites = 0;
        EXPECT_EQ(SetAttributesAndTime(path, c.word, c.time), c.changed);
        FindRecord record;
        ASSERT_TRUE(RealFileSystem().Examine(path, record));
        // Wine shows every file with the archive bit: only the other three are compared.
        EXPECT_EQ(record.attributes & (RO | H | S), c.after & (RO | H | S));
        EXPECT_EQ(IsFolderRecord(record), c.folder);
        // A row without a time must still show the old one, so changing attributes may not touch
        // it.
        EXPECT_EQ(record.lastWrite, c.time.value_or(kOld));
        if (!c.changed) {
            // Asking for the present state must not lead to a single write, not even one with
            // equal values.
            EXPECT_EQ(m_files->attributeWrites + m_files->timeWrites, 0);
        }
    }
}

// Another handle with read and write access is open, down to share mode 0, which turns away any
// open for reading or writing. Windows does not hold an open for attributes alone against the
// share mode, and the time can be set through such a handle.
TEST_F(FileStepsTest, TheTimeReachesAFileHeldOpenElsewhere)
{
    constexpr uint64_t kNew = 0x01D5C17A2B3C4D00ull;
    for (DWORD share : {DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE), DWORD(FILE_SHARE_READ), DWORD(0)}) {
        SCOPED_TRACE(share);
        // The share value in the name keeps the rows apart: open3, open1 and open0.
        std::wstring path = m_dir / (L"open" + std::to_wstring(share));
        ASSERT_TRUE(Write(path, "x"));
        UniqueFile holder(::CreateFileW(LongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_TRUE(SetAttributesAndTime(path, std::nullopt, kNew));
        FILETIME written{};
        // Read through the holder's own handle, since with share mode 0 a second open for reading
        // would fail.
        ASSERT_TRUE(::GetFileTime(holder.get(), nullptr, nullptr, &written));
        // FILETIME keeps the time in two 32-bit halves; 0x01D5C17A shifted up by 32 and joined
        // with 0x2B3C4D00 gives kNew.
        EXPECT_EQ((uint64_t(written.dwHighDateTime) << 32) | written.dwLowDateTime, kNew);
    }
}

// Uses a RealFileSystem directly, without the steps, to fix the behaviour they build on: folder
// paths work with or without the closing backslash, and an existing target gives an error instead
// of being replaced.
TEST_F(FileStepsTest, TheRealCallsTakeTrailingBackslashesRootsAndAnEarlyCancel)
{
    RealFileSystem real;
    std::wstring dir = m_dir.path();
    ASSERT_TRUE(Write(dir + L"a.txt", "a"));
    ASSERT_TRUE(Write(dir + L"b.txt", "b"));
    FindRecord record;
    EXPECT_TRUE(real.Examine(dir, record));
    EXPECT_TRUE(IsFolderRecord(record));
    FileIdentity root, withSlash, withoutSlash;
    EXPECT_TRUE(real.Identity(dir.substr(0, 3), root));
    EXPECT_TRUE(real.Identity(dir, withSlash));
    EXPECT_TRUE(real.Identity(WithoutTrailingSlash(dir), withoutSlash));
    EXPECT_EQ(withSlash, withoutSlash);
    EXPECT_NE(root, withSlash);
    EXPECT_TRUE(real.Examine(dir.substr(0, 3), record));
    // The flag is set before the copy starts; the call must still report the abort and leave no
    // target behind.
    std::atomic<LONG> cancel{1};
    EXPECT_EQ(real.CopyFile(dir + L"a.txt", dir + L"c.txt", true, nullptr, &cancel), DWORD(ERROR_REQUEST_ABORTED));
    EXPECT_FALSE(Exists(dir + L"c.txt"));
    DWORD exists = real.CopyFile(dir + L"a.txt", dir + L"b.txt", true, nullptr, nullptr);
    // Windows has two codes for a name that is in use, and either is accepted here.
    EXPECT_TRUE(exists == ERROR_FILE_EXISTS || exists == ERROR_ALREADY_EXISTS) << exists;
    EXPECT_EQ(Read(dir + L"b.txt"), "b");
    exists = real.Rename(dir + L"a.txt", dir + L"b.txt", false);
    EXPECT_TRUE(exists == ERROR_FILE_EXISTS || exists == ERROR_ALREADY_EXISTS) << exists;
    EXPECT_EQ(real.CreateFolder(dir + L"f\\"), 0u);
    EXPECT_EQ(real.Rename(dir + L"f\\", dir + L"g\\", false), 0u);
    EXPECT_EQ(real.RemoveFolder(dir + L"g\\"), 0u);
    // The refused rename has left a.txt in place, and the folder is gone under both of its names.
    EXPECT_EQ(Names(dir), (std::set<std::wstring>{L"a.txt", L"b.txt"}));
}

} // namespace
} // namespace zrx
