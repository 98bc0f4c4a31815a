/*
 * Runs whole copy and move jobs through RunCopyMoveJob and checks the return value, the files left
 * behind and what the user was shown. Except in the last test, which works on the real disk, the
 * job sees an in-memory file system whose hooks can inject errors or change files between two
 * steps. Its dialog is a fake that records calls into a Script and takes its answers from there.
 * The fixture installs both before a test and removes them afterwards, because they and the
 * settings are global. Tests that run several jobs reset the script between runs, so that counts
 * belong to one job.
 */
#include "zrx/fileops/CopyJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/LongPath.h"
#include "support/MemoryFiles.h"
#include "testkit/TestKit.h"
#include "zrx/core/Settings.h"

namespace zrx {
namespace {

using test::MemoryFiles;

// What the job showed its dialog, and how the dialog answers.
struct Script {
    // Left empty when a test expects no question; a prompt then fails the test.
    std::function<int(ConflictQuestion&)> answer;
    // Runs at each pump of the dialog with the live job, which is how a test gets hold of the job
    // to abort it or to act while it is running.
    std::function<void(CopyJob&)> onPump;
    bool report = false;

    // Each question is copied before the answer is applied, so the entry shows what the job
    // offered and not the choice made.
    std::vector<ConflictQuestion> asked;
    std::vector<std::pair<DWORD, std::wstring>> errors;
    std::vector<std::wstring> refused;
    // Item and percent updates go into one list in call order, which lets a test check that
    // progress does not run backwards across files.
    std::vector<float> percents;
    std::wstring countingText;
    // Stays 0 when a job is refused before its dialog opens.
    int created = 0;
    bool finishedAborted = false;
};

// Keeps only references: the script belongs to the fixture, so what was recorded can still be read
// after the job has dropped its dialog.
class FakeUi : public CopyJobUi {
public:
    FakeUi(CopyJob& job, Script& script) : m_job(job), m_script(script) {}
    bool Create(uint32_t, const std::wstring& text) override
    {
        m_script.countingText = text;
        ++m_script.created;
        return true;
    }
    void ShowItem(const std::wstring&, float percent) override { m_script.percents.push_back(percent); }
    void ShowPercent(float percent) override { m_script.percents.push_back(percent); }
    void ShowFolders(const std::wstring&, const std::wstring&) override {}
    void SetLamp(Lamp) override {}
    void Pump() override
    {
        if (m_script.onPump)
            m_script.onPump(m_job);
    }
    // Stores the question, then lets the script fill in the choice and pick the result. An answer
    // of kPromptAbort also calls Abort on the job, so the job learns of it through its own state
    // as well as from the return value.
    int Prompt(ConflictQuestion& question) override
    {
        m_script.asked.push_back(question);
        if (!m_script.answer) {
            // ADD_FAILURE marks the test as failed but does not leave the function, so a result
            // must still be returned to the job.
            ADD_FAILURE() << "unexpected prompt";
            return kPromptAbort;
        }
        int result = m_script.answer(question);
        if (result == kPromptAbort)
            m_job.Abort();
        return result;
    }
    void Fold() override {}
    void ShowError(DWORD error, const std::wstring& path) override { m_script.errors.push_back({error, path}); }
    void Refuse(const wchar_t* key, const wchar_t*) override { m_script.refused.push_back(key); }
    bool ReportTicked() override { return m_script.report; }
    void Finish(bool aborted) override { m_script.finishedAborted = aborted; }

private:
    CopyJob& m_job;
    Script& m_script;
};

// Answers every prompt with a result; the radio state `choice` unless only Rename is offered.
std::function<int(ConflictQuestion&)> Answer(uint32_t choice, int result = kPromptOk)
{
    // Captures by value because the returned function is called long after Answer has returned.
    // The choice is written whatever the result is, so a Skip answer carries one too.
    return [=](ConflictQuestion& question) {
        question.choice = question.renameOnly ? kChoiceRename : choice;
        return result;
    };
}

// Holds what each test shares: the memory files, the script and a copy of the settings to restore.
class CopyJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files = std::make_shared<MemoryFiles>();
        SetFiles(files);
        // The maker passes the script member by reference. Assigning a new Script{} between two
        // runs therefore resets what the next dialog uses without installing the maker again.
        SetCopyJobUiMaker([this](CopyJob& job) { return std::make_unique<FakeUi>(job, script); });
        // Must come before any setting is changed, or TearDown would restore the changed values.
        saved = Settings();
        // With 1 the generated number is one above the highest in use and starts at 2; the rename
        // test sets 0 and gets (1) as its first number.
        Settings().intelirename = 1;
        files->AddFolder(L"C:\\src");
        files->AddFolder(L"C:\\dst");
    }
    // The maker's lambda captures this fixture, so it has to be taken out before the fixture is
    // destroyed. SetFiles(nullptr) puts the real disk back.
    void TearDown() override
    {
        SetCopyJobUiMaker(nullptr);
        SetFiles(nullptr);
        Settings() = saved;
    }
    // Returns the job's own result: 1 for a copy that ran to its end, 2 for a move, 0 for a job
    // that was refused, aborted or stopped by an error. The destination is written with its
    // trailing backslash.
    int Run(std::vector<std::wstring> paths, const std::wstring& destination = L"C:\\dst\\", uint32_t mode = kJobCopy)
    {
        return RunCopyMoveJob(PathListFromPaths(paths), destination, mode);
    }

