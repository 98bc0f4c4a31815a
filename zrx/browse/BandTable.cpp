/*
 * Converts the band layout between saved text values and a table with a fixed set of entries.
 * Loading overwrites a table the caller has already filled: each value is split into fields and
 * stored in the entry whose name matches its first field. Saving sorts the entries by order and
 * writes them as numbered lines. Reading goes through the caller's callback, so no window or
 * settings file is touched here.
 */
#include "zrx/browse/BandTable.h"

#include <algorithm>

#include "common/Format.h"

namespace zrx {
namespace {

std::wstring_view SkipBlanks(std::wstring_view text)
{
    size_t i = text.find_first_not_of(L" \t");
    return i == std::wstring_view::npos ? std::wstring_view() : text.substr(i);
}

// The fields of a value separated by commas, leading blanks of each skipped.
std::vector<std::wstring> Fields(const std::wstring& value)
{
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = value.find(L',', start);
        std::wstring_view field = std::wstring_view(value).substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        fields.emplace_back(SkipBlanks(field));
        if (comma == std::wstring::npos)
            break;
        // After a trailing comma start equals the length, which substr accepts, so "path,show,0,"
        // gives four fields with the last one empty. BandTableLines writes that form for a band
        // that starts a row.
        start = comma + 1;
    }
    return fields;
}

// A decimal number with an optional leading "-"; the first other character ends it.
int ParseWidth(const std::wstring& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == L'-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Capping after each digit prevents overflow however long the number is: 1234567 is cut to
        // 100000 at its sixth digit, becomes 1000007 with the seventh and is cut again.
        if (value > 100000)
            value = 100000;  // wider than any screen
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

BandTable DefaultBandTable()
{
    return BandTable{{
        {0, L"command", kBandCommand, true, 0, true, BandSizing::Toolbar},
        {1, L"mode", kBandMode, true, 0, false, BandSizing::Toolbar},
        {2, L"path", kBandPath, true, 0, true, BandSizing::Toolbar},
        {3, L"gauge", kBandGauge, true, 0, false, BandSizing::Stretch},
        {4, L"drive", kBandDrive, true, 0, true, BandSizing::RootBar},
        {5, L"user", kBandUser, true, 0, false, BandSizing::RootBar},
        {6, L"library", kBandLibrary, true, 0, true, BandSizing::RootBar},
    }};
}

bool ParseBandValue(const std::wstring& value, BandTable& table, int order)
{
    std::vector<std::wstring> fields = Fields(value);
    // fields[0] exists even for an empty value, as Fields returns at least one element.
    auto band = std::find_if(table.begin(), table.end(), [&](const BandEntry& b) { return b.name == fields[0]; });
    if (band == table.end())
        return false;
    band->order = order;
    band->shown = fields.size() > 1 && fields[1] == L"show";
    band->width = fields.size() > 2 ? ParseWidth(fields[2]) : 0;
    // "break" in the last field means the band does not start a row; empty means it does.
    band->startsRow = fields.size() < 4 || fields[3].empty();
    return true;
}

void LoadBandTable(BandTable& table, const std::function<std::optional<std::wstring>(const std::wstring&)>& read)
{
    for (int n = 1; n <= 99; ++n) {
        std::optional<std::wstring> value = read(Format(L"band%02d", n));
        if (!value)
            break;
        // An unknown name still uses up its number: if band02 is unknown, band03 gets order 2.
        ParseBandValue(*value, table, n - 1);
    }
}

std::vector<const BandEntry*> BandsInOrder(const BandTable& table)
{
    std::vector<const BandEntry*> bands;
    for (const BandEntry& b : table)
        bands.push_back(&b);
    // Stability settles equal orders: if only band01 is saved and names path, path and command
    // both have order 0 and command stays first.
    std::stable_sort(bands.begin(), bands.end(), [](const BandEntry* a, const BandEntry* b) { return a->order < b->order; });
    return bands;
}

std::vector<std::pair<std::wstring, std::wstring>> BandTableLines(const BandTable& table)
{
    std::vector<std::pair<std::wstring, std::wstring>> lines;
    int n = 1;
    for (const BandEntry* b : BandsInOrder(table))
        lines.emplace_back(Format(L"band%02d", n++), Format(L"%ls,%ls,%d,%ls", b->name.c_str(), b->shown ? L"show" : L"hide",
                                                            b->width, b->startsRow ? L"" : L"break"));
    return lines;
}

} // namespace zrx
