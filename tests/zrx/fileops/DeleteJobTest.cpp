/*
 * Checks the delete job against an in-memory disk, then on real files, along with the helpers that
 * build shell requests, split paths and pick the selection. Before each job test the fixture swaps
 * in FakeFiles for the disk, FakeUi for the dialogs and a callback for the shell call. DeleteItems
 * then runs to its end on the test thread, handing trash items to a worker, and the tests read the
 * outcome from Recorder, the disk's log and shellCalls. Callbacks in Recorder act in the middle of
 * a job, for instance to abort it. The replacements are global, so TearDown takes them out again.
 */
#include "zrx/fileops/DeleteJob.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

#include "testkit/Links.h"
#include "testkit/TestKit.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Commands.h"
#include "zrx/core/PumpingOperation.h"
#include "zrx/core/Settings.h"
#include "zrx/fileops/DeleteCommand.h"
#include "zrx/fileops/FileJobGate.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx {
namespace {

using test::FileExists;
using test::TempDir;
using test::WriteFileBytes;

// An in-memory disk: paths without trailing backslash, children in the order added (the order
// the "file system lists them"). Read-only entries refuse deletion as the real one does.
class FakeFiles : public FileSystem {
public:
    // Takes no lock, and neither does FailWith, so both are for use while no job is running.
    // Adding the same path twice would list it twice under its parent.
    void Add(const std::wstring& path, DWORD attributes)
    {
        m_nodes[path].attributes = attributes;
        size_t slash = path.rfind(L'\\');
        // The parent must already be there for the entry to be listed. C:\T added without C: can
        // be examined and deleted, but no listing shows it.
        if (slash != std::wstring::npos && m_nodes.count(path.substr(0, slash)))
            m_nodes[path.substr(0, slash)].children.push_back(path.substr(slash + 1));
    }
    void AddFolder(const std::wstring& path) { Add(path, FILE_ATTRIBUTE_DIRECTORY); }
    void AddFile(const std::wstring& path) { Add(path, FILE_ATTRIBUTE_ARCHIVE); }
    void AddLink(const std::wstring& path) { Add(path, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT); }
    void FailWith(const std::wstring& path, DWORD error) { m_failures[path] = error; }
    bool Has(const std::wstring& path)
    {
        std::lock_guard lock(m_guard);
        return m_nodes.count(path) > 0;
    }
    std::vector<std::wstring> Log()
    {
        std::lock_guard lock(m_guard);
        return m_log;
    }
    // What a shell call would do: the entry and everything below go.
    void Erase(const std::wstring& path)
    {
        std::lock_guard lock(m_guard);
        EraseLocked(path);
    }

