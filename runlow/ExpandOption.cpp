#include "runlow/ExpandOption.h"

#include <vector>

#include "runlow/OptionTable.h"
#include "runlow/SystemCalls.h"

namespace zrx::runlow {

DWORD ExpandOption(const std::wstring& raw, std::wstring& expanded, size_t limit)
{
    expanded.clear();
    // A limited value needs no more room than its limit and the terminating zero; any other
    // starts there and grows. The environment may change between two calls: ask until it fits.
    size_t room = (limit == kUnlimitedExpansion ? OptionTable::kMaxValue : limit) + 1;
    std::vector<wchar_t> buffer;
    for (;;) {
        buffer.resize(room);
        ::SetLastError(0);
        DWORD needed = ::ExpandEnvironmentStringsW(raw.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (needed == 0)
            return LastErrorOr(ERROR_INVALID_DATA);
        // `needed` counts the terminating zero.
        if (limit != kUnlimitedExpansion && needed > limit + 1)
            return ERROR_FILENAME_EXCED_RANGE;
        if (needed <= buffer.size()) {
            expanded.assign(buffer.data(), needed - 1);
            return 0;
        }
        room = needed;
    }
}

} // namespace zrx::runlow
