#include "common/EditLookFilter.h"

#include <string_view>

namespace zrx {

wchar_t FilterEditChar(const EditFilter& filter, wchar_t typed)
{
    if (typed == L'\b' || typed == L'\r')
        return typed;
    if (filter.fileNameMode) {
        constexpr std::wstring_view kNotInNames = L"\"*/:<>?\\|";
        return kNotInNames.find(typed) == std::wstring_view::npos ? typed : 0;
    }
    if (!filter.allowed)
        return typed;
    size_t at = filter.allowed->rfind(typed);
    if (at == std::wstring::npos)
        return 0;
    if (!filter.replacement)
        return typed;
    // A replacement text shorter than the allowed one drops the characters it does not cover.
    if (at >= filter.replacement->size())
        return 0;
    return (*filter.replacement)[at];
}

} // namespace zrx
