#pragma once
// The numbering rule of a copy into a folder that holds the name already: report.txt becomes
// report(2).txt, or one above the highest number already there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zrx {

struct NumberSuffix {
    std::wstring_view base;  // the stem up to "(", or the whole stem
    uint64_t number = 0;     // 0 when there is none ("()" counts as 0 too)
};
// "name(12)" -> {"name", 12}. Digits only between the parentheses, "(" not the first character;
// a digit run that does not fit 64 bits is no number.
NumberSuffix ParseNumberSuffix(std::wstring_view stem);

// Stem and extension (with its dot) of a file name split at its last dot; a folder is all stem.
std::pair<std::wstring_view, std::wstring_view> SplitStem(std::wstring_view name, bool isFolder);

// The new name. `names` calls its argument for every name in the folder (so the highest number
// can be found); `exists` answers whether a name is taken (intelirename off).
std::wstring NextNumberedName(std::wstring_view name, bool isFolder, bool intelirename,
                              const std::function<void(const std::function<void(std::wstring_view)>&)>& names,
                              const std::function<bool(const std::wstring&)>& exists);

} // namespace zrx
