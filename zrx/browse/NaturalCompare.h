#pragma once
// Name comparisons of the tree and the file list. The natural comparison reads digit runs as
// numbers of any length ("a2" before "a10"); a digit in the very first position is compared as
// a character, so "2" sorts after "10".
#include <string_view>

namespace zrx {

// Compares two single characters: < 0, 0 or > 0.
using CharCompare = int (*)(wchar_t a, wchar_t b);

// The locale's ordinary comparison of two one-character strings (CompareStringW).
int LocaleCharCompare(wchar_t a, wchar_t b);
// The same order from a table ranked once with the locale's comparison, for the characters of
// the Latin ranges; others go to LocaleCharCompare. Sorting large folders relies on it.
int RankedCharCompare(wchar_t a, wchar_t b);

// < 0, 0 or > 0. ASCII 'a' to 'z' are compared as upper case; other characters by `compare`.
int NaturalCompare(std::wstring_view a, std::wstring_view b, CharCompare compare = RankedCharCompare);

// The comparison used when natural sorting is off: the locale's ordinary case-insensitive
// string comparison.
int PlainCompare(std::wstring_view a, std::wstring_view b);

// The name comparison the tree and the list use: natural when `natural`, else plain.
inline int CompareNames(std::wstring_view a, std::wstring_view b, bool natural)
{
    return natural ? NaturalCompare(a, b) : PlainCompare(a, b);
}

} // namespace zrx