    std::shared_ptr<MemoryFiles> files;
    Script script;
    AppSettings saved;
};

TEST_F(CopyJobTest, CopiesAndMovesTreesAndCountsThem)
{
    // AddFile also makes the parent folders, so tree and sub exist without being added. The
    // selection comes to two folders (tree, sub) and three files (a, b, c), the numbers expected
    // below.
    files->AddFile(L"C:\\src\\a.txt", "alpha");
    files->AddFile(L"C:\\src\\tree\\b.txt", "beta");
    files->AddFile(L"C:\\src\\tree\\sub\\c.txt", "gamma", 7, FILE_ATTRIBUTE_READONLY);
    files->Find(L"C:\\src\\tree")->attributes |= FILE_ATTRIBUTE_HIDDEN;
    files->Find(L"C:\\src\\tree")->lastWrite = 4242;
    script.report = true;
    // Starts from 0 so that the change to 1 can only come from the ticked box.
    Settings().reportaftercopy = 0;
    EXPECT_EQ(Run({L"C:\\src\\a.txt", L"C:\\src\\tree"}), 1);
    EXPECT_EQ(script.countingText, L"Folder Count : 2    File Count : 3    ");
    EXPECT_EQ(files->Data(L"C:\\dst\\a.txt"), "alpha");
    EXPECT_EQ(files->Data(L"C:\\dst\\tree\\sub\\c.txt"), "gamma");
    EXPECT_EQ(files->Find(L"C:\\dst\\tree\\sub\\c.txt")->lastWrite, 7u);
    // A created folder takes the source folder's bits and time.
    EXPECT_TRUE(files->Find(L"C:\\dst\\tree")->attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(files->Find(L"C:\\dst\\tree")->lastWrite, 4242u);
    const CopyReportRecord& r = CopyReport();
    // Comparing the counters as one vector prints them all on a mismatch; the order is folders
    // counted, files counted, folders created, files newly copied, files overwritten.
    EXPECT_EQ((std::vector<int>{r.foldersCounted, r.filesCounted, r.createdFolders, r.newCopiedFiles, r.overwrittenFiles}),
              (std::vector<int>{2, 3, 2, 3, 0}));
    EXPECT_EQ(Settings().reportaftercopy, 1) << "a box ticked during a job turns the setting on";
    script.report = false;
    EXPECT_EQ(Run({L"C:\\src\\a.txt"}, L"C:\\src\\tree\\"), 1);
    EXPECT_EQ(Settings().reportaftercopy, 1) << "a setting of 1 is never turned off by a job";

    // Moving on one volume renames the folder whole: it is never listed.
    files->AddFolder(L"C:\\other");
    // Drops the folders listed by the two copies above, so that only the move is judged.
    files->listed.clear();
    EXPECT_EQ(Run({L"C:\\dst\\tree"}, L"C:\\other\\", kJobMove), 2);
    EXPECT_TRUE(files->Exists(L"C:\\other\\tree\\sub\\c.txt"));
    EXPECT_FALSE(files->Exists(L"C:\\dst\\tree"));
    for (const std::wstring& folder : files->listed)
        EXPECT_EQ(folder.find(L"other\\tree"), std::wstring::npos);
}

TEST_F(CopyJobTest, MovesToAnotherVolumeEntryByEntry)
{
    // Another drive letter stands for another volume, where a rename is not possible and each
    // entry has to be copied and then deleted.
    files->AddFolder(L"D:\\dst");
    files->AddFile(L"C:\\src\\tree\\a.txt", "alpha");
    files->AddFile(L"C:\\src\\tree\\deep\\b.txt", "beta");
    files->AddFile(L"C:\\src\\one.txt", "one");
    EXPECT_EQ(Run({L"C:\\src\\tree", L"C:\\src\\one.txt"}, L"D:\\dst\\", kJobMove), 2);
    EXPECT_EQ(files->Data(L"D:\\dst\\tree\\deep\\b.txt"), "beta");
    EXPECT_EQ(files->Data(L"D:\\dst\\one.txt"), "one");
    EXPECT_FALSE(files->Exists(L"C:\\src\\tree"));
    EXPECT_FALSE(files->Exists(L"C:\\src\\one.txt"));
    EXPECT_TRUE(script.errors.empty());

    // A source that cannot be deleted after its copy is reported; the copy stays, the job goes on.
    files->AddFile(L"C:\\src\\held.txt", "held");
    files->AddFile(L"C:\\src\\next.txt", "next");
    // The hook gets the name of the file call and its path; a nonzero return makes that call fail
    // with this error, 0 lets it go ahead. Here only the delete of held.txt fails.
    files->fail = [](const char* call, const std::wstring& path) -> DWORD {
        return std::string(call) == "delete" && path == L"C:\\src\\held.txt" ? ERROR_SHARING_VIOLATION : 0;
    };
    // The result is still 2 although one source stays behind: a failed delete does not turn the
    // move into a failed job.
    EXPECT_EQ(Run({L"C:\\src\\held.txt", L"C:\\src\\next.txt"}, L"D:\\dst\\", kJobMove), 2);
    EXPECT_EQ(files->Data(L"D:\\dst\\held.txt"), "held");
    EXPECT_TRUE(files->Exists(L"C:\\src\\held.txt"));
    EXPECT_EQ(files->Data(L"D:\\dst\\next.txt"), "next");
    // An ASSERT, because the next lines index the first error and must not run on an empty list.
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0].first, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(script.errors[0].second, L"C:\\src\\held.txt");
}