    bool Examine(const std::wstring& path, FindRecord& record) override
    {
        std::lock_guard lock(m_guard);
        auto node = m_nodes.find(Key(path));
        if (node == m_nodes.end())
            return false;
        record.name = Key(path).substr(Key(path).rfind(L'\\') + 1);
        record.attributes = node->second.attributes;
        return true;
    }
    bool List(const std::wstring& folder, const std::function<bool(const FindRecord&)>& each) override
    {
        // The records are copied under the lock and handed out after it is released. The callback
        // may delete entries or list subfolders, and the mutex isn't recursive, so calling it with
        // the lock held would deadlock.
        std::vector<FindRecord> records;
        {
            std::lock_guard lock(m_guard);
            // Logged before the lookup, so a listing of a missing folder shows up in the log too.
            m_log.push_back(L"list " + Key(folder));
            auto node = m_nodes.find(Key(folder));
            if (node == m_nodes.end())
                return false;
            for (const std::wstring& name : node->second.children)
                records.push_back({name, m_nodes[Key(folder) + L"\\" + name].attributes, 0, 0});
        }
        // A callback that returns false ends the listing early, which still counts as success.
        for (const FindRecord& record : records)
            if (!each(record))
                break;
        return true;
    }
    bool Identity(const std::wstring&, FileIdentity&) override { return false; }
    bool FinalPath(const std::wstring&, std::wstring&) override { return false; }
    // Deleting needs no copy, rename, new folder or time stamp. Each of these fails with an error,
    // so a job that tried one would not pass unnoticed.
    DWORD CopyFile(const std::wstring&, const std::wstring&, bool, const CopyProgress*, std::atomic<LONG>*) override
    {
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
    DWORD Rename(const std::wstring&, const std::wstring&, bool) override { return ERROR_CALL_NOT_IMPLEMENTED; }
    DWORD DeleteFile(const std::wstring& path) override { return Remove(L"delete ", path, false); }
    DWORD CreateFolder(const std::wstring&) override { return ERROR_CALL_NOT_IMPLEMENTED; }
    DWORD RemoveFolder(const std::wstring& path) override { return Remove(L"remove ", path, true); }
    DWORD SetAttributes(const std::wstring& path, DWORD attributes) override
    {
        std::lock_guard lock(m_guard);
        auto node = m_nodes.find(Key(path));
        if (node == m_nodes.end())
            return ERROR_FILE_NOT_FOUND;
        // Replaces the low 16 bits and keeps the high ones: a stored 0x00010011 set to 0x10
        // becomes 0x00010010.
        node->second.attributes = (node->second.attributes & ~0xFFFFu) | (attributes & 0xFFFF);
        return 0;
    }
    DWORD SetLastWrite(const std::wstring&, uint64_t) override { return ERROR_CALL_NOT_IMPLEMENTED; }

private:
    struct Node {
        DWORD attributes = 0;
        std::vector<std::wstring> children;
    };
    static std::wstring Key(std::wstring path)
    {
        while (!path.empty() && path.back() == L'\\')
            path.pop_back();
        return path;
    }
    // Shared by DeleteFile and RemoveFolder. The order of the checks decides which error comes
    // out: a planned failure first, then a missing entry, the wrong kind, the read-only flag, and
    // last a folder that isn't empty. The attempt is logged before any of them, so refused
    // deletions are in the log as well.
    DWORD Remove(const wchar_t* verb, const std::wstring& path, bool folder)
    {
        std::lock_guard lock(m_guard);
        std::wstring key = Key(path);
        m_log.push_back(verb + key);
        // A planned failure isn't used up: the path fails on each attempt until the test ends.
        if (auto failure = m_failures.find(key); failure != m_failures.end())
            return failure->second;
        auto node = m_nodes.find(key);
        if (node == m_nodes.end())
            return ERROR_FILE_NOT_FOUND;
        // True when the call doesn't fit the entry: a file given to RemoveFolder answers
        // ERROR_DIRECTORY, a folder given to DeleteFile answers ERROR_ACCESS_DENIED.
        if (((node->second.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder)
            return folder ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED;
        if (node->second.attributes & FILE_ATTRIBUTE_READONLY)
            return ERROR_ACCESS_DENIED;
        // A folder link goes as itself; its children here are its target's, seen through it.
        bool link = (node->second.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (!link && !node->second.children.empty())
            return ERROR_DIR_NOT_EMPTY;
        // For a link this also drops the entries listed below it, since they exist here only as
        // seen through the link.
        EraseLocked(key);
        return 0;
    }
    // The caller must hold m_guard; Erase and Remove do. Locking here would deadlock on the first
    // child, because the method calls itself.
    void EraseLocked(const std::wstring& key)
    {
        auto node = m_nodes.find(key);
        if (node == m_nodes.end())
            return;
        // Loops over a copy, because each inner call removes its child from this very vector and
        // would invalidate the iterators.
        for (const std::wstring& child : std::vector<std::wstring>(node->second.children))
            EraseLocked(key + L"\\" + child);
        m_nodes.erase(key);
        size_t slash = key.rfind(L'\\');
        // Unlinks the name so that later listings don't bring it back. For a key without a
        // backslash, substr returns the key itself, which was erased just above, so nothing is
        // found and nothing is changed.
        if (auto parent = m_nodes.find(key.substr(0, slash)); parent != m_nodes.end()) {
            auto& siblings = parent->second.children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), key.substr(slash + 1)), siblings.end());
        }
    }

    // The job's walk runs on the test thread while the shell callback erases entries from the
    // worker, so both sides lock this.
    std::mutex m_guard;
    std::map<std::wstring, Node> m_nodes;
    std::map<std::wstring, DWORD> m_failures;
    std::vector<std::wstring> m_log;
};

// What the dialogs were asked to do.
struct Recorder {
    // What the choice dialog answers: the button pressed and whether the box was ticked. Tests set
    // it before calling DeleteItems.
    DeleteChoice answer{DeleteMethod::Fast, false};
    int chooseCalls = 0;
    std::wstring chooseNames;
    std::wstring chooseCounting;
    // Stays empty if no progress dialog was opened, which is how the Cancel test tells.
    std::optional<DeleteMethod> opened;
    std::wstring openCounting;
    std::vector<std::wstring> folders;
    std::vector<std::pair<std::wstring, float>> items;
    std::vector<std::pair<DWORD, std::wstring>> errors;
    std::vector<std::wstring> notDeleted;
    std::function<void()> onPump;         // between entries
    std::function<void()> onPumpWaiting;  // while the shell works
    int waitingPumps = 0;
    // Empty until Finish is called, then true for an aborted job and false for one that ran
    // through. Comparing it with false therefore also proves that Finish was called.
    std::optional<bool> finished;
    // Set when the FakeUi is made, for the callbacks that abort a running job. It isn't owned
    // here, so use it only from within a job.
    DeleteJob* job = nullptr;
};

class FakeUi : public DeleteJobUi {
public:
    // Writes to the fixture's Recorder by reference, so the results outlive this object and can be
    // read after DeleteItems returns.
    FakeUi(Recorder& record, DeleteJob& job) : m_record(record) { m_record.job = &job; }
    DeleteChoice Choose(const NameList& names, const std::wstring& countingText) override
    {
        ++m_record.chooseCalls;
        m_record.chooseNames = JoinedNamesText(names);
        m_record.chooseCounting = countingText;
        return m_record.answer;
    }
    bool Open(DeleteMethod method, const std::wstring& countingText) override
    {
        m_record.opened = method;
        m_record.openCounting = countingText;
        return true;
    }
    HWND Owner() override { return nullptr; }
    void ShowFolder(const std::wstring& folder) override { m_record.folders.push_back(folder); }
    void ShowItem(const std::wstring& name, float percent) override { m_record.items.emplace_back(name, percent); }
    void Pump() override
    {
        if (m_record.onPump)
            m_record.onPump();
    }
    // Empties the thread's queue before running the hook, so when onPumpWaiting fires, the
    // messages posted so far have been dispatched.
    void PumpWaiting() override
    {
        ++m_record.waitingPumps;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
        if (m_record.onPumpWaiting)
            m_record.onPumpWaiting();
    }
    void ShowError(DWORD error, const std::wstring& path) override { m_record.errors.emplace_back(error, path); }
    void ShowNotDeleted(const std::wstring& path) override { m_record.notDeleted.push_back(path); }
    void Finish(bool aborted) override { m_record.finished = aborted; }

private:
    Recorder& m_record;
};

// One shell call as the worker made it.
struct ShellCall {
    std::wstring from;    // up to the double NUL
    bool doubleNul = false;
    UINT function = 0;
    FILEOP_FLAGS flags = 0;
    // Compared with the thread that built the fixture, which is also the one that calls
    // DeleteItems.
    bool onWorker = false;
};

class DeleteJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Off means the job asks first, so `record.answer` decides the method unless a test turns
        // the setting on.
        Settings().deletetrash = 0;
        // The maker reads `record` through the fixture, so a test may assign a fresh Recorder
        // between two jobs.
        SetDeleteJobUiMaker([this](DeleteJob& job) { return std::make_unique<FakeUi>(record, job); });
        files = std::make_shared<FakeFiles>();
        SetFiles(files);
        SetShellFileOperation([this](SHFILEOPSTRUCTW& operation) {
            ShellCall call;
            const wchar_t* from = operation.pFrom;
            call.from = from;
            // The shell takes a list of strings ended by an empty one. C:\T\z has 6 characters, so
            // its own NUL is at index 6 and the one ending the list must be at index 7.
            call.doubleNul = from[call.from.size() + 1] == L'\0';
            call.function = operation.wFunc;
            call.flags = operation.fFlags;
            call.onWorker = ::GetCurrentThreadId() != m_uiThread;
            {
                // Only the list is guarded. shellAction runs after the lock is released, so it may
                // wait for the test thread without blocking it here.
                std::lock_guard lock(m_shellGuard);
                shellCalls.push_back(call);
            }
            // With no shellAction set, the shell works as it should: the entry goes and 0 reports
            // success.
            return shellAction ? shellAction(operation) : (files->Erase(call.from), 0);
        });
        // Has to exist before a test adds its entries, or they would not be linked to it.
        files->AddFolder(L"C:\\T");
    }
    void TearDown() override
    {
        // The callbacks capture the fixture, so they must be gone before it is destroyed.
        SetDeleteJobUiMaker(nullptr);
        SetShellFileOperation(nullptr);
        SetFiles(nullptr);
        Settings().deletetrash = 0;
    }
    // C:\T\A\{x, B\{y}} plus C:\T\z
    void AddSmallTree()
    {
        files->AddFolder(L"C:\\T\\A");
        files->AddFile(L"C:\\T\\A\\x");
        files->AddFolder(L"C:\\T\\A\\B");
        files->AddFile(L"C:\\T\\A\\B\\y");
        files->AddFile(L"C:\\T\\z");
    }
    std::vector<float> Percents() const
    {
        std::vector<float> out;
        for (const auto& item : record.items)
            out.push_back(item.second);
        return out;
    }

