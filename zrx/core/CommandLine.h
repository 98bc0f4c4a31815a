#pragma once
// The program's command line: positional paths and "/name[=value]" options.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zrx {

constexpr size_t kCommandLineArgs = 10;
constexpr size_t kArgKeyChars = 32;     // a key must be shorter than this
constexpr size_t kArgValueChars = 262;  // a value must be shorter than this
constexpr uint32_t kArgEndMarker = 0xFFFFFFFF;

struct CommandLineArg {
    uint32_t valid = 0;  // 1 in use; the slot after the last holds kArgEndMarker
    std::wstring key;    // option name, or "@" for a positional argument
    std::wstring value;
};

// Ten records and the end-marker slot.
using CommandLineTable = std::array<CommandLineArg, kCommandLineArgs + 1>;

CommandLineTable ParseCommandLine(std::wstring_view commandLine);
// The first valid record whose key equals `key` case-insensitively, or null.
const CommandLineArg* FindCommandLineArg(const CommandLineTable& table, std::wstring_view key);

} // namespace zrx
