#include "runlow/Launcher.h"

#include <cstdint>
#include <vector>

#include "common/WinHandles.h"
#include "runlow/ErrorReport.h"
#include "runlow/ExpandOption.h"
#include "runlow/LaunchRules.h"

namespace zrx::runlow {
namespace {

// UTF-16 both: wchar_t is 16 bits wide on Windows.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
std::u16string Utf16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

std::wstring ValueOf(const Option* option) { return option ? Wide(option->value) : std::wstring(); }

const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

DWORD StartThroughShell(const SystemCalls& calls, const wchar_t* verb, const std::wstring& file,
    const std::wstring& parameters, const std::wstring& folder, int show)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // NOASYNC: we end right after the call, which must not cut a started conversation short.
    // NOCLOSEPROCESS: only then is the answer in hInstApp promised to be above 32 on success.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = verb;
    info.lpFile = file.c_str();
    info.lpParameters = OrNull(parameters);
    info.lpDirectory = OrNull(folder);
    info.nShow = show;
    ::SetLastError(0);
    BOOL ok = calls.shellExecuteEx(&info);
    UniqueHandle started(ok ? info.hProcess : nullptr);
    // 32 itself is the shell's "DLL not found": only answers above it are success.
    auto answer = reinterpret_cast<std::intptr_t>(info.hInstApp);
    if (ok && answer > 32)
        return 0;
    return LastErrorOr(ShellResultError(answer));
}

DWORD StartWithShellToken(const SystemCalls& calls, const std::wstring& program,
    const std::wstring& parameters, const std::wstring& folder, int show)
{
    HANDLE raw = nullptr;
    DWORD error = calls.openShellToken(&raw);
    UniqueHandle token(raw);
    if (error)
        return error;
    // The start may write into the command line, so it gets a buffer of its own.
    std::wstring line = Wide(TokenCommandLine(Utf16(program), Utf16(parameters)));
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION started{};
    ::SetLastError(0);
    if (!calls.createProcessWithToken(token.get(), 0, program.c_str(), buffer.data(), 0, nullptr,
            OrNull(folder), &startup, &started))
        return LastErrorOr(ERROR_ACCESS_DENIED);
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    return 0;
}

} // namespace

LaunchResult Launch(const OptionTable& options, const SystemCalls& calls)
{
    LaunchResult result;
    const Option* program = options.Find(u"P");
    result.parameters = ValueOf(options.Find(u"C"));
    if (!program) {
        result.error = ERROR_INVALID_DATA;
        return result;
    }
    result.program = Wide(program->value);
    Mode mode = ModeOf(options.Find(u"M"));
    if (mode == Mode::Invalid) {
        result.error = ERROR_INVALID_DATA;
        return result;
    }
    // Only the program path keeps the length of an option value; parameters and folder do not.
    std::wstring file;
    if ((result.error = ExpandOption(result.program, file, OptionTable::kMaxValue)))
        return result;
    result.program = file;
    if (mode == Mode::RunAs) {
        // runas.exe takes no folder, and the parameters are not passed on.
        result.error = StartThroughShell(calls, nullptr, L"runas",
            Wide(RunAsParameters(Utf16(file))), std::wstring(), SW_HIDE);
        return result;
    }

    std::wstring parameters;
    std::wstring folder;
    if ((result.error = ExpandOption(result.parameters, parameters)))
        return result;
    result.parameters = parameters;
    if ((result.error = ExpandOption(ValueOf(options.Find(u"W")), folder)))
        return result;
    int show = ShowCommandOf(options.Find(u"S"));
    if (mode == Mode::Token) {
        result.error = StartWithShellToken(calls, file, parameters, folder, show);
        return result;
    }
    std::wstring verb = ValueOf(options.Find(u"V"));
    result.error = StartThroughShell(calls, OrNull(verb), file, parameters, folder, show);
    return result;
}

DWORD RunLauncher(std::u16string_view commandLine, const SystemCalls& calls)
{
    LaunchResult result = Launch(OptionTable::Parse(commandLine), calls);
    if (result.error) {
        std::wstring text = ErrorText(result.error, SystemMessage(result.error), result.program,
            result.parameters);
        calls.messageBox(nullptr, text.c_str(), L"Runlow", MB_OK | MB_ICONWARNING);
    }
    return result.error;
}

} // namespace zrx::runlow