    Recorder record;
    std::shared_ptr<FakeFiles> files;
    std::vector<ShellCall> shellCalls;
    std::function<int(SHFILEOPSTRUCTW&)> shellAction;  // on the worker; null: the item goes
    std::mutex m_shellGuard;
    DWORD m_uiThread = ::GetCurrentThreadId();
};

// Bare names, relative to the base path given beside them.
const NameList kSmallNames{{L"A", true}, {L"z", false}};

TEST_F(DeleteJobTest, CountingPassCountsBelowTheNamesButNeverEntersAFolderLink)
{
    AddSmallTree();
    files->AddLink(L"C:\\T\\A\\Link");
    files->AddFile(L"C:\\T\\A\\Link\\kept");  // the target's content, seen through the link
    // A walk that entered the link would find `kept` and count 4 files.
    DeleteCounts counts = CountNames(L"C:\\T\\", kSmallNames);
    EXPECT_EQ(counts.folders, 3);  // A, B, Link
    EXPECT_EQ(counts.files, 3);    // x, y, z
    for (const std::wstring& line : files->Log())
        EXPECT_EQ(line.find(L"Link"), std::wstring::npos) << "entered the link: " << line;

    // The choice dialog must get the same 3 and 3 that CountNames found, and Cancel must leave the
    // disk as it was.
    record.answer = {DeleteMethod::Cancel, false};
    EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 0);
    EXPECT_EQ(record.chooseCounting, CountingText(3, 3));
    EXPECT_EQ(record.chooseNames, L" \\A : z");
    EXPECT_FALSE(record.opened) << "Cancel opens no progress dialog";
    EXPECT_TRUE(files->Has(L"C:\\T\\A\\x"));
}

