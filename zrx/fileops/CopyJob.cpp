/*
 * Runs one copy or move from a list of entries into a folder. RunCopyMoveJob admits one job at a
 * time, checks the destination, counts everything for the gauge and then passes each entry to the
 * engine. There Item settles name conflicts and copies or moves files, while Folder creates
 * folders and calls Item again for what they hold. A running position, negative once the job is
 * aborted, is handed through these calls. The job's promptResult is shared with the dialog and
 * also remembers an answer given for all further conflicts.
 */
#include "zrx/fileops/CopyJob.h"

#include <map>
#include <vector>

#include "common/LongPath.h"
#include "common/MessageBox.h"
#include "zrx/browse/Gauge.h"
#include "zrx/core/App.h"
#include "zrx/core/Settings.h"
#include "zrx/core/WaitCursor.h"
#include "zrx/fileops/CopyDialog.h"
#include "zrx/fileops/FileJobGate.h"
#include "zrx/fileops/FileSteps.h"
#include "zrx/fileops/FolderCounts.h"
#include "zrx/fileops/NameList.h"
#include "zrx/fileops/Numbering.h"

namespace zrx {
namespace {

// Empty unless a maker was set; MakeUi then takes the real dialog.
CopyJobUiMaker g_maker;
// Static because its address travels in a posted message that is handled after the job has
// returned.
CopyReportRecord g_report;

// Gauge moves and message pumps are paced by the clock, not per item or chunk: a folder of
// small files would otherwise spend more time drawing than copying.
constexpr ULONGLONG kPumpInterval = 30;
// A target that keeps turning up although it cannot be examined is given up as an error.
constexpr int kMaxJudgements = 4;
// Folder's signal to Item that the target has turned up meanwhile. It is apart from -1, and Item
// turns it into a new judgement or an error, so it never reaches a caller of Item.
constexpr long long kTargetAppeared = -2;

// Equal attributes, time and size pass for an unchanged file; the contents are not compared.
bool SameFacts(const FindRecord& a, const FindRecord& b)
{
    return a.attributes == b.attributes && a.lastWrite == b.lastWrite && a.size == b.size;
}

// Lives for one job. The choice bits of m_mode change with each answer, so one question's choice
// is the preset of the next and, after "all the same", the rule for the rest.
class Engine {
public:
    Engine(CopyJob& job, CopyJobUi& ui, uint32_t mode, long long total)
        : m_job(job), m_ui(ui), m_mode(mode), m_total(total) {}

    // The item procedure: the new position, or -1 when the job ends as aborted.
    long long Item(const std::wstring& sourceFolder, const std::wstring& name, const std::wstring& destination,
                   long long position, const FindRecord* listed, bool destinationNew);

    uint32_t Mode() const { return m_mode; }
    // Counts decided items, the skipped ones included, but not files that vanished before their
    // turn.
    int processed = 0;
    int createdFolders = 0;
    int newFiles = 0;
    int overwrittenFiles = 0;

private:
    bool Move() const { return (m_mode & kJobOperationMask) == kJobMove; }
    // The answer is never reset after an "all the same", so promptResult itself is the memory for
    // the rest of the job.
    bool AllSame() const { return m_job.promptResult == kPromptAllSame; }
    void PumpIfDue(bool force = false)
    {
        ULONGLONG now = ::GetTickCount64();
        if (!force && now - m_lastPump < kPumpInterval)
            return;
        // This one clock also paces the item names and the progress within a file.
        m_lastPump = now;
        m_ui.Pump();
    }
    static bool Vanished(DWORD error, const std::wstring& source)
    {
        FindRecord record;
        // The error alone is not enough, since a missing target folder reports the same; the
        // source itself must be gone too.
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && !Files().Examine(source, record);
    }
    // Stops the job with the system's message; an abort the user asked for needs none.
    long long Fail(DWORD error, const std::wstring& path)
    {
        if (m_job.promptResult != kPromptAbort)
            m_ui.ShowError(error, path);
        m_job.promptResult = kPromptAbort;
        return -1;
    }
    long long Folder(const std::wstring& source, const FindRecord& facts, const std::wstring& target,
                     bool targetExists, long long position);
    std::wstring NewName(const std::wstring& folder, const std::wstring& name, bool isFolder);

