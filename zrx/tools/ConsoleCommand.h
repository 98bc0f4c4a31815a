#pragma once
// Runs a console program hidden and captures what it writes. The output is read while the
// program runs (no pipe can fill and stall it), the run has a bounded time, and when the time
// runs out the program is ended together with every process it started (a job object). The
// waiting thread keeps serving sent messages, so the user interface thread can call this.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

namespace zrx {

struct ConsoleRun {
    bool started = false;
    bool finished = false;   // ended by itself within the time
    DWORD exitCode = 0;
    std::string output;      // standard output and standard error, as written
    bool truncated = false;  // more than the limit was written; the rest was read and dropped
};

constexpr DWORD kConsoleDefaultTimeoutMs = 10000;
constexpr size_t kConsoleOutputLimit = 1 << 20;

// `program` is a full path, run directly (no command interpreter); `arguments` follow it on the
// command line. A time-out of 0 is taken as kConsoleDefaultTimeoutMs: no run is unbounded.
ConsoleRun RunConsoleProgram(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs,
                             size_t outputLimit = kConsoleOutputLimit);

// The output in the system's ANSI code page as text; none when the program could not be started
// or did not end in time.
std::optional<std::wstring> RunConsoleCommand(const std::wstring& program, const std::wstring& arguments,
                                              DWORD timeoutMs);

// A program of the system folder ("net.exe" -> "C:\Windows\system32\net.exe").
std::wstring SystemProgram(const wchar_t* name);

} // namespace zrx