// Each row of the conflict table, with the answer given and what is on disk afterwards.
TEST_F(CopyJobTest, ConflictsAreDecidedByTheTable)
{
    // Only the order of the two times matters. The source always holds the five bytes 12345, so a
    // target of 12345 has equal size and one of old (three bytes) does not.
    constexpr uint64_t kOld = 100, kNew = 200;
    struct Case {
        const char* what;
        uint64_t sourceTime, targetTime;
        std::string targetData;
        // Null in the first row, so a question there would fail the test through the fake dialog.
        std::function<int(ConflictQuestion&)> answer;
        bool asked;
        std::string expected;  // the target's bytes afterwards
        // Null for rows that make no second file. The Rename row expects (2) because no numbered
        // name exists yet and SetUp chose intelirename 1.
        const wchar_t* renamedTo = nullptr;
    } cases[] = {
        {"equal facts are skipped silently", kOld, kOld, "12345", nullptr, false, "12345"},
        {"different size asks; Over Write", kOld, kOld, "old", Answer(kChoiceOverWrite), true, "12345"},
        {"New Time with a newer source", kNew, kOld, "old", Answer(kChoiceNewTime), true, "12345"},
        {"New Time with an older source", kOld, kNew, "old", Answer(kChoiceNewTime), true, "old"},
        {"New Time with equal times", kOld, kOld, "old", Answer(kChoiceNewTime), true, "old"},
        {"Skip", kNew, kOld, "old", Answer(kChoiceOverWrite, kPromptSkip), true, "old"},
        {"Rename", kNew, kOld, "old", Answer(kChoiceRename), true, "old", L"C:\\dst\\r(2).txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file system per row keeps r(2).txt or an overwritten target from leaking into
        // the next one. It has to be installed again so that the job and the checks look at the
        // same files.
        files = std::make_shared<MemoryFiles>();
        SetFiles(files);
        script = Script{};
        script.answer = c.answer;
        files->AddFile(L"C:\\src\\r.txt", "12345", c.sourceTime);
        files->AddFile(L"C:\\dst\\r.txt", c.targetData, c.targetTime);
        EXPECT_EQ(Run({L"C:\\src\\r.txt"}), 1);
        EXPECT_EQ(script.asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_FALSE(script.asked[0].renameOnly);
        }
        // New Time writes only when the source is strictly newer: 200 against 100 gives 12345,
        // while 100 against 200 and 100 against 100 both leave old.
        EXPECT_EQ(files->Data(L"C:\\dst\\r.txt"), c.expected);
        if (c.renamedTo) {
            EXPECT_EQ(files->Data(c.renamedTo), "12345");
        }
        // PathsUnder counts the folder itself too: dst and r.txt make 2, and a renamed copy makes
        // 3. Any leftover working file would raise the count.
        EXPECT_EQ(files->PathsUnder(L"C:\\dst").size(), c.renamedTo ? 3u : 2u) << "no temporary file is left";
    }
}

TEST_F(CopyJobTest, RenameOnlyConflictsOfferTheNumberedName)
{
    files->AddFile(L"C:\\src\\report.txt", "r");
    files->AddFile(L"C:\\src\\report(6).txt", "r6");
    files->AddFile(L"C:\\src\\Photos\\p.jpg", "p");
    files->AddFile(L"C:\\dst\\Photos", "a file where a folder comes");
    files->AddFolder(L"C:\\dst\\report.txt");
    // Although the script says Over Write, these questions are rename-only, so Answer replaces the
    // choice with Rename.
    script.answer = Answer(kChoiceOverWrite);
    // Into its own folder: the file is asked with Rename alone, one above the highest number.
    EXPECT_EQ(Run({L"C:\\src\\report.txt", L"C:\\src\\Photos"}, L"C:\\src\\"), 1);
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_TRUE(script.asked[0].renameOnly);
    // report(6).txt is the highest number in the folder, so the next is 7, not the free 2. Photos
    // has no numbered neighbour and gets 2.
    EXPECT_EQ(script.asked[0].generatedName, L"report(7).txt");
    EXPECT_EQ(files->Data(L"C:\\src\\report(7).txt"), "r");
    EXPECT_EQ(script.asked[1].generatedName, L"Photos(2)");
    EXPECT_EQ(files->Data(L"C:\\src\\Photos(2)\\p.jpg"), "p");

    // Folder onto file and file onto folder.
    script = Script{};
    script.answer = Answer(kChoiceOverWrite);
    // Without intelirename the first number is 1, as the names below show.
    Settings().intelirename = 0;
    EXPECT_EQ(Run({L"C:\\src\\report.txt", L"C:\\src\\Photos"}), 1);
    ASSERT_EQ(script.asked.size(), 2u);
    // Neither entry can replace the other kind, so both questions must offer Rename alone, even
    // though source and destination are different folders here.
    EXPECT_TRUE(script.asked[0].renameOnly && script.asked[1].renameOnly);
    EXPECT_EQ(files->Data(L"C:\\dst\\report(1).txt"), "r");
    EXPECT_EQ(files->Data(L"C:\\dst\\Photos(1)\\p.jpg"), "p");
    EXPECT_EQ(files->Data(L"C:\\dst\\Photos"), "a file where a folder comes");
}

TEST_F(CopyJobTest, AllSameFromThenRulesTheRestOfTheJob)
{
    for (int i = 0; i < 3; ++i) {
        std::wstring name = L"f" + std::to_wstring(i) + L".txt";
        files->AddFile(L"C:\\src\\" + name, "new", 100);
        // f0 and f1 differ in time (100 against 50) and raise a conflict; f2 matches in size and
        // time and would normally be skipped without a word.
        files->AddFile(L"C:\\dst\\" + name, i == 2 ? "new" : "old", i == 2 ? 100 : 50);  // the last: equal facts
    }
    // f3 is copied from dst into dst, so it meets itself and could only be renamed.
    files->AddFile(L"C:\\dst\\f3.txt", "self");
    // The bytes of f2 are the same before and after, so only a changed id can show that the file
    // was replaced.
    const uint64_t f2 = files->Find(L"C:\\dst\\f2.txt")->id;
    script.answer = Answer(kChoiceOverWrite, kPromptAllSame);
    EXPECT_EQ(Run({L"C:\\src\\f0.txt", L"C:\\src\\f1.txt", L"C:\\src\\f2.txt", L"C:\\dst\\f3.txt"}), 1);
    EXPECT_EQ(script.asked.size(), 1u) << "asked once, then the choice applies";
    EXPECT_EQ(files->Data(L"C:\\dst\\f1.txt"), "new");
    // equal facts are overwritten too, and a rename-only item is skipped without a question
    EXPECT_NE(files->Find(L"C:\\dst\\f2.txt")->id, f2);
    EXPECT_FALSE(files->Exists(L"C:\\dst\\f3(2).txt"));
    EXPECT_EQ(files->Data(L"C:\\dst\\f3.txt"), "self");
}

// Rename for all over many conflicts of one name lists the folder once, not once per conflict.
TEST_F(CopyJobTest, RenameForAllNumbersOnWithoutListingAgain)
{
    // This file makes even the first item a conflict; it is asked once and the answer then covers
    // the other 19.
    files->AddFile(L"C:\\dst\\a.txt", "there", 1);
    PathList items;
    for (int i = 0; i < 20; ++i) {
        std::wstring folder = L"C:\\src\\f" + std::to_wstring(i);
        files->AddFile(folder + L"\\a.txt", "copy " + std::to_string(i), 5);
        items.push_back(PathListFromPaths({folder + L"\\a.txt"})[0]);
    }
    script.answer = Answer(kChoiceRename, kPromptAllSame);
    // Cleared so that the count at the end holds only listings made by the job.
    files->listed.clear();
    EXPECT_EQ(RunCopyMoveJob(items, L"C:\\dst\\", kJobCopy), 1);
    // The files must also be numbered in item order: item 0 becomes a(2).txt and item 19 becomes
    // a(21).txt.
    EXPECT_EQ(script.asked.size(), 1u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(files->Data(L"C:\\dst\\a(" + std::to_wstring(i + 2) + L").txt"), "copy " + std::to_string(i));
    // once to see that it is not locked, once for the first number
    EXPECT_LE(std::count(files->listed.begin(), files->listed.end(), L"C:\\dst"), 2);
}

// Letter case, a short name or a link must never make a copy overwrite or enter itself, even
// after "All same from then" with Over Write.
TEST_F(CopyJobTest, TheSameEntryByAnotherPathIsNeverOverwritten)
{
    files->AddFile(L"C:\\src\\Data.txt", "precious");
    files->AddFile(L"C:\\src\\Folder\\in.txt", "inside");
    files->AddAlias(L"C:\\SRC~1", L"C:\\src");
    files->AddLink(L"C:\\link", L"C:\\src");
    // Contents could look right even after a file was written over itself, so the ids are kept and
    // compared after each job.
    const uint64_t data = files->Find(L"C:\\src\\Data.txt")->id;
    const uint64_t inside = files->Find(L"C:\\src\\Folder\\in.txt")->id;
    // Three other spellings of C:\src: different letter case, a short name and a link. Comparing
    // path text alone would take none of them for the source folder.
    for (const wchar_t* destination : {L"c:\\SRC\\", L"C:\\SRC~1\\", L"C:\\link\\"}) {
        // A first conflict sets Over Write for all that follow.
        files->AddFile(L"C:\\other\\first.txt", "newer", 900);
        // Added again in each pass, because the pass before left the newer bytes here and there
        // would be no conflict to answer.
        files->AddFile(L"C:\\src\\first.txt", "older", 100);
        script = Script{};
        script.answer = Answer(kChoiceOverWrite, kPromptAllSame);
        PathList items = PathListFromPaths({L"C:\\other\\first.txt", L"C:\\src\\Data.txt", L"C:\\src\\Folder"});
        EXPECT_EQ(RunCopyMoveJob(items, destination, kJobCopy), 1);
        // Proves that Over Write for all was in force when Data.txt and Folder came up.
        EXPECT_EQ(files->Data(L"C:\\src\\first.txt"), "newer");
        EXPECT_EQ(files->Find(L"C:\\src\\Data.txt")->id, data) << "not written over itself";
        EXPECT_EQ(files->Find(L"C:\\src\\Folder\\in.txt")->id, inside);
        // The five are src, Data.txt, Folder, in.txt and first.txt; a sixth would mean that a
        // numbered copy had been made.
        EXPECT_EQ(files->PathsUnder(L"C:\\src").size(), 5u);
    }
}

TEST_F(CopyJobTest, RefusesLockedOverlappingAndUnreadableDestinations)
{
    files->AddFile(L"C:\\src\\tree\\sub\\a.txt", "a");
    // Makes dst\into\sub the same folder as src\tree\sub, an overlap that the path text does not
    // show.
    files->AddLink(L"C:\\dst\\into", L"C:\\src\\tree");
    struct Case {
        std::wstring item, destination;
        // The row with null copies a file into the folder it is already in. That is no overlap,
        // only a name conflict, which the Rename answer resolves.
        const wchar_t* refusal;  // null: runs
    } cases[] = {
        {L"C:\\src\\tree", L"C:\\src\\tree\\", L"error_overlaped"},
        {L"C:\\src\\tree", L"C:\\src\\tree\\sub\\", L"error_overlaped"},
        {L"C:\\src\\tree", L"c:\\SRC\\TREE\\SUB\\", L"error_overlaped"},
        {L"C:\\src\\tree", L"C:\\dst\\into\\sub\\", L"error_overlaped"},
        {L"C:\\src\\tree\\sub\\a.txt", L"C:\\src\\tree\\sub\\", nullptr},
        {L"C:\\src\\tree", L"C:\\locked\\", L"error_locked"},
    };
    files->AddFolder(L"C:\\locked");
    // Only listing fails; the folder exists and can be found, which sets this case apart from the
    // missing folder tried at the end.
    files->fail = [](const char* call, const std::wstring& path) -> DWORD {
        return std::string(call) == "list" && path == L"C:\\locked" ? ERROR_ACCESS_DENIED : 0;
    };
    for (const Case& c : cases) {
        script = Script{};
        script.answer = Answer(kChoiceRename);
        int result = Run({c.item}, c.destination);
        if (c.refusal) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(script.refused, std::vector<std::wstring>{c.refusal});
            EXPECT_EQ(script.created, 0) << "no dialog";
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(script.refused.empty());
        }
    }
    script = Script{};
    // A missing destination and an empty selection also give 0, but without a refusal message.
    EXPECT_EQ(Run({L"C:\\src\\tree"}, L"C:\\nowhere\\"), 0);
    EXPECT_EQ(RunCopyMoveJob({}, L"C:\\dst\\", kJobCopy), 0);
    EXPECT_TRUE(script.refused.empty());
}

// A copy leaves links out altogether. Following out would copy files from outside the selection,
// and following up would lead back to tree again and again.
TEST_F(CopyJobTest, FolderLinksAreNeverEntered)
{
    files->AddFile(L"C:\\outside\\keep.txt", "keep");
    files->AddFile(L"C:\\src\\tree\\a.txt", "a");
    files->AddLink(L"C:\\src\\tree\\out", L"C:\\outside");
    files->AddLink(L"C:\\src\\tree\\up", L"C:\\src");  // a link to its own ancestor
    EXPECT_EQ(Run({L"C:\\src\\tree"}), 1);
    EXPECT_EQ(files->Data(L"C:\\dst\\tree\\a.txt"), "a");
    EXPECT_FALSE(files->Exists(L"C:\\dst\\tree\\out"));
    EXPECT_FALSE(files->Exists(L"C:\\dst\\tree\\up"));
    for (const std::wstring& folder : files->listed)
        EXPECT_TRUE(folder.find(L"outside") == std::wstring::npos) << std::string(folder.begin(), folder.end());

    // A reparse point that is no link (a cloud placeholder) is a folder like any other.
    files->AddPlaceholderFolder(L"C:\\src\\Cloud", 0x9000001A);
    files->AddFile(L"C:\\src\\Cloud\\doc.txt", "doc");
    script = Script{};
    EXPECT_EQ(Run({L"C:\\src\\Cloud"}), 1);
    // The placeholder is counted like a plain folder, so it was neither skipped nor taken for a
    // link.
    EXPECT_EQ(script.countingText, L"Folder Count : 1    File Count : 1    ");
    EXPECT_EQ(files->Data(L"C:\\dst\\Cloud\\doc.txt"), "doc");

    // A move takes the link itself along; its target's files stay where they are.
    files->AddFolder(L"C:\\moved");
    // Source and destination are on one volume, so tree is renamed whole and the link inside it
    // goes along, still leading to C:\outside.
    EXPECT_EQ(Run({L"C:\\src\\tree"}, L"C:\\moved\\", kJobMove), 2);
    EXPECT_TRUE(files->Exists(L"C:\\moved\\tree\\out\\keep.txt"));
    EXPECT_EQ(files->Data(L"C:\\outside\\keep.txt"), "keep");
}

TEST_F(CopyJobTest, AbortAndFailureMidFileLoseNothing)
{
    // Four passes: new or existing target, each stopped once by an abort and once by a write
    // error. In each case the file before the interruption must be complete and the one after it
    // untouched.
    for (bool overwrite : {false, true})
        for (bool abort : {true, false}) {
            SCOPED_TRACE(std::string(overwrite ? "overwrite " : "new ") + (abort ? "abort" : "failure"));
            files = std::make_shared<MemoryFiles>();
            SetFiles(files);
            script = Script{};
            script.answer = Answer(kChoiceOverWrite);
            files->AddFolder(L"C:\\dst");
            files->AddFile(L"C:\\src\\first.txt", "done");
            files->AddFile(L"C:\\src\\big.bin", "0123456789abcdef");
            files->AddFile(L"C:\\src\\last.txt", "never");
            if (overwrite)
                files->AddFile(L"C:\\dst\\big.bin", "old bytes", 1, FILE_ATTRIBUTE_READONLY);
            // Null until the first pump hands over the job, and of use only while Run is
            // executing.
            CopyJob* running = nullptr;
            script.onPump = [&](CopyJob& job) { running = &job; };
            bool failNext = false;
            // Half way through big.bin (the only file that reaches 8 bytes).
            files->onChunk = [&](const std::wstring&, uint64_t copied) {
                // first.txt has 4 bytes and last.txt 5, so a count of 8 can only come from the 16
                // bytes of big.bin.
                if (copied != 8)
                    return;
                if (abort && running)
                    running->Abort();
                failNext = !abort;
            };
            files->fail = [&](const char* call, const std::wstring&) -> DWORD {
                // std::exchange clears the flag as it reads it, so exactly one chunk fails: the
                // first one asked for after the half-way mark.
                return std::string(call) == "copy-chunk" && std::exchange(failNext, false) ? ERROR_DISK_FULL : 0;
            };
            EXPECT_EQ(Run({L"C:\\src\\first.txt", L"C:\\src\\big.bin", L"C:\\src\\last.txt"}), 0);
            EXPECT_TRUE(script.finishedAborted);
            EXPECT_EQ(files->Data(L"C:\\dst\\first.txt"), "done") << "finished files stay";
            EXPECT_FALSE(files->Exists(L"C:\\dst\\last.txt"));
            if (overwrite) {
                // The old bytes and the read-only bit must both survive, so the job may neither
                // write into the target directly nor leave its attributes changed when it stops.
                EXPECT_EQ(files->Data(L"C:\\dst\\big.bin"), "old bytes");
                EXPECT_TRUE(files->Find(L"C:\\dst\\big.bin")->attributes & FILE_ATTRIBUTE_READONLY);
            } else {
                EXPECT_FALSE(files->Exists(L"C:\\dst\\big.bin"));
            }
            // Again with dst itself: dst and first.txt make 2, and the old big.bin makes 3.
            EXPECT_EQ(files->PathsUnder(L"C:\\dst").size(), overwrite ? 3u : 2u) << "no temporary file is left";
            // An abort is the user's own wish and shows no message; a failed write shows exactly
            // one.
            EXPECT_EQ(script.errors.size(), abort ? 0u : 1u);
        }
}

TEST_F(CopyJobTest, ATargetThatAppearsMeanwhileIsAConflict)
{
    files->AddFile(L"C:\\src\\late.txt", "mine");
    // The hook runs just before the named call. The target is missing when the job looks for
    // conflicts and appears as the copy starts; the Exists check keeps it from being added again
    // on a later attempt.
    files->before = [&](const char* call, const std::wstring&) {
        if (std::string(call) == "copy" && !files->Exists(L"C:\\dst\\late.txt"))
            files->AddFile(L"C:\\dst\\late.txt", "theirs", 5);
    };
    script.answer = Answer(kChoiceOverWrite, kPromptSkip);
    EXPECT_EQ(Run({L"C:\\src\\late.txt"}), 1);
    EXPECT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(files->Data(L"C:\\dst\\late.txt"), "theirs");

    // A folder that turns up is merged into, as one that was there.
    files->AddFile(L"C:\\src\\Tree\\in.txt", "in");
    // The same for a folder: it turns up just before the job creates its own. The script below has
    // no answer, so merging must also happen without a question.
    files->before = [&](const char* call, const std::wstring& path) {
        if (std::string(call) == "create" && path.find(L"Tree") != std::wstring::npos && !files->Exists(L"C:\\dst\\Tree"))
            files->AddFile(L"C:\\dst\\Tree\\theirs.txt", "theirs");
    };
    script = Script{};
    EXPECT_EQ(Run({L"C:\\src\\Tree"}), 1);
    EXPECT_EQ(files->Data(L"C:\\dst\\Tree\\in.txt"), "in");
    EXPECT_EQ(files->Data(L"C:\\dst\\Tree\\theirs.txt"), "theirs");

    // A copy that fails before making anything leaves alone what another program put there.
    files->AddFile(L"C:\\src\\locked.txt", "mine");
    files->before = [&](const char* call, const std::wstring& path) {
        if (std::string(call) == "copy" && path == L"C:\\dst\\locked.txt")
            files->AddFile(L"C:\\dst\\locked.txt", "theirs");
    };
    // The target appears and the copy then fails with an error other than already exists. The job
    // must not delete the file as if it were its own unfinished copy.
    files->fail = [](const char* call, const std::wstring& path) -> DWORD {
        return std::string(call) == "copy" && path == L"C:\\dst\\locked.txt" ? ERROR_SHARING_VIOLATION : 0;
    };
    script = Script{};
    EXPECT_EQ(Run({L"C:\\src\\locked.txt"}), 0);
    EXPECT_EQ(files->Data(L"C:\\dst\\locked.txt"), "theirs");
    ASSERT_EQ(script.errors.size(), 1u);
    files->fail = nullptr;

    // One that the copy keeps meeting but that cannot be examined ends the job with a message
    // instead of a loop.
    files->before = nullptr;
    files->AddFile(L"C:\\src\\ghost.txt", "g");
    // The copy always says the target exists while looking at it is denied, so there are no facts
    // to ask about and trying again would never end.
    files->fail = [](const char* call, const std::wstring& path) -> DWORD {
        std::string name(call);
        if (path != L"C:\\dst\\ghost.txt")
            return 0;
        return name == "copy" ? ERROR_FILE_EXISTS : name == "examine" ? ERROR_ACCESS_DENIED : 0;
    };
    script = Script{};
    EXPECT_EQ(Run({L"C:\\src\\ghost.txt"}), 0);
    ASSERT_EQ(script.errors.size(), 1u);
    // The message carries the error of the copy, not the access error from examining the target.
    EXPECT_EQ(script.errors[0].first, static_cast<DWORD>(ERROR_FILE_EXISTS));
}

TEST_F(CopyJobTest, ReadOnlyHiddenAndSystemTargetsAreOverwritten)
{
    const DWORD kinds[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN};
    for (DWORD kind : kinds) {
        files->AddFile(L"C:\\src\\t.txt", "new", 300);
        // Puts the old bytes and the next attribute back in each pass, as the previous pass has
        // replaced the target.
        files->AddFile(L"C:\\dst\\t.txt", "old", 100, kind);
        script = Script{};
        script.answer = Answer(kChoiceOverWrite);
        EXPECT_EQ(Run({L"C:\\src\\t.txt"}), 1);
        EXPECT_EQ(files->Data(L"C:\\dst\\t.txt"), "new") << kind;
        EXPECT_TRUE(script.errors.empty());
    }
}

TEST_F(CopyJobTest, OneFileJobAtATimeAndProgressEndsFull)
{
    for (int i = 0; i < 5; ++i)
        files->AddFile(L"C:\\src\\f" + std::to_wstring(i), std::string(40, 'x'));
    // Remains -1 if no pump ever happened, so the later check for 0 proves both that the inner job
    // was tried and that it was refused. It also limits the attempt to one.
    int nested = -1;
    script.onPump = [&](CopyJob&) {
        if (nested == -1)
            nested = RunCopyMoveJob(PathListFromPaths({L"C:\\src\\f0"}), L"C:\\src\\", kJobCopy);
    };
    EXPECT_EQ(Run({L"C:\\src\\f0", L"C:\\src\\f1", L"C:\\src\\f2", L"C:\\src\\f3", L"C:\\src\\f4"}), 1);
    EXPECT_EQ(nested, 0) << "a job asked for during a job is refused";
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(script.percents.empty());
    for (size_t i = 1; i < script.percents.size(); ++i)
        EXPECT_GE(script.percents[i], script.percents[i - 1]);
    EXPECT_LE(script.percents.back(), 100.0f);
}

// What changes under a running job is passed over, not an error: a listed file that is gone by
// its turn, a link that cannot follow a move to another volume. A folder merged into that leads
// back into the source is refused instead of copied into itself without end.
TEST_F(CopyJobTest, EntriesThatChangeUnderTheJobArePassedOver)
{
    files->AddFile(L"C:\\src\\Tree\\a.tmp", "temporary");
    files->AddFile(L"C:\\src\\Tree\\b.txt", "b");
    // a.tmp is listed with the folder and then erased just before its own copy starts, so the job
    // holds an entry with nothing behind it.
    files->before = [&](const char* call, const std::wstring& path) {
        if (std::string(call) == "copy" && path.find(L"a.tmp") != std::wstring::npos)
            files->Erase(L"C:\\src\\Tree\\a.tmp");
    };
    EXPECT_EQ(Run({L"C:\\src\\Tree"}), 1);
    EXPECT_TRUE(script.errors.empty());
    EXPECT_EQ(files->Data(L"C:\\dst\\Tree\\b.txt"), "b");
    EXPECT_FALSE(files->Exists(L"C:\\dst\\Tree\\a.tmp"));

    files->before = nullptr;
    files->AddFolder(L"D:\\dst");
    files->AddFile(L"C:\\outside\\keep.txt", "keep");
    files->AddFile(L"C:\\src\\Moving\\m.txt", "m");
    files->AddLink(L"C:\\src\\Moving\\link", L"C:\\outside");
    script = Script{};
    // The move still returns 2. Unlike the vanished file, the link is reported with its path, and
    // it is neither deleted nor replaced by a copy of its target's files.
    EXPECT_EQ(Run({L"C:\\src\\Moving"}, L"D:\\dst\\", kJobMove), 2);
    EXPECT_EQ(files->Data(L"D:\\dst\\Moving\\m.txt"), "m");
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0].second, L"C:\\src\\Moving\\link");
    EXPECT_TRUE(files->Exists(L"C:\\src\\Moving\\link")) << "the link stays where it was";
    EXPECT_EQ(files->Data(L"C:\\outside\\keep.txt"), "keep");

    // dst\Loop is a link to src\Loop\inner: merging src\Loop into it would copy it into itself.
    files->AddFile(L"C:\\src\\Loop\\inner\\x.txt", "x");
    files->AddLink(L"C:\\dst\\Loop", L"C:\\src\\Loop\\inner");
    script = Script{};
    // Returns 1 even though a refusal was shown: the overlap costs only this folder, while an
    // overlap with the destination itself gives 0 before any dialog opens.
    EXPECT_EQ(Run({L"C:\\src\\Loop"}), 1);
    EXPECT_EQ(script.refused, std::vector<std::wstring>{L"error_overlaped"});
    EXPECT_FALSE(files->Exists(L"C:\\src\\Loop\\inner\\inner"));
}