TEST_F(DeleteJobTest, FastDeleteRemovesFilesBeforeTheirFolderAndTheGaugeFallsOneStepPerEntry)
{
    AddSmallTree();
    files->AddLink(L"C:\\T\\A\\Link");
    files->AddFile(L"C:\\T\\A\\Link\\kept");
    EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 1);
    std::vector<std::wstring> changes;
    // The walk's listings are dropped to leave the deletions in order; rfind with position 0 tests
    // whether the line starts with "list ".
    for (const std::wstring& line : files->Log())
        if (line.rfind(L"list ", 0) != 0)
            changes.push_back(line);
    // Children go in listing order, and a folder goes after its content, because Remove refuses a
    // folder that still has children.
    const std::vector<std::wstring> expected{
        L"delete C:\\T\\A\\x", L"delete C:\\T\\A\\B\\y", L"remove C:\\T\\A\\B",
        L"remove C:\\T\\A\\Link",  // the link itself, its target untouched
        L"remove C:\\T\\A",        L"delete C:\\T\\z"};
    EXPECT_EQ(changes, expected);
    for (const std::wstring& line : files->Log())
        EXPECT_NE(line, L"list C:\\T\\A\\Link");
    EXPECT_TRUE(files->Has(L"C:\\T"));
    EXPECT_FALSE(files->Has(L"C:\\T\\A"));

    // 6 entries (A, x, B, y, Link, z): each takes one step off as it is entered.
    ASSERT_EQ(record.opened, DeleteMethod::Fast);
    // A and x are entered before the first deletion, so x shows 4/6. B and y follow: y shows 2/6,
    // and so does B, whose own step is already taken. Link leaves 1/6, which A repeats when it is
    // removed at last, and z ends at 0.
    const std::vector<float> percents{100.0f * 4 / 6, 100.0f * 2 / 6, 100.0f * 2 / 6, 100.0f / 6, 100.0f / 6, 0.0f};
    ASSERT_EQ(record.items.size(), percents.size());
    for (size_t i = 0; i < percents.size(); ++i)
        EXPECT_NEAR(record.items[i].second, percents[i], 0.01) << i;
    EXPECT_EQ(record.items.front().first, L"x");
    EXPECT_EQ(record.items.back().first, L"z");
    // The folder label only changes when the folder does.
    const std::vector<std::wstring> folders{L"C:\\T\\", L"C:\\T\\A\\", L"C:\\T\\A\\B\\", L"C:\\T\\A\\", L"C:\\T\\"};
    EXPECT_EQ(record.folders, folders);
    EXPECT_EQ(record.finished, false);
    EXPECT_TRUE(record.errors.empty());
}

TEST_F(DeleteJobTest, EachFailureShowsOneMessageAndTheJobCarriesOn)
{
    AddSmallTree();
    files->FailWith(L"C:\\T\\A\\x", ERROR_SHARING_VIOLATION);
    // Returns 1 although two entries failed: the result says that the job ran, not that everything
    // went.
    EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 1);
    // x stays, so A cannot go; B, y and z still do.
    const std::vector<std::pair<DWORD, std::wstring>> errors{{ERROR_SHARING_VIOLATION, L"C:\\T\\A\\x"},
                                                             {ERROR_DIR_NOT_EMPTY, L"C:\\T\\A"}};
    EXPECT_EQ(record.errors, errors);
    EXPECT_TRUE(files->Has(L"C:\\T\\A\\x"));
    EXPECT_FALSE(files->Has(L"C:\\T\\A\\B"));
    EXPECT_FALSE(files->Has(L"C:\\T\\z"));
}

TEST_F(DeleteJobTest, AbortStopsBeforeTheNextEntry)
{
    AddSmallTree();
    // onPump is called between entries, so the count of shown items picks the moment. At 1, x has
    // been shown and still goes, while B and everything after it must stay.
    record.onPump = [this] {
        if (record.items.size() == 1)
            record.job->Abort();  // pressed while x was being deleted
    };
    EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 1);
    EXPECT_FALSE(files->Has(L"C:\\T\\A\\x"));
    EXPECT_TRUE(files->Has(L"C:\\T\\A\\B\\y")) << "nothing after the abort";
    EXPECT_TRUE(files->Has(L"C:\\T\\A"));
    EXPECT_TRUE(files->Has(L"C:\\T\\z"));
    EXPECT_EQ(record.items.size(), 1u);
    // Finish is called for an aborted job too, with true.
    EXPECT_EQ(record.finished, true);
}

TEST_F(DeleteJobTest, TrashHandsEachNameToTheShellOnAWorkerWhileTheCallerPumps)
{
    AddSmallTree();
    files->AddLink(L"C:\\T\\Link");
    record.answer = {DeleteMethod::Trash, false};
    // The shell call waits for a message that only a pumping caller can dispatch.
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD ui = ::GetCurrentThreadId();
    // Setting the event from PumpWaiting proves that the caller reached its pump while the shell
    // call was still open.
    record.onPumpWaiting = [&] { ::SetEvent(release); };
    // The event is manual-reset and stays set after a pump, so each call clears it first;
    // otherwise the second item could pass on the first item's pump. The posted WM_NULL gives a
    // caller waiting on its queue something to wake up for. If DeleteItems blocked without
    // pumping, the wait would run out after five seconds and fail the test.
    shellAction = [&](SHFILEOPSTRUCTW& operation) {
        ::ResetEvent(release);
        ::PostThreadMessageW(ui, WM_NULL, 0, 0);
        EXPECT_EQ(::WaitForSingleObject(release, 5000), WAIT_OBJECT_0) << "the caller did not pump";
        files->Erase(operation.pFrom);
        return 0;
    };
    const NameList names{{L"A", true}, {L"z", false}, {L"Link", true}};
    EXPECT_EQ(DeleteItems(L"C:\\T\\", names), 1);
    ::CloseHandle(release);

    ASSERT_EQ(shellCalls.size(), 3u);
    const wchar_t* expected[] = {L"C:\\T\\A", L"C:\\T\\z", L"C:\\T\\Link"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shellCalls[i].from, expected[i]) << "a folder goes without its trailing backslash";
        EXPECT_TRUE(shellCalls[i].doubleNul);
        EXPECT_EQ(shellCalls[i].function, static_cast<UINT>(FO_DELETE));
        // FOF_ALLOWUNDO is what makes the shell use the recycle bin instead of deleting outright.
        // FOF_WANTNUKEWARNING still lets it ask when an item can't go there, in spite of
        // FOF_NOCONFIRMATION.
        EXPECT_EQ(shellCalls[i].flags, FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_WANTNUKEWARNING);
        EXPECT_TRUE(shellCalls[i].onWorker);
    }
    // Each of the three calls needs at least one pump to return; how many more there are depends
    // on timing.
    EXPECT_GE(record.waitingPumps, 3);
    // total = the number of names
    const std::vector<float> percents{100.0f * 2 / 3, 100.0f / 3, 0.0f};
    ASSERT_EQ(record.items.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(record.items[i].second, percents[i], 0.01);
    EXPECT_EQ(record.folders, std::vector<std::wstring>{L"C:\\T\\"});
    EXPECT_TRUE(record.notDeleted.empty());
    // An empty job shows a full gauge instead of dividing by zero.
    EXPECT_EQ(PercentOf(0, 0), 100.0f);
}

