/*
 * Runs tools in two ways: programs go to the shell, DLLs are loaded and called through one entry
 * procedure with a type number. DLL calls made here pass through CallEntry, whose guard marks the
 * record busy and raises the count behind ToolCallRunning. Work that must not disturb a call is
 * queued by RunWhenNoToolCall and started by DrainPending once the last call or use ends. A run
 * sets the command variables, expands the command line and reaches OpenWithTool, which opens a DLL
 * and polls it at once. The counters and the queue are plain globals without locks, so all of this
 * has to stay on one thread.
 */
#include "zrx/tools/ToolHost.h"

#include <shellapi.h>

#include <cwctype>
#include <deque>

#include "common/LongPath.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/App.h"
#include "zrx/core/PumpingOperation.h"
#include "zrx/core/StatusBar.h"
#include "zrx/core/WaitCursor.h"
#include "zrx/tools/CommandVariables.h"

namespace zrx {
namespace {

int g_calls = 0;          // calls into tool DLLs in progress
int g_uses = 0;           // host operations that hold a record between calls (open, then poll)
// Set while a queued task runs, so that tool calls made by the task do not start the next one when
// they end.
bool g_taskRunning = false;
std::deque<std::function<void()>> g_pending;

// Called whenever a call or a use ends and whenever a task is queued, so whichever holder ends
// last starts the waiting work.
void DrainPending()
{
    while (g_calls == 0 && g_uses == 0 && !g_taskRunning && !g_pending.empty()) {
        // Taken off the queue before it runs: the task may queue others, which go to the back and
        // are picked up by this same loop.
        std::function<void()> task = std::move(g_pending.front());
        g_pending.pop_front();
        g_taskRunning = true;
        task();
        g_taskRunning = false;
    }
}

// One call into a tool DLL: the record is busy and a close of the main window waits for it.
class ToolCall {
public:
    explicit ToolCall(ToolRecord& record) : m_record(record) { ++m_record.busy; }
    ToolCall(const ToolCall&) = delete;
    ToolCall& operator=(const ToolCall&) = delete;
    ~ToolCall() { --m_record.busy; }

private:
    ToolRecord& m_record;
    // Destroyed after the destructor body has lowered the busy count, so tasks drained at that
    // moment no longer see this record as busy.
    ToolCodeRunning m_running;
};

// Keeps the table as it is from an open through the poll that follows it.
class ToolUse {
public:
    ToolUse() { ++g_uses; }
    ToolUse(const ToolUse&) = delete;
    ToolUse& operator=(const ToolUse&) = delete;
    ~ToolUse()
    {
        // The count has to fall first, since DrainPending does nothing while a use is open.
        --g_uses;
        DrainPending();
    }
};

// Gives 0 without a call when the record has no entry, which a caller cannot tell from a tool that
// answered 0. Otherwise the answer is taken before the guard ends, so a queued unload can start
// only after the entry has returned.
int CallEntry(ToolRecord& record, int type, INT_PTR a3 = 0, INT_PTR a4 = 0, INT_PTR a5 = 0, INT_PTR a6 = 0)
{
    ToolEntryProc entry = record.entry;
    if (!entry)
        return 0;
    ToolCall call(record);
    return entry(App().mainWindow, type, a3, a4, a5, a6, 0, 0);
}

bool EndsWithNoCase(const std::wstring& text, const wchar_t* tail)
{
    size_t n = wcslen(tail);
    return text.size() >= n &&
           ::CompareStringOrdinal(text.c_str() + text.size() - n, static_cast<int>(n), tail, static_cast<int>(n), TRUE) ==
               CSTR_EQUAL;
}

// True for a drive with a slash ("C:\a") or two leading slashes. "C:a" and "\a" are not full, as
// they still depend on a current folder or drive.
bool IsFullPath(const std::wstring& path)
{
    return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
           (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/'));
}

bool IsFile(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(LongPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FullPathOf(const std::wstring& path)
{
    // The first call returns the size with the terminator, the second the length without it. A
    // length that is not below the size means the text did not fit, and the path is returned as it
    // came.
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return full;
}

std::wstring FocusedEntryPath()
{
    const FileList& list = CurrentFileList();
    const FileEntry* entry = list.Shown(FileListCursor());
    if (!entry || FileListFolder().empty())
        return {};
    return WithTrailingSlash(FileListFolder()) + entry->FullName();
}

ToolHostSeams DefaultLinks()
{
    ToolHostSeams links;
    links.currentFolder = [] {
        RootRecord* root = CurrentRoot();
        if (!root)
            return std::wstring();
        return root->currentPath.empty() ? root->path : root->currentPath;
    };
    links.fileListHasFocus = [] {
        HWND list = FileListWindow();
        return list && ::GetFocus() == list;
    };
    links.focusedEntryPath = FocusedEntryPath;
    return links;
}

// Calling an empty std::function would throw, so a link that is not set counts as an empty answer.
std::wstring Call(const std::function<std::wstring()>& link) { return link ? link() : std::wstring(); }

} // namespace

ToolHostSeams& ToolHostLinks()
{
    static ToolHostSeams links = DefaultLinks();
    return links;
}

void ResetToolHostLinks() { ToolHostLinks() = DefaultLinks(); }

ToolCodeRunning::ToolCodeRunning() : m_pumping(std::make_unique<PumpingOperation>()) { ++g_calls; }

// The count falls and the pumping operation ends before the queue is drained, so tasks run outside
// this scope. Scopes can nest, as when a tool sends a tool message during its call; only the
// outermost brings the count to zero.
ToolCodeRunning::~ToolCodeRunning()
{
    --g_calls;
    m_pumping.reset();
    DrainPending();
}

bool ToolCallRunning() { return g_calls > 0; }

bool ToolTableHeld() { return g_calls > 0 || g_uses > 0 || g_taskRunning; }

// Always goes through the queue, so a new task cannot overtake earlier ones. It may run before
// this returns or much later, so whatever it captures must still be valid then.
void RunWhenNoToolCall(std::function<void()> task)
{
    g_pending.push_back(std::move(task));
    DrainPending();
}

std::wstring ToolFolderOf(const ToolRecord& record)
{
    return App().paths.programFolder + L"Tool\\" + record.folderName + L"\\";
}

std::wstring ResolveToolProgram(const ToolRecord& record)
{
    const std::wstring& program = record.program;
    if (program.empty())
        return {};
    if (IsFullPath(program))
        return program;
    // The tool's own folder first, so a tool ships its DLL beside its settings.
    std::wstring toolFolder = ToolFolderOf(record);
    // A settings file with a folder part decides where to look first: with "D:\T\tool.ini" the
    // program "a.dll" is tried as "D:\T\a.dll". Without a slash the folder from ToolFolderOf
    // stands.
    if (!record.settingsFile.empty()) {
        size_t slash = record.settingsFile.find_last_of(L"\\/");
        if (slash != std::wstring::npos)
            toolFolder = record.settingsFile.substr(0, slash + 1);
    }
    for (const std::wstring& folder : {toolFolder, App().paths.programFolder}) {
        std::wstring candidate = FullPathOf(folder + program);
        if (IsFile(candidate))
            return candidate;
    }
    return {};
}

// The DLL stays only if it answers 0 to the probe and then nonzero to the initialise call. On
// failure it is freed and both module and entry are cleared; a tool that refused gets no unload
// call.
int LoadToolModule(ToolRecord& record)
{
    if (record.module && record.entry)
        return 1;
    if (ToolCallRunning())
        return 0;
    std::wstring file = ResolveToolProgram(record);
    if (file.empty())
        return 0;
    // A full path with the altered search order: the DLL's own folder serves its dependencies,
    // never the current folder.
    HMODULE module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return 0;
    record.module = module;
    record.entry = reinterpret_cast<ToolEntryProc>(::GetProcAddress(module, kToolEntryExport));
    if (!record.entry) {
        ::FreeLibrary(module);
        record.module = nullptr;
        return 0;
    }
    const AppState& app = App();
    const INT_PTR instance = reinterpret_cast<INT_PTR>(app.instance);
    const INT_PTR folder = reinterpret_cast<INT_PTR>(app.paths.programFolder.c_str());
    // Both calls get a pointer into this copy, which stays valid even if the record's own string
    // changes during them.
    const std::wstring settings = record.settingsFile;
    const INT_PTR settingsArg = reinterpret_cast<INT_PTR>(settings.c_str());
    bool ready = CallEntry(record, kToolProbe, instance, folder, app.instanceNumber, settingsArg) == 0 &&
                 CallEntry(record, kToolInitialise, instance, folder, app.instanceNumber, settingsArg) != 0;
    if (!ready) {
        record.entry = nullptr;
        ::FreeLibrary(record.module);
        record.module = nullptr;
        return 0;
    }
    return 1;
}

// The tool is told while its code is still mapped, then freed. No check for a running call is made
// here, so a caller that may be inside one has to come through RunWhenNoToolCall.
void UnloadToolModule(ToolRecord& record)
{
    if (!record.module)
        return;
    record.pollCountdown = 0;
    if (record.entry)
        CallEntry(record, kToolUnload);
    ::FreeLibrary(record.module);
    record.module = nullptr;
    record.entry = nullptr;
    SetStatusTool(L"", 0);  // its last poll text goes with it
}

// The extension decides, ignoring case: ".exe" goes to the shell, ".dll" to the entry, anything
// else gives 0. For a program 1 means it was started; for a DLL the result is the tool's own
// answer to the open call.
int OpenWithTool(ToolRecord& record, const std::wstring& folder, const std::wstring& parameters)
{
    const std::wstring& program = record.program;
    if (EndsWithNoCase(program, L".exe")) {
        std::wstring file = ResolveToolProgram(record);
        if (file.empty())
            file = program;  // left to the shell's own search
        SHELLEXECUTEINFOW info{sizeof info};
        // The launch is finished before the call returns and no error box appears, so the result 0
        // is the only sign of failure.
        info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        info.hwnd = App().mainWindow;
        info.lpFile = file.c_str();
        info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
        info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
        info.nShow = SW_SHOWDEFAULT;
        return ::ShellExecuteExW(&info) && reinterpret_cast<INT_PTR>(info.hInstApp) > 32 ? 1 : 0;
    }
    if (!EndsWithNoCase(program, L".dll"))
        return 0;
    // Calls never nest: a tool that pumps messages inside its call cannot start another.
    if (ToolCallRunning())
        return 0;
    // Holds queued work back from the load to the end of the poll; otherwise an unload could run
    // between two of these calls.
    ToolUse use;
    if (!record.entry && !LoadToolModule(record))
        return 0;
    WaitCursorScope wait;
    int result = CallEntry(record, kToolOpen, reinterpret_cast<INT_PTR>(folder.c_str()),
                           reinterpret_cast<INT_PTR>(parameters.c_str()));
    // Polled whatever the open answered, so the tool can show its text and set its first countdown
    // without waiting for the timer.
    PollTool(record);
    return result;
}

namespace {

int RunWith(ToolRecord& record, const std::optional<std::wstring>& folder, std::wstring selected)
{
    // Refused before the variables change: the tool in its call may still read them.
    if (EndsWithNoCase(record.program, L".dll") && ToolCallRunning())
        return 0;
    // A missing folder and an empty one both fall back to the tool's own. The variables are set
    // before the command line is expanded, so that it can use this run's values.
    std::wstring working = folder && !folder->empty() ? *folder : ToolFolderOf(record);
    SetCommandVariable(kVarThis, working);
    SetCommandVariable(kVarSelect, std::move(selected));
    SetCommandVariable(kVarPathDir, Call(ToolHostLinks().currentFolder));
    std::wstring parameters = ExpandCommandVariables(record.commandLine);
    return OpenWithTool(record, working, parameters);
}

} // namespace

int RunToolCommand(UINT commandId, const std::optional<std::wstring>& folder, const std::optional<std::wstring>& selected)
{
    ToolRecord* record = ToolByCommand(commandId);
    if (!record)
        return 0;
    std::wstring path;
    // A selection passed in wins even when it is empty. Otherwise the focused entry counts only
    // while the file list has the focus.
    if (selected)
        path = *selected;
    else if (ToolHostLinks().fileListHasFocus && ToolHostLinks().fileListHasFocus())
        path = Call(ToolHostLinks().focusedEntryPath);
    return RunWith(*record, folder, std::move(path));
}

int RunTool(ToolRecord& record, const std::optional<std::wstring>& folder, const std::optional<std::wstring>& selected)
{
    return RunWith(record, folder, selected ? *selected : Call(ToolHostLinks().focusedEntryPath));
}

// An answer of 0 changes nothing, -1 stops the polling and clears the status text, and any other
// value becomes the next countdown. An empty text leaves the one on show. After PollTools has
// zeroed the countdown, 0 therefore also ends the polling.
void PollTool(ToolRecord& record)
{
    if (!record.module || !record.entry || ToolCallRunning())
        return;
    wchar_t buffer[kToolPollBufferLength] = {};
    COLORREF colour = 0;
    int result = CallEntry(record, kToolPoll, reinterpret_cast<INT_PTR>(buffer), reinterpret_cast<INT_PTR>(&colour));
    // Ends the string even if the tool filled the whole buffer.
    buffer[kToolPollBufferLength - 1] = 0;
    if (result == 0)
        return;
    if (result == -1) {
        record.pollCountdown = 0;
        SetStatusTool(L"", 0);
        return;
    }
    record.pollCountdown = result;
    if (buffer[0])
        SetStatusTool(buffer, colour);
}

void PollTools()
{
    // A tick that falls into a call is dropped for every tool, so countdowns pause meanwhile.
    if (ToolCallRunning())
        return;
    ToolTable& table = Tools();
    for (int i = 0; i < table.count && i < kToolCapacity; ++i) {
        ToolRecord& record = table.records[i];
        if (record.pollCountdown == 0)
            continue;
        // With 2500 the first tick leaves 1500, the second 500, and the third polls.
        if (record.pollCountdown > 1000) {
            record.pollCountdown -= 1000;
        } else {
            // Cleared before the poll, because the poll may store a new countdown that must
            // survive.
            record.pollCountdown = 0;
            PollTool(record);
        }
    }
}

void NotifyToolsDeviceRemoval(const std::wstring& root)
{
    // Tools still in a call hear of it as soon as the call returns.
    RunWhenNoToolCall([root] {
        // The table is read when the task runs, not when it was queued; the root is captured by
        // value because the caller's string may be gone by then.
        ToolTable& table = Tools();
        for (int i = 0; i < table.count; ++i) {
            ToolRecord& record = table.records[i];
            if (record.module && record.entry)
                CallEntry(record, kToolDeviceRemoval, reinterpret_cast<INT_PTR>(root.c_str()));
        }
    });
}

bool OfferKeyToTools(uint16_t modifiers, uint16_t key)
{
    if (ToolCallRunning())
        return false;
    ToolTable& table = Tools();
    for (int i = 0; i < table.count && i < kToolCapacity; ++i) {
        ToolRecord& record = table.records[i];
        if (record.folderName.empty())
            break;
        if (record.module && record.entry && record.busy == 0 && CallEntry(record, kToolKey, modifiers, key) != 0)
            return true;
    }
    return false;
}

} // namespace zrx
