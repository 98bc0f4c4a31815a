#include "common/EnvironmentText.h"

#include <windows.h>

namespace zrx {

std::wstring ExpandEnvironmentText(const std::wstring& text)
{
    // The environment may change between two calls: ask until the answer fits.
    std::wstring expanded(text.size() + 1, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD needed = ::ExpandEnvironmentStringsW(text.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
        if (needed == 0 || needed > 32768)
            return text;
        if (needed <= expanded.size()) {
            expanded.resize(needed - 1);  // `needed` counts the terminating zero
            return expanded;
        }
        expanded.assign(needed, L'\0');
    }
    return text;
}

} // namespace zrx