    CopyJob& m_job;
    CopyJobUi& m_ui;
    uint32_t m_mode;
    long long m_total;
    ULONGLONG m_lastPump = 0;
    // The last number given per folder, base and extension: with Rename for all, each further
    // name costs one look instead of a listing of the whole folder.
    std::map<std::wstring, uint64_t> m_lastNumbers;
};

// Gives a free numbered name in `folder`. If the full search last gave a(3).txt for a.txt, the
// next a.txt tries a(4).txt with a single look, and only when that is taken is the folder searched
// again.
std::wstring Engine::NewName(const std::wstring& folder, const std::wstring& name, bool isFolder)
{
    auto [stem, extension] = SplitStem(name, isFolder);
    const std::wstring base(ParseNumberSuffix(stem).base);
    // A line break cannot occur in a file name, so the three parts cannot run into each other. The
    // key is put in upper case because names differing only in case collide.
    std::wstring key = folder + L"\n" + base + L"\n" + std::wstring(extension);
    ::CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    auto last = m_lastNumbers.find(key);
    // At the largest number, adding one would wrap to 0, so the full search takes over.
    if (last != m_lastNumbers.end() && last->second < UINT64_MAX) {
        std::wstring next = base + L"(" + std::to_wstring(last->second + 1) + L")" + std::wstring(extension);
        FindRecord taken;
        if (!Files().Examine(folder + next, taken)) {
            ++last->second;
            return next;
        }
    }
    std::wstring made = NumberedName(folder, name, isFolder, Settings().intelirename != 0);
    m_lastNumbers[key] = ParseNumberSuffix(SplitStem(made, isFolder).first).number;
    return made;
}

// Decides and carries out one entry. `listed` spares a lookup when the folder listing already has
// the facts; `destinationNew` says the target folder was just created. The result is the position
// after the item, unchanged if the source has vanished.
long long Engine::Item(const std::wstring& sourceFolder, const std::wstring& name, const std::wstring& destination,
                       long long position, const FindRecord* listed, bool destinationNew)
{
    ULONGLONG now = ::GetTickCount64();
    if (now - m_lastPump >= kPumpInterval) {
        m_ui.ShowItem(name, PercentOf(position, m_total));
        PumpIfDue(true);
    }
    // Tested after the pump, so a Cancel just clicked stops the job before this item is touched.
    if (m_job.promptResult == kPromptAbort)
        return -1;
    m_ui.ShowFolders(sourceFolder, destination);

    const std::wstring source = sourceFolder + name;
    FindRecord sourceFacts;
    if (listed)
        sourceFacts = *listed;
    else if (!Files().Examine(source, sourceFacts))
        return position;  // vanished
    const bool isFolder = IsFolderRecord(sourceFacts);

    std::wstring currentName = name;
    std::wstring generated;
    auto generate = [&] {
        // Made once per item, so the name shown in the question is the name used afterwards.
        if (generated.empty())
            generated = NewName(destination, name, isFolder);
        return generated;
    };
    // Judged again when a target judged absent turns up before it is written.
    for (int judgement = 1;; ++judgement) {
        // A folder just created holds nothing yet, which saves the lookup; from the second
        // judgement on the target is looked up after all.
        const bool knownAbsent = destinationNew && judgement == 1;
        std::wstring target = destination + currentName;
        FindRecord targetFacts;
        bool targetExists = !knownAbsent && Files().Examine(target, targetFacts);
        bool doIt = true;
        if (targetExists) {
            const bool targetFolder = IsFolderRecord(targetFacts);
            // Same entry by identity first: letter case, short names or links must never make a
            // copy overwrite or enter itself, whatever was chosen before.
            const bool same = target == source || SameEntry(source, target);
            // mustAsk calls for a question, renameOnly means that overwriting is impossible,
            // byChoice lets the choice bits of m_mode decide.
            bool mustAsk = false, renameOnly = false, byChoice = false;
            // The entry itself, or a file against a folder, can never be overwritten; only another
            // name helps.
            if (same || isFolder != targetFolder) {
                mustAsk = renameOnly = true;
            } else if (isFolder) {
                // An existing folder of another path is merged into without a question, unless
                // it leads back into the source (a link): that would copy the folder into itself.
                if (FolderContains(source, target)) {
                    m_ui.Refuse(L"error_overlaped", L"Folder is overlapping.");
                    // Skips this folder only; the job goes on.
                    doIt = false;
                }
            } else if (AllSame()) {
                // Stands before the comparison of facts: after "all the same" even an identical
                // file follows the choice.
                byChoice = true;
            } else if (SameFacts(sourceFacts, targetFacts)) {
                doIt = false;
            } else {
                mustAsk = true;
            }
            if (mustAsk) {
                if (AllSame()) {
                    // No more questions after "all the same": what could only be renamed is
                    // skipped, whatever the choice.
                    if (renameOnly)
                        doIt = false;
                    else
                        byChoice = true;
                } else {
                    if (renameOnly)
                        generate();  // shown in the prompt
                    // Prompt waits for as long as this value stands, so it must be set before the
                    // call.
                    m_job.promptResult = kPromptWaiting;
                    m_ui.SetLamp(Lamp::Conflict);
                    ConflictQuestion question{name, source, target, destination, sourceFacts, targetFacts,
                                              isFolder, renameOnly, generated, m_mode & kChoiceMask};
                    int result = m_ui.Prompt(question);
                    m_job.promptResult = result;
                    if (result != kPromptAbort)
                        m_mode = (m_mode & ~kChoiceMask) | (question.choice & kChoiceMask);
                    if (result == kPromptAbort) {
                        m_job.promptResult = kPromptAbort;
                        m_ui.Fold();
                        return -1;
                    }
                    if (result == kPromptSkip)
                        doIt = false;
                    else
                        byChoice = true;
                }
            }
            if (byChoice && doIt) {
                switch (m_mode & kChoiceMask) {
                case kChoiceOverWrite:
                    // targetExists stays true, which tells the step below to replace the file.
                    break;
                case kChoiceRename:
                    currentName = generate();
                    target = destination + currentName;
                    // The generated name was found free, so the file counts as new and not as
                    // overwritten.
                    targetExists = false;
                    break;
                default:  // New Time
                    // Strictly newer: with equal times the target stays.
                    doIt = sourceFacts.lastWrite > targetFacts.lastWrite;
                    break;
                }
            }
        }
        m_ui.Fold();
        if (!doIt) {
            // A skipped folder moves the position by one only; RunCopyMoveJob counts its contents
            // in again after a top-level item.
            ++processed;
            m_ui.SetLamp(Lamp::Skipped);
            return position + 1;
        }
        if (isFolder) {
            long long result = Folder(source, sourceFacts, target, targetExists, position);
            if (result == kTargetAppeared) {
                if (judgement < kMaxJudgements)
                    continue;
                return Fail(ERROR_ALREADY_EXISTS, target);
            }
            ++processed;
            return result;
        }

        auto progress = [&, position](uint64_t copied, uint64_t size) {
            ULONGLONG tick = ::GetTickCount64();
            if (tick - m_lastPump < kPumpInterval)
                return;
            // An empty file counts as complete, which avoids dividing by zero.
            double within = size ? static_cast<double>(copied) / static_cast<double>(size) : 1.0;
            // With 3 of 8 items done and half of this file copied, the gauge shows 3.5 * 100 / 8 =
            // 43.75 percent.
            m_ui.ShowPercent(m_total > 0 ? static_cast<float>((position + within) * 100.0 / m_total) : 100.0f);
            // Lets a Cancel in during a long file; the step sees it through the job's cancel flag.
            PumpIfDue(true);
        };
        // A named object, because the steps take a pointer to it.
        CopyProgress progressCall = progress;
        StepResult step;
        if (Move()) {
            m_ui.SetLamp(Lamp::Copying);
            step = MoveFileStep(source, target, targetExists, &progressCall, &m_job.cancel);
        } else {
            m_ui.SetLamp(targetExists ? Lamp::Overwriting : Lamp::Copying);
            step = CopyFileStep(source, target, targetExists, &progressCall, &m_job.cancel);
        }
        if (step.targetAppeared) {
            if (judgement < kMaxJudgements)
                continue;  // a conflict now: decide again
            return Fail(ERROR_FILE_EXISTS, target);
        }
        if (!step.Done() && Vanished(step.error, source))
            return position;  // gone since it was listed (a temporary file): skipped silently
        ++processed;
        // sourceLeft means the copy is complete and only the original could not be removed, so the
        // job goes on.
        if (!step.Done() && !step.sourceLeft)
            return Fail(step.error, target);
        if (targetExists)
            ++overwrittenFiles;
        else
            ++newFiles;
        if (step.sourceLeft)
            m_ui.ShowError(step.error, source);  // copied, but the original stays
        return position + 1;
    }
}

// Returns the position reached, -1 for an aborted job, or kTargetAppeared when the target could
// not be created because it now exists.
long long Engine::Folder(const std::wstring& source, const FindRecord& facts, const std::wstring& target,
                         bool targetExists, long long position)
{
    if (IsFolderLink(facts)) {
        // A link is never entered: a move renames the link itself, a copy leaves it out.
        if (!Move() || targetExists) {
            m_ui.SetLamp(Lamp::Skipped);
            return position;
        }
        // A link cannot go to another volume: it stays, reported, and the job goes on.
        if (DWORD error = Files().Rename(source, target, false))
            m_ui.ShowError(error, source);
        return position;
    }
    bool created = false;
    if (!targetExists) {
        // A rename moves the whole tree in one go. Its failure is no error yet, only the reason to
        // go entry by entry.
        if (Move() && Files().Rename(source, target, false) == 0)
            return position;  // moved whole
        // Another volume (or a folder that cannot go whole): made anew and moved entry by entry.
        if (DWORD error = CreateFolderStep(target))
            return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? kTargetAppeared : Fail(error, target);
        created = true;
        ++createdFolders;
    }
    // Listed first, then processed: a move changes the folder it would still be reading.
    std::vector<FindRecord> entries;
    const bool listed = Files().List(source, [&](const FindRecord& record) {
        entries.push_back(record);
        return true;
    });
    // The fixed error code passes the first test in Vanished, so only the look at the source
    // decides.
    if (!listed && created && Vanished(ERROR_PATH_NOT_FOUND, source)) {
        RemoveFolderStep(target);  // gone since it was listed: nothing of it is made
        --createdFolders;
        return position;
    }
    const std::wstring sourceFolder = source + L"\\";
    const std::wstring targetFolder = target + L"\\";
    long long result = position;
    for (const FindRecord& entry : entries) {
        // `created` goes on as destinationNew: entries of a fresh folder need no lookup for
        // conflicts.
        result = Item(sourceFolder, entry.name, targetFolder, result, &entry, created);
        if (result < 0)
            break;
    }
    // Last, because writing entries into the folder would change its time again. A folder merged
    // into keeps its own attributes.
    if (created)
        SetAttributesAndTime(target, facts.attributes, facts.lastWrite);
    if (Move() && result >= 0)
        RemoveFolderStep(source);  // a folder that still holds skipped items stays
    return result;
}

std::unique_ptr<CopyJobUi> MakeUi(CopyJob& job)
{
    return g_maker ? g_maker(job) : MakeCopyDialog(job);
}

} // namespace

void CopyJobUi::Refuse(const wchar_t* key, const wchar_t* defaultText)
{
    ShowLangMessageBox(L"DIALOG_MOVECOPY", key, App().mainWindow, nullptr, defaultText, MB_ICONEXCLAMATION);
}

CopyReportRecord& CopyReport() { return g_report; }

void SetCopyJobUiMaker(CopyJobUiMaker maker) { g_maker = std::move(maker); }

// Gives the search two callbacks: one lists the names already numbered, the other tests a
// candidate. For a.txt the listing pattern is a(*).txt.
std::wstring NumberedName(const std::wstring& folder, const std::wstring& name, bool isFolder, bool intelirename)
{
    auto [stem, extension] = SplitStem(name, isFolder);
    const std::wstring pattern = std::wstring(ParseNumberSuffix(stem).base) + L"(*)" + std::wstring(extension);
    return NextNumberedName(
        name, isFolder, intelirename,
        [&](const std::function<void(std::wstring_view)>& each) {
            Files().ListMatching(folder, pattern, [&](const FindRecord& record) {
                each(record.name);
                return true;
            });
        },
        [&](const std::wstring& candidate) {
            FindRecord record;
            return Files().Examine(folder + candidate, record);
        });
}

// Returns 1 for a finished copy, 2 for a finished move and 0 when nothing ran or the job was
// aborted.
int RunCopyMoveJob(const PathList& list, const std::wstring& destination, uint32_t mode)
{
    const uint32_t operation = mode & kJobOperationMask;
    if (operation != kJobCopy && operation != kJobMove)
        return 0;
    // Static so that the abort callback can reach it without a capture.
    static CopyJob job;
    FileJobScope scope([] { job.Abort(); });
    if (!scope.Acquired())
        return 0;
    // The object still holds the last job's state; a left-over "all the same" would answer this
    // job's questions.
    job.promptResult = kPromptWaiting;
    job.cancel = 0;
    std::unique_ptr<CopyJobUi> ui = MakeUi(job);
    if (!ui)
        return 0;

    FindRecord destinationFacts;
    if (!Files().Examine(destination, destinationFacts))
        return 0;
    // The callback stops at the first entry, as only whether the folder can be listed matters.
    if (IsFolderRecord(destinationFacts) && !Files().List(destination, [](const FindRecord&) { return false; })) {
        ui->Refuse(L"error_locked", L"Folder is locked.");
        return 0;
    }
    if (list.empty())
        return 0;

    // Counting pass: the gauge can then show a true fraction.
    PathList items = list;
    FolderCounts counts;
    {
        WaitCursorScope wait;
        GaugeSetLabel(L"Count CopyPack", static_cast<int>(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            PathItem& item = items[i];
            if (item.IsFolder()) {
                FolderCounts below;
                // A link counts as one folder without contents, matching the engine, which never
                // enters it.
                if (!IsFolderLink(item.attributes, item.reparseTag))
                    CountBelow(WithTrailingSlash(item.FullPath()), below);
                item.foldersBelow = static_cast<uint32_t>(below.folders);
                item.filesBelow = static_cast<uint32_t>(below.files);
                // The folder itself counts too: one with 2 subfolders and 5 files adds 3 folders
                // and 5 files, 8 steps of the gauge.
                counts.folders += 1 + below.folders;
                counts.files += below.files;
            } else {
                ++counts.files;
            }
            GaugeStep(static_cast<int>(i + 1));
        }
        GaugeStep(kGaugeReset);
    }
    const long long total = counts.folders + counts.files;
    const std::wstring countingText = CountingText(counts.folders, counts.files);

    // The whole list is checked before anything is written, so a folder bound for its own inside
    // refuses the job with nothing half done.
    for (const PathItem& item : items)
        if (item.IsFolder() && FolderContains(item.FullPath(), destination)) {
            ui->Refuse(L"error_overlaped", L"Folder is overlapping.");
            return 0;
        }

    WaitCursorScope wait;
    job.promptResult = kPromptWaiting;
    if (!ui->Create(mode, countingText))
        return 0;
    Engine engine(job, *ui, mode, total);
    bool aborted = false;
    long long position = 0;
    const std::wstring destinationFolder = WithTrailingSlash(destination);
    for (const PathItem& item : items) {
        // No facts are passed, so each entry is looked up afresh and one gone since the list was
        // made is passed over.
        if (engine.Item(item.folder, item.name, destinationFolder, position, nullptr, false) < 0) {
            aborted = true;
            break;
        }
        // Uses the counted size and not Item's result, which falls short when a folder was skipped
        // or moved whole.
        position += item.IsFolder() ? item.foldersBelow + item.filesBelow + 1 : 1;
    }
    const bool report = ui->ReportTicked();
    ui->SetLamp(Lamp::None);
    ui->Finish(aborted);
    ui.reset();

    // An aborted copy is reported too, provided it got as far as deciding an item.
    if (report && engine.processed > 0 && operation == kJobCopy) {
        g_report = {static_cast<int32_t>(counts.folders), static_cast<int32_t>(counts.files), engine.createdFolders,
                    engine.newFiles, engine.overwrittenFiles};
        if (HWND main = App().mainWindow)
            ::PostMessageW(main, WM_ZRX_COPY_REPORT, 1, reinterpret_cast<LPARAM>(&g_report));
    }
    // A setting of 1 is kept whatever the box says. Other values follow the box and are written
    // only when they differ: 0 with the box ticked becomes 1.
    if (Settings().reportaftercopy != 1 && Settings().reportaftercopy != static_cast<int32_t>(report)) {
        Settings().reportaftercopy = report ? 1 : 0;
        WriteSetting(MakeSettingRecord(L"SYSTEM", L"reportaftercopy", Settings().reportaftercopy));
    }
    if (aborted)
        return 0;
    return operation == kJobCopy ? 1 : 2;
}

} // namespace zrx
