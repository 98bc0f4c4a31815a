/*
 * Orders names by walking two strings side by side, comparing digit runs as numbers and other
 * characters through a single-character comparison passed in by the caller. The ranked comparison
 * looks characters up in a table that is built on first use by sorting the low characters with the
 * locale's own comparison, and asks the locale directly for higher ones. The plain comparison
 * bypasses all of this and hands the whole strings to the system.
 */
#include "zrx/browse/NaturalCompare.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <numeric>

namespace zrx {
namespace {

// Characters below this are ranked in a table; the Latin letters with their accents live here.
constexpr wchar_t kRankedLimit = 0x250;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
wchar_t UpperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; }

const std::array<unsigned short, kRankedLimit>& Ranks()
{
    static std::array<unsigned short, kRankedLimit> ranks;
    static std::once_flag once;
    // call_once makes concurrent first callers wait for a finished table. It is not built again,
    // so a later change of the user's locale does not reach it.
    std::call_once(once, [] {
        std::array<wchar_t, kRankedLimit> order;
        std::iota(order.begin(), order.end(), wchar_t(0));
        std::stable_sort(order.begin(), order.end(), [](wchar_t a, wchar_t b) { return LocaleCharCompare(a, b) < 0; });
        unsigned short rank = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            // Neighbours the locale calls equal share a rank: sorted x, y, z with x equal to y get
            // 0, 0, 1.
            if (i > 0 && LocaleCharCompare(order[i - 1], order[i]) != 0)
                ++rank;
            ranks[order[i]] = rank;
        }
    });
    return ranks;
}

// The number in a digit run against another: leading zeros do not count, then the longer
// significant part is larger, then the first differing digit decides.
int CompareDigitRuns(std::wstring_view a, std::wstring_view b)
{
    // A run of zeros alone becomes an empty view, so "000" and "0" tie here and NaturalCompare
    // settles them by run length.
    size_t za = a.find_first_not_of(L'0'), zb = b.find_first_not_of(L'0');
    std::wstring_view sa = za == std::wstring_view::npos ? std::wstring_view() : a.substr(za);
    std::wstring_view sb = zb == std::wstring_view::npos ? std::wstring_view() : b.substr(zb);
    if (sa.size() != sb.size())
        return sa.size() < sb.size() ? -1 : 1;
    if (int c = sa.compare(sb))
        return c < 0 ? -1 : 1;
    return 0;
}

size_t DigitRunEnd(std::wstring_view s, size_t from)
{
    while (from < s.size() && IsDigit(s[from]))
        ++from;
    return from;
}

} // namespace

int LocaleCharCompare(wchar_t a, wchar_t b)
{
    if (a == b)
        return 0;
    // CompareStringW answers 1, 2 or 3, so taking off CSTR_EQUAL (2) gives -1, 0 or 1.
    return ::CompareStringW(LOCALE_USER_DEFAULT, 0, &a, 1, &b, 1) - CSTR_EQUAL;
}

int RankedCharCompare(wchar_t a, wchar_t b)
{
    if (a == b)
        return 0;
    if (a < kRankedLimit && b < kRankedLimit) {
        const auto& ranks = Ranks();
        return ranks[a] < ranks[b] ? -1 : ranks[a] > ranks[b] ? 1 : 0;
    }
    return LocaleCharCompare(a, b);
}

int NaturalCompare(std::wstring_view a, std::wstring_view b, CharCompare compare)
{
    size_t i = 0, j = 0;
    for (size_t step = 1;; ++step) {
        bool endA = i >= a.size(), endB = j >= b.size();
        if (endA || endB)
            return endA && endB ? 0 : endA ? -1 : 1;
        // Only the first pass skips number handling. "110" against "12" matches '1' as a
        // character, then compares 10 with 2 and returns 1.
        if (step > 1 && IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ei = DigitRunEnd(a, i), ej = DigitRunEnd(b, j);
            if (int c = CompareDigitRuns(a.substr(i, ei - i), b.substr(j, ej - j)))
                return c;
            // Equal numbers: more leading zeros come first.
            if (ei - i != ej - j)
                return ei - i > ej - j ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (int c = compare(UpperAscii(a[i]), UpperAscii(b[j])))
            return c < 0 ? -1 : 1;
        ++i;
        ++j;
    }
}

int PlainCompare(std::wstring_view a, std::wstring_view b)
{
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                            static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

} // namespace zrx
