#include "runlow/ExpandOption.h"

#include "runlow/OptionTable.h"
#include "runlow/SystemCalls.h"

namespace zrx::runlow {

DWORD ExpandOption(const std::wstring& raw, std::wstring& expanded)
{
    expanded.clear();
    wchar_t buffer[OptionTable::kMaxValue + 1];
    ::SetLastError(0);
    DWORD needed = ::ExpandEnvironmentStringsW(raw.c_str(), buffer, OptionTable::kMaxValue + 1);
    if (needed == 0)
        return LastErrorOr(ERROR_INVALID_DATA);
    // `needed` counts the terminating zero.
    if (needed > OptionTable::kMaxValue + 1)
        return ERROR_FILENAME_EXCED_RANGE;
    expanded.assign(buffer, needed - 1);
    return 0;
}

} // namespace zrx::runlow