// The whole job on the disk: names that the plain path form would change, and paths past 260
// characters, are copied and moved as themselves.
TEST_F(CopyJobTest, OnDiskExactNamesAndLongPathsSurvive)
{
    // Takes out the memory files that SetUp installed, so the job and the Win32 calls below work
    // on the same disk.
    SetFiles(nullptr);
    test::TempDir dir(L"copy-disk");
    const std::wstring source = dir / L"src\\", destination = dir / L"dst\\";
    std::wstring deep = source + L"deep\\";
    // Win32 strips trailing dots and spaces from plain paths and limits their length, so the
    // test's own calls go through LongPath too; otherwise they would make or check the wrong
    // names.
    ASSERT_TRUE(::CreateDirectoryW(LongPath(source).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(LongPath(destination).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(LongPath(deep).c_str(), nullptr));
    // Adds 41 characters a round until the path has at least 300. Each level is made before the
    // next because CreateDirectoryW does not create missing parents.
    while (deep.size() < 300) {
        deep += std::wstring(40, L'x') + L"\\";
        ASSERT_TRUE(::CreateDirectoryW(LongPath(deep).c_str(), nullptr));
    }
    // The digit is the length of the name: a holds bytes of 1 and a. holds bytes of 2, so the
    // content tells which of the two was really read.
    for (const wchar_t* name : {L"a", L"a.", L"b", L"b "})
        ASSERT_TRUE(test::WriteFileBytes(LongPath(source + name), std::string("bytes of ") + char('0' + wcslen(name))));
    ASSERT_TRUE(test::WriteFileBytes(LongPath(deep + L"far.txt"), "far"));

    EXPECT_EQ(Run({source + L"a.", source + L"b ", source + L"deep"}, destination), 1);
    EXPECT_EQ(test::ReadFileBytes(LongPath(destination + L"a.")), "bytes of 2");
    EXPECT_EQ(test::ReadFileBytes(LongPath(destination + L"b ")), "bytes of 2");
    // Only a. and b with its space were selected; a plain a or b here would mean the name had been
    // trimmed on the way.
    EXPECT_FALSE(test::FileExists(LongPath(destination + L"a")));
    EXPECT_FALSE(test::FileExists(LongPath(destination + L"b")));
    const std::wstring farCopy = destination + deep.substr(source.size()) + L"far.txt";
    EXPECT_EQ(test::ReadFileBytes(LongPath(farCopy)), "far");

    // Moved back beside their plain-named neighbours, which stay as they are.
    ASSERT_TRUE(::DeleteFileW(LongPath(source + L"a.").c_str()));
    EXPECT_EQ(Run({destination + L"a."}, source, kJobMove), 2);
    EXPECT_EQ(test::ReadFileBytes(LongPath(source + L"a.")), "bytes of 2");
    // Still 1: a trimmed name would have made the move collide with this file.
    EXPECT_EQ(test::ReadFileBytes(LongPath(source + L"a")), "bytes of 1");
    EXPECT_FALSE(test::FileExists(LongPath(destination + L"a.")));
    EXPECT_TRUE(script.errors.empty());
}

} // namespace
} // namespace zrx
