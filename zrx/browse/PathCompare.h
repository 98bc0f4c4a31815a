#pragma once
// How change monitoring and the overlay queues compare names and folder paths: ordinally and
// without regard to letter case, as the file system does. Folder paths end in "\".
#include <string_view>

namespace zrx {

bool SameText(std::wstring_view a, std::wstring_view b);
bool StartsWithText(std::wstring_view text, std::wstring_view prefix);
// `path` lies below `folder` (both with trailing "\"), not at it.
bool IsStrictlyInside(std::wstring_view path, std::wstring_view folder);

} // namespace zrx