TEST_F(DeleteJobTest, TrashReportsAnItemStillThereUnlessTheUserDeclined)
{
    AddSmallTree();
    record.answer = {DeleteMethod::Trash, false};
    // Success answered, nothing done: what the shell does with a trailing backslash under Wine.
    shellAction = [](SHFILEOPSTRUCTW&) { return 0; };
    EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 1);
    // A result of 0 isn't enough: the job looks at the disk afterwards and reports each name that
    // is still there.
    EXPECT_EQ(record.notDeleted, (std::vector<std::wstring>{L"C:\\T\\A", L"C:\\T\\z"}));

    record.notDeleted.clear();
    // Both items stay here as well, but the flag says the user declined, so there is nothing to
    // report.
    shellAction = [](SHFILEOPSTRUCTW& operation) {
        operation.fAnyOperationsAborted = TRUE;
        return 0;
    };
    EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 1);
    EXPECT_TRUE(record.notDeleted.empty());

    // Names the shell would read as another entry, and paths it cannot take, never reach it.
    files->AddFile(L"C:\\T\\a");
    // Win32 drops trailing dots and blanks from a name, so a shell asked for "a." would act on the
    // file "a" beside it. The job must report such names as not deleted without calling the shell.
    files->AddFile(L"C:\\T\\a.");
    files->AddFile(L"C:\\T\\b ");
    shellCalls.clear();
    EXPECT_EQ(DeleteItems(L"C:\\T\\", {{L"a.", false}, {L"b ", false}}), 1);
    EXPECT_TRUE(shellCalls.empty());
    EXPECT_EQ(record.notDeleted, (std::vector<std::wstring>{L"C:\\T\\a.", L"C:\\T\\b "}));
    EXPECT_TRUE(files->Has(L"C:\\T\\a"));
    // 303 characters, more than the MAX_PATH of 260 that this shell function works with.
    EXPECT_FALSE(ShellTakesPath(L"C:\\" + std::wstring(300, L'x')));
    EXPECT_TRUE(ShellTakesPath(L"\\\\?\\C:\\T\\Folder\\"));
}

TEST_F(DeleteJobTest, AbortDuringATrashItemFinishesItAndHandsOnNoMore)
{
    AddSmallTree();
    record.answer = {DeleteMethod::Trash, false};
    // The abort arrives while A is with the shell. A shell call can't be taken back, so A still
    // goes, and the flag only counts before z is handed over.
    shellAction = [this](SHFILEOPSTRUCTW& operation) {
        record.job->Abort();  // pressed while the shell works (the flag is the dialog's)
        files->Erase(operation.pFrom);
        return 0;
    };
    EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 1);
    EXPECT_EQ(shellCalls.size(), 1u);
    EXPECT_FALSE(files->Has(L"C:\\T\\A"));
    EXPECT_TRUE(files->Has(L"C:\\T\\z"));
    EXPECT_EQ(record.finished, true);
}

TEST(TrashRequest, PathIsOneDoubleNulTerminatedPathWithoutTrailingBackslash)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* from;
    } cases[] = {
        {L"C:\\T\\file.txt", L"C:\\T\\file.txt"},
        {L"C:\\T\\Folder\\", L"C:\\T\\Folder"},
        {L"C:\\T\\Folder\\\\", L"C:\\T\\Folder"},
        {L"\\\\?\\C:\\T\\Folder\\", L"C:\\T\\Folder"},
        {L"\\\\server\\share\\a b;c\\", L"\\\\server\\share\\a b;c"},
    };
    for (const Case& c : cases) {
        // Holds the characters of the request's path, so it must live as long as the request is in
        // use.
        std::vector<wchar_t> source;
        // Only passed through and compared; no window call is made with it.
        HWND owner = reinterpret_cast<HWND>(0x1234);
        SHFILEOPSTRUCTW request = TrashRequest(owner, c.path, source);
        EXPECT_EQ(std::wstring(request.pFrom), c.from);
        size_t length = std::wcslen(c.from);
        // C:\T\file.txt has 13 characters, so 15 are expected: one NUL ends the path and a second
        // ends the list.
        ASSERT_EQ(source.size(), length + 2);
        EXPECT_EQ(source[length + 1], L'\0');
        EXPECT_EQ(request.pTo, nullptr);
        EXPECT_EQ(request.wFunc, static_cast<UINT>(FO_DELETE));
        // The four flags of the trash test as one number: 0x4 + 0x10 + 0x40 + 0x4000.
        EXPECT_EQ(request.fFlags, 0x4054);
        EXPECT_EQ(request.hwnd, owner);
    }
}

