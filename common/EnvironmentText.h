#pragma once
// %NAME% references of a text replaced by the environment's values.
#include <string>

namespace zrx {

// The text with its variables expanded; the text itself when the system cannot expand it.
std::wstring ExpandEnvironmentText(const std::wstring& text);

} // namespace zrx
