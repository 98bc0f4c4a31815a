#include "zrx/tools/ConsoleCommand.h"

#include <memory>
#include <vector>

#include "common/WinHandles.h"

namespace zrx {
namespace {

// Waits for a handle until a deadline, serving the messages other threads send to this one.
bool WaitUntil(HANDLE handle, ULONGLONG deadline)
{
    for (;;) {
        ULONGLONG now = ::GetTickCount64();
        DWORD remaining = now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 0x7FFFFFFF));
        DWORD result = ::MsgWaitForMultipleObjects(1, &handle, FALSE, remaining, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0)
            return true;
        if (result == WAIT_OBJECT_0 + 1) {
            MSG message;
            ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        return false;  // time out or failure
    }
}

// Shared by the caller and the reading thread: a read that outlives a timed-out run (a process
// that left the job still holds the pipe) never touches the caller's memory.
struct DrainContext {
    UniqueHandle pipe;
    size_t limit = 0;
    std::string output;
    bool truncated = false;
};

DWORD WINAPI Drain(void* parameter)
{
    std::unique_ptr<std::shared_ptr<DrainContext>> owned(static_cast<std::shared_ptr<DrainContext>*>(parameter));
    DrainContext& context = **owned;
    char chunk[4096];
    DWORD read = 0;
    while (::ReadFile(context.pipe.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) {
        size_t room = context.limit > context.output.size() ? context.limit - context.output.size() : 0;
        context.output.append(chunk, std::min<size_t>(room, read));
        if (read > room)
            context.truncated = true;
    }
    return 0;
}

std::wstring QuotedIfNeeded(const std::wstring& program)
{
    if (program.find_first_of(L" \t") == std::wstring::npos)
        return program;
    return L"\"" + program + L"\"";
}

} // namespace

ConsoleRun RunConsoleProgram(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
                             size_t outputLimit)
{
    ConsoleRun run;
    if (timeoutMs == 0)
        timeoutMs = kConsoleDefaultTimeoutMs;

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return run;
    UniqueHandle reader(readEnd), writer(writeEnd);
    ::SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
    // A program that asks for input gets its end at once.
    UniqueFile nul(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                 nullptr));

    UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }

    STARTUPINFOW startup{sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nul ? nul.get() : nullptr;
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    std::wstring commandLine = QuotedIfNeeded(program);
    if (!arguments.empty())
        commandLine += L" " + arguments;
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(0);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &info))
        return run;
    UniqueHandle process(info.hProcess), thread(info.hThread);
    run.started = true;
    const bool inJob = job && ::AssignProcessToJobObject(job.get(), process.get());
    ::ResumeThread(thread.get());
    writer.reset();  // only the program (and what it starts) holds the write end now

    // Drained while the program runs; what goes past the limit is read and dropped.
    auto drain = std::make_shared<DrainContext>();
    drain->pipe = std::move(reader);
    drain->limit = outputLimit;
    auto* handedOver = new std::shared_ptr<DrainContext>(drain);
    UniqueHandle drainThread(::CreateThread(nullptr, 0, Drain, handedOver, 0, nullptr));
    if (!drainThread) {
        delete handedOver;
        if (inJob)
            ::TerminateJobObject(job.get(), 1);
        ::TerminateProcess(process.get(), 1);
        return run;
    }

    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    bool ended = WaitUntil(process.get(), deadline);
    // A process it started may still hold the pipe: its end is part of the time too.
    bool drained = ended && WaitUntil(drainThread.get(), deadline);
    if (!ended || !drained) {
        if (inJob)
            ::TerminateJobObject(job.get(), 1);
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), 5000);
        // Everything in the job is gone, so the pipe is closed; a process that left the job
        // could still hold it: the read is then cancelled.
        if (::WaitForSingleObject(drainThread.get(), 2000) != WAIT_OBJECT_0) {
            using CancelIo = BOOL(WINAPI*)(HANDLE);
            auto cancel = reinterpret_cast<CancelIo>(
                ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "CancelSynchronousIo"));
            if (cancel)
                cancel(drainThread.get());
            ::WaitForSingleObject(drainThread.get(), 2000);
        }
        return run;
    }
    run.finished = true;
    run.output = std::move(drain->output);
    run.truncated = drain->truncated;
    ::GetExitCodeProcess(process.get(), &run.exitCode);
    return run;
}

std::optional<std::wstring> RunConsoleCommand(const std::wstring& program, const std::wstring& arguments,
                                              DWORD timeoutMs)
{
    ConsoleRun run = RunConsoleProgram(program, arguments, timeoutMs);
    if (!run.finished)
        return std::nullopt;
    if (run.output.empty())
        return std::wstring();
    int size = ::MultiByteToWideChar(CP_ACP, 0, run.output.data(), static_cast<int>(run.output.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(std::max(size, 0)), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_ACP, 0, run.output.data(), static_cast<int>(run.output.size()), text.data(), size);
    return text;
}

std::wstring SystemProgram(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};  // never a bare name: it would be looked for in the current folder
    std::wstring path(folder, length);
    if (path.back() != L'\\')
        path += L'\\';
    return path + name;
}

} // namespace zrx