// The settings file of a test: [SYSTEM] deletetrash as given.
class SettingsFile {
public:
    // Writes UTF-16 with its byte order mark, which the Windows profile functions need to read the
    // file as Unicode. The file has to be complete before ReadSettings loads the value into
    // memory.
    explicit SettingsFile(int deletetrash)
    {
        std::wstring text = L"[SYSTEM]\r\ndeletetrash=" + std::to_wstring(deletetrash) + L"\r\n";
        std::string bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
        WriteFileBytes(m_dir / L"ZRX.ini", bytes);
        ReadSettings(m_dir / L"ZRX.ini", m_dir / L"App1.ini", 6);
    }
    // The body runs before m_dir is destroyed, so the settings are read anew while the test's
    // folder still exists.
    ~SettingsFile() { ReadSettings(L"", L"", 6); }
    // Reads the file and not Settings(), so tests can tell a change in memory from a saved one. A
    // missing key gives -1, which no case expects.
    int Written() { return ::GetPrivateProfileIntW(L"SYSTEM", L"deletetrash", -1, (m_dir / L"ZRX.ini").c_str()); }

private:
    TempDir m_dir{L"delete-settings"};
};

TEST_F(DeleteJobTest, TheBoxTurnsTheSettingOnForGoodAndItsAbsenceOffUntilTheEnd)
{
    // The button and the box are independent: `pressed` picks the method for this job, `ticked`
    // the setting for later ones. The first case has them disagree, with a fast delete now and the
    // trash from then on.
    struct Case {
        int before;  // in the file and in memory
        DeleteMethod pressed;
        bool ticked;
        int memoryAfter;
        int fileAfter;
    } cases[] = {
        {0, DeleteMethod::Fast, true, 1, 1},   // fast this time, trash from now on
        {0, DeleteMethod::Trash, true, 1, 1},
        {0, DeleteMethod::Fast, false, 0, 0},
    };
    for (const Case& c : cases) {
        SettingsFile file(c.before);
        // The previous case deleted the tree, so each one gets a new disk. The fixture's shell
        // callback looks `files` up at each call and follows the change.
        files = std::make_shared<FakeFiles>();
        SetFiles(files);
        files->AddFolder(L"C:\\T");
        AddSmallTree();
        record = Recorder{};
        record.answer = {c.pressed, c.ticked};
        shellCalls.clear();
        EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 1);
        EXPECT_EQ(record.chooseCalls, 1);
        EXPECT_EQ(record.opened, c.pressed) << "the button pressed decides this time";
        // The shell must have been called exactly when Trash was pressed, whatever the box says.
        EXPECT_EQ(shellCalls.empty(), c.pressed == DeleteMethod::Fast);
        EXPECT_EQ(Settings().deletetrash, c.memoryAfter);
        EXPECT_EQ(file.Written(), c.fileAfter);
    }
}

TEST_F(DeleteJobTest, WithTheSettingOnTrashWithoutAskingAndShiftAsksUntilTheProgramEnds)
{
    // SetUp has turned the setting off in memory, so the file must be read after it to bring the 1
    // back.
    SettingsFile file(1);
    ASSERT_EQ(Settings().deletetrash, 1);
    AddSmallTree();
    EXPECT_EQ(DeleteItems(L"C:\\T\\", {{L"z", false}}), 1);
    EXPECT_EQ(record.chooseCalls, 0);
    EXPECT_EQ(record.opened, DeleteMethod::Trash);
    EXPECT_EQ(shellCalls.size(), 1u);

    // Delete given with Shift held: the command switches the setting off in memory.
    RegisterDeleteCommands();
    BYTE keys[256] = {};
    ASSERT_TRUE(::GetKeyboardState(keys));
    BYTE saved[256];
    std::copy(std::begin(keys), std::end(keys), saved);
    // The high bit marks the key as held, and GetKeyState then returns a negative value. The state
    // belongs to this thread, so the copy in `saved` is put back right after the command.
    keys[VK_SHIFT] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    ASSERT_LT(::GetKeyState(VK_SHIFT), 0);
    RouteCommand(nullptr, IDM_DELETE, 0, nullptr);  // nothing selected: only the Shift rule acts
    ::SetKeyboardState(saved);
    EXPECT_EQ(Settings().deletetrash, 0);
    EXPECT_EQ(file.Written(), 1) << "the file keeps its value";

    // Every later Delete asks, as long as the box stays unticked.
    record.answer = {DeleteMethod::Fast, false};
    EXPECT_EQ(DeleteItems(L"C:\\T\\", {{L"A", true}}), 1);
    // z and A are gone by now, so another Delete needs a new file.
    files->AddFile(L"C:\\T\\w");
    EXPECT_EQ(DeleteItems(L"C:\\T\\", {{L"w", false}}), 1);
    EXPECT_EQ(record.chooseCalls, 2);
    EXPECT_EQ(file.Written(), 1);
}

