#pragma once
// The launcher's decisions that need no system: which mode, which show command, and the exact
// texts handed to the shell and to the token start. Portable, like the option parser.
#include <cstdint>
#include <string>
#include <string_view>

#include "runlow/OptionTable.h"

namespace zrx::runlow {

enum class Mode { Plain, RunAs, Token, Invalid };

// Absent "M" is the plain mode; "RunAs" and "Token" in any case; anything else is invalid.
Mode ModeOf(const Option* mode);

// SW_SHOWDEFAULT when "S" is absent; otherwise its leading decimal digits (none: 0).
constexpr int kShowDefault = 10;
int ShowCommandOf(const Option* show);

// runas.exe takes the program as one argument, so a path with a space must arrive quoted.
std::u16string RunAsParameters(std::u16string_view program);

// The child parses its own command line: the quoted program path first, so that the
// parameters after it are seen as parameters, not as the program's name.
std::u16string TokenCommandLine(std::u16string_view program, std::u16string_view parameters);

// The system error for a shell result of 32 or less (its own small codes), used when the
// shell left no last error behind. Never 0.
std::uint32_t ShellResultError(std::intptr_t result);

} // namespace zrx::runlow
