/*
 * Compares names and paths by ordinal value, ignoring case; the prefix and folder tests both come
 * down to SameText.
 */
#include "zrx/browse/PathCompare.h"

#include <windows.h>

namespace zrx {

bool SameText(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    // Two empty views are equal without the system call, as an empty view may carry a null
    // pointer.
    return a.empty() ||
           ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

bool StartsWithText(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool IsStrictlyInside(std::wstring_view path, std::wstring_view folder)
{
    return !folder.empty() && path.size() > folder.size() && StartsWithText(path, folder);
}

} // namespace zrx