TEST_F(DeleteJobTest, NoRouteReachesADriveOrShareRoot)
{
    AddSmallTree();
    // Gives the drive root an entry, so a refusal must come from the path check and not from a
    // lookup that found nothing.
    files->AddFolder(L"C:");
    struct Case {
        const wchar_t* base;
        const wchar_t* name;
    } refused[] = {
        {L"", L"C:"},
        {L"C:\\", L""},
        {L"C:\\", L"."},
        {L"C:\\T\\", L".."},
        {L"C:\\T\\..\\", L"T"},
        {L"C:\\", L"T\\A"},
        {L"\\\\server\\", L"share"},
        {L"\\\\?\\UNC\\server\\", L"share"},
        {L"\\\\?\\C:\\T\\", L".."},
        {L"T\\", L"A"},
        {L"C:T\\", L"A"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(DeleteItems(c.base, {{c.name, true}}), 0) << c.base << c.name;
        EXPECT_EQ(record.chooseCalls, 0);
    }
    // Looking at the disk is allowed before refusing, so listings may be in the log, but no
    // deletion may.
    for (const std::wstring& line : files->Log())
        EXPECT_EQ(line.rfind(L"list", 0), 0u) << "changed: " << line;
    EXPECT_TRUE(files->Has(L"C:\\T\\A\\x"));

    struct Split {
        const wchar_t* folder;
        const wchar_t* base;  // null: refused
        const wchar_t* name;
    } splits[] = {
        {L"C:\\", nullptr, nullptr},
        {L"C:", nullptr, nullptr},
        {L"\\\\server\\share\\", nullptr, nullptr},
        {L"\\\\server\\share", nullptr, nullptr},
        {L"\\\\?\\C:\\", nullptr, nullptr},
        {L"\\\\?\\UNC\\server\\share\\", nullptr, nullptr},
        {L"", nullptr, nullptr},
        {L"C:\\T\\A\\", L"C:\\T\\", L"A"},
        {L"C:\\T", L"C:\\", L"T"},
        {L"\\\\server\\share\\dir\\", L"\\\\server\\share\\", L"dir"},
        {L"\\\\?\\C:\\T\\A\\", L"C:\\T\\", L"A"},
    };
    for (const Split& s : splits) {
        auto split = SplitFolderPath(s.folder);
        if (!s.base) {
            EXPECT_FALSE(split) << s.folder;
            continue;
        }
        ASSERT_TRUE(split) << s.folder;
        EXPECT_EQ(split->first, s.base);
        EXPECT_EQ(split->second, s.name);
    }

    // The command's routes: the tree's folder (focused, or as the list's fallback) and the list.
    DeleteSources tree;
    tree.treeFocused = true;
    tree.treeFolder = L"C:\\";
    tree.treeAttributes = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_FALSE(PickDeleteSelection(tree)) << "a drive root";
    tree.treeFolder = L"D:\\Work\\";
    tree.treeAttributes = FILE_ATTRIBUTE_DIRECTORY | ATTR_ROOT;
    EXPECT_FALSE(PickDeleteSelection(tree)) << "the root of a user root";
    tree.treeAttributes = FILE_ATTRIBUTE_DIRECTORY | ATTR_LOCKED;
    EXPECT_FALSE(PickDeleteSelection(tree)) << "a locked folder";
    // The same folder without either flag is accepted, which shows that the flags caused the two
    // refusals before.
    tree.treeAttributes = FILE_ATTRIBUTE_DIRECTORY;
    auto picked = PickDeleteSelection(tree);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->base, L"D:\\");
    ASSERT_EQ(picked->names.size(), 1u);
    EXPECT_EQ(picked->names[0].name, L"Work");
    EXPECT_TRUE(picked->names[0].folder);

    // The copy keeps the plain directory attribute, so only the path itself can be the reason for
    // the refusal.
    DeleteSources list = tree;
    list.treeFocused = false;
    list.treeFolder = L"\\\\server\\share\\";
    EXPECT_FALSE(PickDeleteSelection(list)) << "an empty list falls back to the tree: a share root";
    // The root folder of a user root: only Attribute takes it, and only asked for from the list.
    DeleteSources userRoot = list;
    userRoot.treeFolder = L"D:\\Work\\";
    userRoot.treeAttributes = FILE_ATTRIBUTE_DIRECTORY | ATTR_ROOT;
    userRoot.listFocused = true;
    EXPECT_FALSE(PickDeleteSelection(userRoot));
    ASSERT_TRUE(PickDeleteSelection(userRoot, true));
    EXPECT_EQ(PickDeleteSelection(userRoot, true)->names[0].name, L"Work");
    userRoot.listFocused = false;
    EXPECT_FALSE(PickDeleteSelection(userRoot, true)) << "not asked for from the list";
    list.listFolder = L"C:\\T\\";
    list.listEntries = {{L"Locked", FILE_ATTRIBUTE_DIRECTORY | ATTR_LOCKED}};
    EXPECT_FALSE(PickDeleteSelection(list)) << "only a locked folder: nothing, not the tree's folder";
    // The locked folder is left out and the others keep their order, so Photos moves up to index
    // 1. The leading blank and the semicolon must stay part of the name.
    list.listEntries = {{L" lead;semi", FILE_ATTRIBUTE_ARCHIVE},
                        {L"Locked", FILE_ATTRIBUTE_DIRECTORY | ATTR_LOCKED},
                        {L"Photos", FILE_ATTRIBUTE_DIRECTORY}};
    picked = PickDeleteSelection(list);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->base, L"C:\\T\\");
    ASSERT_EQ(picked->names.size(), 2u);
    EXPECT_EQ(picked->names[0].name, L" lead;semi");
    EXPECT_FALSE(picked->names[0].folder);
    EXPECT_EQ(picked->names[1].name, L"Photos");
    EXPECT_TRUE(picked->names[1].folder);
}

