/*
 * Builds a numbered name by splitting a name into stem and extension, taking any number off the
 * stem and putting a new one in its place. With intelirename on, the folder's names are searched
 * for the highest number and the result is one above it. With it off, or when the numbers have run
 * out, candidates are tried in turn through `exists`.
 */
#include "zrx/fileops/Numbering.h"

#include <cwctype>
#include <limits>

namespace zrx {
namespace {

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

} // namespace

NumberSuffix ParseNumberSuffix(std::wstring_view stem)
{
    NumberSuffix whole{stem, 0};
    if (stem.size() < 3 || stem.back() != L')')
        return whole;
    size_t open = stem.size() - 1;
    // For "report(12)" `open` moves from 9 to 7, the first digit, which leaves "(" at index 6 and
    // "report" as the base.
    while (open > 0 && stem[open - 1] >= L'0' && stem[open - 1] <= L'9')
        --open;
    if (open < 2 || stem[open - 1] != L'(')
        return whole;  // no "(", or "(" is the first character
    uint64_t number = 0;
    for (size_t i = open; i + 1 < stem.size(); ++i) {
        uint64_t digit = stem[i] - L'0';
        // Tested before multiplying, since number * 10 + digit would wrap round silently.
        if (number > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return whole;
        number = number * 10 + digit;
    }
    return {stem.substr(0, open - 1), number};
}

std::pair<std::wstring_view, std::wstring_view> SplitStem(std::wstring_view name, bool isFolder)
{
    if (isFolder)
        return {name, {}};
    size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

std::wstring NextNumberedName(std::wstring_view name, bool isFolder, bool intelirename,
                              const std::function<void(const std::function<void(std::wstring_view)>&)>& names,
                              const std::function<bool(const std::wstring&)>& exists)
{
    auto [stem, extension] = SplitStem(name, isFolder);
    NumberSuffix own = ParseNumberSuffix(stem);
    const std::wstring base(own.base);
    auto make = [&](uint64_t n) { return base + L"(" + std::to_wstring(n) + L")" + std::wstring(extension); };
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    if (intelirename) {
        // The unnumbered name counts as 1, so the first copy gets (2); copying "a(5)" gives at
        // least (6).
        uint64_t highest = own.number > 1 ? own.number : 1;
        names([&](std::wstring_view other) {
            // base + "(*)" + extension, letter case ignored as the file system's pattern does
            if (other.size() < base.size() + extension.size() + 2)
                return;
            if (!EqualNoCase(other.substr(0, base.size()), base) ||
                !EqualNoCase(other.substr(other.size() - extension.size()), extension))
                return;
            auto [otherStem, otherExtension] = SplitStem(other, isFolder);
            // An empty extension passes the test above for any name; this keeps "a(7).txt" from
            // counting for a file named "a".
            if (!EqualNoCase(otherExtension, extension))
                return;
            NumberSuffix theirs = ParseNumberSuffix(otherStem);
            // A longer base is another series: "a(2)(9)" has the base "a(2)" and does not count
            // for "a".
            if (theirs.base.size() == base.size() && theirs.number > highest)
                highest = theirs.number;
        });
        if (highest < kMax)
            return make(highest + 1);
        // Every number is taken up to the top: look for a free one from the bottom.
    }
    // With intelirename off, "a.txt" tries (1) first and "a(4).txt" tries (5).
    for (uint64_t n = intelirename ? 1 : own.number + 1; n < kMax; ++n) {
        std::wstring candidate = make(n);
        if (!exists(candidate))
            return candidate;
    }
    return make(kMax);
}

} // namespace zrx
