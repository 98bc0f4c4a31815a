/*
 * Turns option values into launch decisions without calling the system or keeping state. Launch
 * uses the mode to choose between the shell and the token start, then takes the matching text and
 * show command from here; the last function supplies an error code when a shell start fails
 * without one.
 */
#include "runlow/LaunchRules.h"

#include <climits>

namespace zrx::runlow {
namespace {

// System error codes, spelled out because this file stays free of windows.h.
constexpr std::uint32_t kErrorOutOfMemory = 14;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorNoAssociation = 1155;
constexpr std::uint32_t kErrorDdeFail = 1156;
constexpr std::uint32_t kErrorDllNotFound = 1157;

} // namespace

Mode ModeOf(const Option* mode)
{
    if (!mode)
        return Mode::Plain;
    if (EqualsNoCase(mode->value, u"RunAs"))
        return Mode::RunAs;
    if (EqualsNoCase(mode->value, u"Token"))
        return Mode::Token;
    // An option that is present but empty also ends here; only a missing one means Plain.
    return Mode::Invalid;
}

int ShowCommandOf(const Option* show)
{
    if (!show)
        return kShowDefault;
    long long value = 0;
    for (char16_t c : show->value) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
        // Checking after each digit keeps value within INT_MAX before the next multiplication, so
        // long long cannot overflow. "3x" gives 3.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

std::u16string RunAsParameters(std::u16string_view program)
{
    std::u16string text = u"/trustlevel:0x20000 ";
    // A program that already starts with a quote is passed unchanged, so it is not quoted twice.
    // One with a space, such as C:\My App\a.exe, gets quotes around the whole path.
    bool quoted = !program.empty() && program.front() == u'"';
    if (!quoted && program.find(u' ') != std::u16string_view::npos) {
        text += u'"';
        text += program;
        text += u'"';
    } else {
        text += program;
    }
    return text;
}

std::u16string TokenCommandLine(std::u16string_view program, std::u16string_view parameters)
{
    std::u16string text = u"\"";
    text += program;
    text += u'"';
    if (!parameters.empty()) {
        text += u' ';
        text += parameters;
    }
    return text;
}

std::uint32_t ShellResultError(std::intptr_t result)
{
    // Codes 26 to 32 must be translated first, because the same numbers mean other things as
    // system errors. A result of 5 passes through as 5, while 0 or 33 gives 14.
    switch (result) {
    case 26: return kErrorSharingViolation;          // SE_ERR_SHARE
    case 27: return kErrorNoAssociation;             // SE_ERR_ASSOCINCOMPLETE
    case 28: case 29: case 30: return kErrorDdeFail; // SE_ERR_DDETIMEOUT, DDEFAIL, DDEBUSY
    case 31: return kErrorNoAssociation;             // SE_ERR_NOASSOC
    case 32: return kErrorDllNotFound;               // SE_ERR_DLLNOTFOUND
    }
    // Below 26 the shell's codes are the system's own (2 file not found, 5 access denied ...);
    // 0 means it ran out of memory.
    if (result <= 0 || result > 32)
        return kErrorOutOfMemory;
    return static_cast<std::uint32_t>(result);
}

} // namespace zrx::runlow
