/*
 * Formats into a buffer that grows fourfold until the text fits, giving an empty string once a
 * buffer of 1,048,576 characters has failed.
 */
#include "common/Format.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace zrx {

std::wstring Format(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        // Each pass needs a fresh list, as vswprintf uses it up.
        va_start(args, format);
        int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
            return std::wstring(buffer.data(), n);
        if (buffer.size() >= (1u << 20))
            return std::wstring();
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace zrx
