// Fuzzes the command-line parser: any text gives at most ten records within the key and value
// limits, the end marker after the last one, and positional records keyed "@".
// Longer run: scripts/fuzz.sh zrx_fuzz_command_line 600
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "zrx/core/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    zrx::CommandLineTable table = zrx::ParseCommandLine(text);
    size_t count = 0;
    while (count < zrx::kCommandLineArgs && table[count].valid == 1) {
        const zrx::CommandLineArg& arg = table[count];
        if (arg.key.size() >= zrx::kArgKeyChars || arg.value.size() >= zrx::kArgValueChars ||
            arg.key.size() + arg.value.size() > text.size() + 1)
            std::abort();
        if (arg.key != L"@" && arg.key.find_first_of(L" =") != std::wstring::npos)
            std::abort();
        ++count;
    }
    if (table[count].valid != zrx::kArgEndMarker)
        std::abort();
    if (const zrx::CommandLineArg* first = zrx::FindCommandLineArg(table, L"@"); first && first->key != L"@")
        std::abort();
    return 0;
}
