#pragma once
// printf-style formatting into std::wstring. The format must be one of the program's own
// literals: outside text (file names, system messages, language texts) goes in as an argument.
// Wide strings are passed with %ls (%s means a narrow string in MinGW's ISO mode).
#include <string>

namespace zrx {

std::wstring Format(const wchar_t* format, ...);

} // namespace zrx