TEST_F(DeleteJobTest, OneJobAtATimeAndClosingTheWindowAbortsIt)
{
    AddSmallTree();
    {
        // Holds the gate as another job would, with a callback that does nothing. DeleteItems must
        // give up before it even asks, and the end of the block frees the gate for the job below.
        FileJobScope other([] {});
        ASSERT_TRUE(other.Acquired());
        EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 0);
        EXPECT_EQ(record.chooseCalls, 0);
        EXPECT_TRUE(files->Has(L"C:\\T\\z"));
    }

    // A message-only window is enough: it has a queue to receive WM_CLOSE and never appears on
    // screen.
    HWND main = ::CreateWindowExW(0, L"STATIC", L"main", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(main);
    bool deferred = false;
    // Asks for the close after x. `deferred` is read at once, inside the job, because it's the
    // state during the job that matters.
    record.onPump = [&] {
        if (record.items.size() == 1) {
            RequestMainWindowClose(main);
            deferred = CloseDeferred();
        }
    };
    EXPECT_EQ(DeleteItems(L"C:\\T\\", kSmallNames), 1);
    EXPECT_TRUE(deferred) << "the window waits for the job";
    EXPECT_TRUE(::IsWindow(main));
    EXPECT_EQ(record.finished, true);
    EXPECT_TRUE(files->Has(L"C:\\T\\A\\B\\y")) << "stopped at the close";
    EXPECT_TRUE(files->Has(L"C:\\T\\z"));
    EXPECT_FALSE(FileJobRunning());
    MSG message;
    // The close is still waiting in the queue and hasn't been dispatched, which is why the window
    // exists after the job has ended.
    EXPECT_TRUE(::PeekMessageW(&message, main, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "the close comes after";
    ::DestroyWindow(main);
}

// On the disk itself (the real steps and the real shell).
class DeleteOnDiskTest : public DeleteJobTest {
protected:
    void SetUp() override
    {
        // The base comes first because it installs the replacements; the two calls after it bring
        // back the real disk and the real shell. FakeUi stays, so no dialog opens, and the
        // inherited TearDown still fits.
        DeleteJobTest::SetUp();
        SetFiles(nullptr);
        SetShellFileOperation(nullptr);
    }
    TempDir dir{L"delete"};
};

TEST_F(DeleteOnDiskTest, FastDeletesReadOnlyFilesAndFolders)
{
    ASSERT_TRUE(::CreateDirectoryW((dir / L"RO").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(dir / L"RO\\inner.txt", "x"));
    ASSERT_TRUE(WriteFileBytes(dir / L"ro.txt", "y"));
    ::SetFileAttributesW((dir / L"RO\\inner.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW((dir / L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW((dir / L"RO").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(DeleteItems(dir.path(), {{L"RO", true}, {L"ro.txt", false}}), 1);
    // Windows refuses to delete a read-only file, so an empty error list means the job cleared the
    // attribute first.
    EXPECT_TRUE(record.errors.empty());
    EXPECT_FALSE(FileExists(dir / L"RO"));
    EXPECT_FALSE(FileExists(dir / L"ro.txt"));
}

TEST_F(DeleteOnDiskTest, AFolderLinkGoesAsALinkAndItsTargetKeepsItsFiles)
{
    ASSERT_TRUE(::CreateDirectoryW((dir / L"Target").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(dir / L"Target\\keep.txt", "k"));
    ASSERT_TRUE(::CreateDirectoryW((dir / L"Holder").c_str(), nullptr));
    test::Links links;
    if (!links.Make(dir / L"Holder\\Link", dir / L"Target", true))
        GTEST_SKIP() << "no folder links can be made here";
    FindRecord link;
    // Makes sure the job will see a link here; with an ordinary folder the checks below would
    // prove nothing.
    ASSERT_TRUE(Files().Examine(dir / L"Holder\\Link", link));
    ASSERT_TRUE(IsFolderLink(link));
    // keep.txt can be reached through the link, so a count of 1 would mean that the walk had
    // entered it.
    EXPECT_EQ(CountNames(dir.path(), {{L"Holder", true}}).files, 0);
    EXPECT_EQ(DeleteItems(dir.path(), {{L"Holder", true}}), 1);
    EXPECT_TRUE(FileExists(dir / L"Target\\keep.txt"));
    if (FileExists(dir / L"Holder\\Link")) {
        // Wine 8 follows the link when asked to remove it (the target is not empty: refused); on
        // Windows the link itself goes.
        EXPECT_EQ(record.errors.size(), 2u) << "the link and its folder are reported";
        GTEST_SKIP() << "Wine cannot remove a folder link itself";
    }
    EXPECT_FALSE(FileExists(dir / L"Holder"));
}

TEST_F(DeleteOnDiskTest, TrashTakesAFileAndAFolder)
{
    ASSERT_TRUE(::CreateDirectoryW((dir / L"Folder").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(dir / L"Folder\\in.txt", "i"));
    ASSERT_TRUE(WriteFileBytes(dir / L"file.txt", "f"));
    record.answer = {DeleteMethod::Trash, false};
    EXPECT_EQ(DeleteItems(dir.path(), {{L"Folder", true}, {L"file.txt", false}}), 1);
    // Filled when a name is still on disk after the shell call, so this also covers a shell that
    // reports success without acting.
    EXPECT_TRUE(record.notDeleted.empty());
    EXPECT_FALSE(FileExists(dir / L"Folder"));
    EXPECT_FALSE(FileExists(dir / L"file.txt"));
}

} // namespace
} // namespace zrx
