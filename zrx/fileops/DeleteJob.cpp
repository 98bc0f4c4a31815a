/*
 * Deletes a selection from one folder, through the shell's trash or by its own walk of the tree.
 * DeleteItems refuses the whole selection if a name fails the check, takes the job gate, counts,
 * asks for the method unless the setting already says trash, and hands the entries in turn to a
 * DeleteRun. The shared DeleteJob carries the aborted flag: pumping messages between entries lets
 * the dialog set it, and the loops test it before they begin another entry. Shell calls run on a
 * worker thread while the calling thread keeps dispatching messages.
 */
#include "zrx/fileops/DeleteJob.h"

#include <objbase.h>

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "zrx/browse/Gauge.h"
#include "zrx/core/Settings.h"
#include "zrx/core/WaitCursor.h"
#include "zrx/fileops/FileJobGate.h"
#include "zrx/fileops/FileSteps.h"
#include "zrx/fileops/FileSystem.h"
#include "zrx/fileops/OperationBracket.h"

namespace zrx {

std::unique_ptr<DeleteJobUi> MakeDeleteDialogs(DeleteJob& job);  // DeleteDialogs.cpp

namespace {

DeleteJobUiMaker g_uiMaker;
ShellFileOperation g_shellOperation;

std::unique_ptr<DeleteJobUi> MakeUi(DeleteJob& job) { return g_uiMaker ? g_uiMaker(job) : MakeDeleteDialogs(job); }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Whether `text` holds one path component that names an entry (not "." or "..").
bool OneComponent(std::wstring_view text)
{
    if (text.empty() || text == L"." || text == L"..")
        return false;
    // The colon rules out drive prefixes and stream names such as "a.txt:x", which would reach
    // something other than a plain entry of the folder.
    for (wchar_t c : text)
        if (IsSeparator(c) || c == L':')
            return false;
    return true;
}

// Length of the root of an absolute path: "C:\" or "\\server\share\"; 0 when there is none.
size_t RootLength(std::wstring_view path)
{
    // Setting bit 0x20 folds ASCII capitals to small letters, so 'C' (0x43) tests as 'c' (0x63).
    // "C:" without the backslash is relative to the drive's current folder and has no root here.
    if (path.size() >= 3 && ((path[0] | 0x20) >= L'a' && (path[0] | 0x20) <= L'z') && path[1] == L':' &&
        path[2] == L'\\')
        return 3;
    if (path.size() < 2 || path[0] != L'\\' || path[1] != L'\\')
        return 0;
    size_t server = path.find(L'\\', 2);
    if (server == std::wstring_view::npos || !OneComponent(path.substr(2, server - 2)))
        return 0;
    size_t share = path.find(L'\\', server + 1);
    if (share == std::wstring_view::npos || !OneComponent(path.substr(server + 1, share - server - 1)))
        return 0;
    // For "\\srv\data\x" the separators are found at 5 and 10, so the root is 11 characters long,
    // its closing backslash included.
    return share + 1;
}

// A folder path with its trailing backslash whose every component below the root is a name.
bool AbsoluteFolder(std::wstring_view folder)
{
    size_t root = RootLength(folder);
    if (!root || folder.back() != L'\\')
        return false;
    size_t start = root;
    while (start < folder.size()) {
        // The closing backslash was checked above, so this search always finds one. In "C:\a\b\"
        // the components end at 4 and 6; a doubled backslash gives an empty component and is
        // refused.
        size_t end = folder.find(L'\\', start);
        if (!OneComponent(folder.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// What the walk needs of one entry.
struct WalkEntry {
    std::wstring folder;  // the folder holding it, with trailing backslash
    std::wstring name;
    bool isFolder = false;
    bool isLink = false;  // a folder link: removed or counted as itself, never entered
};

WalkEntry TopEntry(const std::wstring& base, const NameEntry& entry)
{
    WalkEntry top{base, entry.name, entry.folder, false};
    FindRecord record;
    // The disk's record overrides the folder flag of the selection and is the source of the link
    // flag; without a record the entry counts as no link.
    if (Files().Examine(base + entry.name, record)) {
        top.isFolder = IsFolderRecord(record);
        top.isLink = IsFolderLink(record);
    }
    return top;
}

std::vector<FindRecord> ListEntries(const std::wstring& folder)
{
    std::vector<FindRecord> entries;
    // The listing is copied whole before the walk removes the first child, so the walk does not
    // delete from a folder it is still enumerating.
    Files().List(folder, [&](const FindRecord& record) {
        entries.push_back(record);
        return true;
    });
    return entries;
}

class DeleteRun {
public:
    DeleteRun(DeleteJob& job, DeleteJobUi& ui, long long total) : m_job(job), m_ui(ui), m_total(total), m_remaining(total) {}

    long long Remaining() const { return m_remaining; }

    void ShowFolder(const std::wstring& folder)
    {
        if (folder == m_shownFolder)
            return;
        m_shownFolder = folder;
        m_ui.ShowFolder(folder);
    }

    // Removes the entry and everything below it, files before the folder that holds them, in the
    // order the file system lists them. False when aborted.
    bool FastDelete(const WalkEntry& top)
    {
        struct Frame {
            WalkEntry entry;
            std::vector<FindRecord> children;
            size_t next = 0;
        };
        std::vector<Frame> stack;  // a loop, not recursion: nesting depth is up to the disk
        auto enter = [&](WalkEntry entry) {
            // Testing before the entry is touched leaves it, and the folders still on the stack,
            // on disk.
            if (m_job.aborted)
                return false;
            ShowFolder(entry.folder);
            // Entries created after the count would drive this below zero, hence the floor. A
            // folder with two files starts at 3 and goes to 2 on entry, then to 1 and 0 for the
            // files.
            if (m_remaining > 0)
                --m_remaining;
            std::wstring path = entry.folder + entry.name;
            if (!entry.isFolder) {
                if (DWORD error = DeleteFileStep(path))
                    m_ui.ShowError(error, path);
                Done(entry.name);
                return true;
            }
            Frame frame{std::move(entry)};
            // A link gets no children, so the loop below goes straight to removing it and its
            // target's contents are never listed.
            if (!frame.entry.isLink)
                frame.children = ListEntries(path + L"\\");
            stack.push_back(std::move(frame));
            return true;
        };
        if (!enter(top))
            return false;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.children.size()) {
                const FindRecord& child = frame.children[frame.next++];
                // The child's data is copied into a new entry and next is already advanced,
                // because enter may grow the stack and invalidate frame. Nothing may use frame
                // after that call.
                WalkEntry entry{frame.entry.folder + frame.entry.name + L"\\", child.name, IsFolderRecord(child),
                                IsFolderLink(child)};
                if (!enter(std::move(entry)))
                    return false;
                continue;
            }
            std::wstring path = frame.entry.folder + frame.entry.name;
            if (DWORD error = RemoveFolderStep(path))
                m_ui.ShowError(error, path);
            std::wstring name = std::move(frame.entry.name);
            stack.pop_back();
            Done(name);
        }
        return true;
    }

    void Trash(const std::wstring& base, const NameEntry& entry)
    {
        ShowFolder(base);
        std::wstring path = base + entry.name;
        if (!ShellTakesPath(path)) {
            // The shell would take another entry for this one ("a." for "a") or none at all.
            m_ui.ShowNotDeleted(path);
        } else {
            TrashOutcome outcome = TrashOnWorker(m_ui.Owner(), path, [this] { m_ui.PumpWaiting(); });
            // The shell's return code is not consulted: an entry that can still be examined after
            // the call counts as not deleted.
            FindRecord record;
            // Declined by the user (a question of the shell): not a failure.
            if (!outcome.userAborted && Files().Examine(path, record))
                m_ui.ShowNotDeleted(path);
        }
        if (m_remaining > 0)
            --m_remaining;
        m_ui.ShowItem(entry.name, PercentOf(m_remaining, m_total));
    }

private:
    void Done(const std::wstring& name)
    {
        m_ui.ShowItem(name, PercentOf(m_remaining, m_total));
        m_ui.Pump();
    }

    DeleteJob& m_job;
    DeleteJobUi& m_ui;
    long long m_total;
    long long m_remaining;
    std::wstring m_shownFolder;
};

// Lives on the stack of TrashOnWorker. The worker fills in outcome and the caller reads it after
// the thread has ended, which is why there is no lock.
struct TrashThreadArgs {
    HWND owner;
    std::wstring path;
    ShellFileOperation call;
    TrashOutcome outcome;
};

DWORD WINAPI TrashThread(void* parameter)
{
    auto& args = *static_cast<TrashThreadArgs*>(parameter);
    ComScope com;
    // The request's pFrom points into this buffer, so it has to outlive the shell call.
    std::vector<wchar_t> source;
    SHFILEOPSTRUCTW operation = TrashRequest(args.owner, args.path, source);
    args.outcome.result = args.call ? args.call(operation) : ::SHFileOperationW(&operation);
    args.outcome.userAborted = operation.fAnyOperationsAborted != FALSE;
    return 0;
}

} // namespace

void SetDeleteJobUiMaker(DeleteJobUiMaker maker) { g_uiMaker = std::move(maker); }

void SetShellFileOperation(ShellFileOperation operation) { g_shellOperation = std::move(operation); }

bool ShellTakesPath(const std::wstring& path)
{
    std::wstring plain = PlainPath(path);
    // Stopping at 3 characters keeps the backslash of "C:\", while "C:\dir\" becomes "C:\dir".
    // TrashRequest trims the same way, so the path tested here is the one sent.
    while (plain.size() > 3 && plain.back() == L'\\')
        plain.pop_back();
    // The shell takes plain paths only: it trims a trailing dot or blank and stops at MAX_PATH.
    return !plain.empty() && plain.back() != L'.' && plain.back() != L' ' && plain.size() < MAX_PATH;
}

SHFILEOPSTRUCTW TrashRequest(HWND owner, const std::wstring& path, std::vector<wchar_t>& source)
{
    std::wstring plain = PlainPath(path);
    while (plain.size() > 3 && plain.back() == L'\\')
        plain.pop_back();
    source.assign(plain.begin(), plain.end());
    source.push_back(L'\0');
    // The first NUL ends the path and this one ends the list; without it the shell would read on
    // for another path.
    source.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = source.data();
    operation.pTo = nullptr;
    operation.fFlags = kTrashFlags;
    return operation;
}

TrashOutcome TrashOnWorker(HWND owner, const std::wstring& path, const std::function<void()>& pump)
{
    TrashThreadArgs args{owner, path, g_shellOperation, {}};
    UniqueHandle thread(::CreateThread(nullptr, 0, TrashThread, &args, 0, nullptr));
    if (!thread) {
        args.outcome.result = static_cast<int>(::GetLastError());
        return args.outcome;
    }
    HANDLE handle = thread.get();
    for (;;) {
        // With one handle, WAIT_OBJECT_0 means the thread ended and the next value means messages.
        // MWMO_INPUTAVAILABLE also wakes for input already seen but not removed, which would
        // otherwise leave the wait sleeping.
        DWORD wait = ::MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (wait == WAIT_OBJECT_0 + 1) {
            if (pump)
                pump();
            continue;
        }
        if (wait != WAIT_OBJECT_0)
            ::WaitForSingleObject(handle, INFINITE);  // the arguments live on this stack
        break;
    }
    return args.outcome;
}

bool DeletableEntry(const std::wstring& base, const NameEntry& entry)
{
    return OneComponent(entry.name) && AbsoluteFolder(PlainPath(base));
}

std::optional<std::pair<std::wstring, std::wstring>> SplitFolderPath(const std::wstring& folder)
{
    std::wstring path = PlainPath(folder);
    // "C:\a\b\" splits into "C:\a\" and "b". "C:\" loses its only backslash and ends at the search
    // below; "\\srv\data\" would leave "\\srv\" as base, which has no share and is refused.
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
        return std::nullopt;
    std::wstring base = path.substr(0, slash + 1);
    std::wstring name = path.substr(slash + 1);
    if (!DeletableEntry(base, NameEntry{name, true}))
        return std::nullopt;
    return std::make_pair(base, name);
}

DeleteCounts CountNames(const std::wstring& base, const NameList& names)
{
    DeleteCounts counts;
    for (const NameEntry& name : names) {
        WalkEntry top = TopEntry(base, name);
        if (!top.isFolder) {
            ++counts.files;
            continue;
        }
        ++counts.folders;
        // Links are counted but not entered, as in FastDelete, so the total matches the steps of
        // the walk.
        if (!top.isLink)
            CountBelow(base + name.name + L"\\", counts);
    }
    return counts;
}

void ApplyAlwaysTrashBox(bool ticked)
{
    if (!ticked) {
        Settings().deletetrash = 0;  // until the program ends; the file keeps its value
        return;
    }
    if (!Settings().deletetrash) {
        SettingRecord record = MakeSettingRecord(L"SYSTEM", L"deletetrash", 1);
        WriteSetting(record);
        if (SettingRecord* held = FindSettingRecord(L"SYSTEM", L"deletetrash"))
            held->value = 1;
    }
    Settings().deletetrash = 1;
}

int DeleteItems(const std::wstring& base, const NameList& names)
{
    if (names.empty())
        return 0;
    // The whole selection is checked first, so a refused name cannot stop the job halfway.
    for (const NameEntry& entry : names) {
        if (!DeletableEntry(base, entry)) {
            ::MessageBeep(MB_ICONEXCLAMATION);
            return 0;
        }
    }
    DeleteJob job;
    // The gate's callback refers to job, so job must be declared before it and destroyed after it.
    FileJobScope gate([&job] { job.Abort(); });
    if (!gate.Acquired())
        return 0;
    OperationBracket bracket;
    std::unique_ptr<DeleteJobUi> ui = MakeUi(job);
    if (!ui)
        return 0;

    DeleteCounts counts;
    {
        WaitCursorScope wait;
        GaugeSetLabel(L"Count Folder File", 1);
        counts = CountNames(base, names);
        GaugeStep(kGaugeReset);
    }
    std::wstring countingText = CountingText(counts.folders, counts.files);

    DeleteMethod method = DeleteMethod::Trash;
    if (!Settings().deletetrash) {
        DeleteChoice choice = ui->Choose(names, countingText);
        // The job can be aborted while the dialog is open, so a chosen method alone is not enough.
        // Returning here, before ApplyAlwaysTrashBox, leaves the setting unchanged on cancel.
        if (choice.method == DeleteMethod::Cancel || job.aborted)
            return 0;
        ApplyAlwaysTrashBox(choice.alwaysTrash);
        method = choice.method;
    }

    // One folder holding three files is 1 step for the trash but 4 for the walk.
    long long total = method == DeleteMethod::Trash ? static_cast<long long>(names.size()) : counts.folders + counts.files;
    if (!ui->Open(method, countingText))
        return 0;
    DeleteRun run(job, *ui, total);
    bool processed = false;
    {
        WaitCursorScope wait;
        for (const NameEntry& entry : names) {
            if (job.aborted)
                break;
            // Set before the work, so an entry that fails or is aborted midway still makes the
            // result 1.
            processed = true;
            if (method == DeleteMethod::Fast) {
                if (!run.FastDelete(TopEntry(base, entry)))
                    break;
            } else {
                run.Trash(base, entry);
            }
            ui->Pump();
        }
        ui->Finish(job.aborted);
        GaugeSetLabel(std::wstring(), 1);
        GaugeStep(1);
    }
    ui.reset();
    return processed ? 1 : 0;
}

} // namespace zrx
