// Fuzzes the reader of file-drop lists that other programs hand us: any bytes give only absolute
// paths below a root, never more characters than the block holds, and what was read writes back
// into a block that reads the same.
// Longer run: scripts/fuzz.sh zrx_fuzz_drop_list 600
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "zrx/fileops/DropList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto widen = [](std::string_view ansi) {
        std::u16string wide;
        for (char c : ansi)
            wide.push_back(static_cast<unsigned char>(c));
        return wide;
    };
    std::vector<std::u16string> paths = zrx::ReadDropList(data, size, widen);
    size_t chars = 0;
    for (const std::u16string& path : paths) {
        if (!zrx::IsAbsoluteDropPath(path) || path.size() > zrx::kDropPathMost ||
            path.find(u'\0') != std::u16string::npos)
            std::abort();
        chars += path.size() + 1;
    }
    if (chars > size)
        std::abort();
    std::vector<uint8_t> block = zrx::BuildDropList(paths);
    if (zrx::ReadDropList(block.data(), block.size(), nullptr) != paths)
        std::abort();
    return 0;
}
