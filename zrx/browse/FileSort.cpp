#include "zrx/browse/FileSort.h"

#include <algorithm>
#include <cstring>

#include "zrx/browse/NaturalCompare.h"

namespace zrx {
namespace {

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// Raw 64-bit values compared with the high word signed and the low word unsigned.
int CompareWide(uint64_t a, uint64_t b)
{
    int64_t sa = static_cast<int64_t>(a), sb = static_cast<int64_t>(b);
    return sa < sb ? -1 : sa > sb ? 1 : 0;
}

int CompareKeys(const std::string& a, const std::string& b)
{
    int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The direction's answer for a comparison result.
bool AfterInDirection(int compared, uint32_t direction)
{
    return (compared > 0 && direction == SORT_ASCENDING) || (compared < 0 && direction == SORT_DESCENDING);
}

// Folders have no extension and no size: those keys sort them by name.
uint32_t KeyFor(const FileEntry& a, uint32_t key)
{
    if (a.IsFolder() && (key == SORT_EXTENSION || key == SORT_SIZE))
        return SORT_NAME;
    return key;
}

// The ranks of the ASCII characters under the natural comparison (upper case for 'a' to 'z'),
// and whether the digits are adjacent in that order: only then can a digit run stand for its
// first digit against any other character.
struct AsciiRanks {
    uint32_t rank[128] = {};
    bool usable = false;
};

const AsciiRanks& Ascii()
{
    static const AsciiRanks ranks = [] {
        AsciiRanks r;
        wchar_t order[128];
        for (int i = 0; i < 128; ++i)
            order[i] = static_cast<wchar_t>(i);
        std::stable_sort(order, order + 128, [](wchar_t a, wchar_t b) { return RankedCharCompare(a, b) < 0; });
        uint32_t rank = 1;
        for (int i = 0; i < 128; ++i) {
            if (i > 0 && RankedCharCompare(order[i - 1], order[i]) != 0)
                ++rank;
            r.rank[order[i]] = rank;
        }
        r.usable = true;
        for (wchar_t d = L'0'; d < L'9'; ++d)
            r.usable &= r.rank[d] < r.rank[d + 1];
        for (int c = 0; c < 128; ++c) {
            bool digit = c >= L'0' && c <= L'9';
            if (!digit && r.rank[c] >= r.rank[L'0'] && r.rank[c] <= r.rank[L'9'])
                r.usable = false;
        }
        return r;
    }();
    return ranks;
}

} // namespace

bool NaturalSortKey(std::wstring_view text, std::u32string& key)
{
    key.clear();
    const AsciiRanks& ranks = Ascii();
    if (!ranks.usable)
        return false;
    for (wchar_t c : text)
        if (c >= 128)
            return false;
    // A run marker sorts where the digits do; the run then gives its significant length, its
    // digits, and the inverted run length (more leading zeros first).
    const char32_t runMarker = ranks.rank[L'0'];
    for (size_t i = 0; i < text.size();) {
        wchar_t c = text[i];
        bool digit = c >= L'0' && c <= L'9';
        if (i == 0 || !digit) {
            wchar_t upper = c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c;
            key.push_back(ranks.rank[upper]);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] >= L'0' && text[end] <= L'9')
            ++end;
        size_t significant = i;
        while (significant < end && text[significant] == L'0')
            ++significant;
        key.push_back(runMarker);
        key.push_back(static_cast<char32_t>(end - significant));
        for (size_t d = significant; d < end; ++d)
            key.push_back(static_cast<char32_t>(text[d] - L'0'));
        key.push_back(static_cast<char32_t>(0xFFFFFFu - (end - i)));
        i = end;
    }
    return true;
}

std::string PlainSortKey(std::wstring_view text)
{
    if (text.empty())
        return {};
    int length = static_cast<int>(text.size());
    int bytes = ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text.data(), length, nullptr, 0);
    if (bytes <= 0)
        return {};
    std::string key(static_cast<size_t>(bytes), '\0');
    ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text.data(), length,
                   reinterpret_cast<LPWSTR>(key.data()), bytes);
    while (!key.empty() && key.back() == '\0')
        key.pop_back();
    return key;
}

void NameOrder::Prepare(const std::vector<FileEntry*>& entries)
{
    if (m_keys.size() < entries.size())
        m_keys.resize(entries.size());
    for (const FileEntry* entry : entries) {
        Keys& keys = m_keys[static_cast<size_t>(entry->arrayIndex)];
        if (keys.ready)
            continue;
        if (m_natural) {
            keys.naturalNameExact = NaturalSortKey(entry->name, keys.naturalName);
            keys.naturalExtensionExact = NaturalSortKey(entry->extension, keys.naturalExtension);
        } else {
            keys.name = PlainSortKey(entry->name);
            keys.extension = PlainSortKey(entry->extension);
        }
        keys.ready = true;
    }
}

void NameOrder::Forget(size_t fromIndex)
{
    if (fromIndex < m_keys.size())
        m_keys.resize(fromIndex);
}

void NameOrder::Invalidate(size_t index)
{
    if (index < m_keys.size())
        m_keys[index].ready = false;
}

const NameOrder::Keys* NameOrder::KeysOf(const FileEntry& entry) const
{
    size_t index = static_cast<size_t>(entry.arrayIndex);
    return index < m_keys.size() && m_keys[index].ready ? &m_keys[index] : nullptr;
}

int NameOrder::Names(const FileEntry& a, const FileEntry& b) const
{
    const Keys* ka = KeysOf(a);
    const Keys* kb = KeysOf(b);
    if (m_natural) {
        if (ka && kb && ka->naturalNameExact && kb->naturalNameExact)
            return Sign(ka->naturalName.compare(kb->naturalName));
        return NaturalCompare(a.name, b.name);
    }
    if (ka && kb)
        return CompareKeys(ka->name, kb->name);
    return Sign(PlainCompare(a.name, b.name));
}

int NameOrder::Extensions(const FileEntry& a, const FileEntry& b) const
{
    const Keys* ka = KeysOf(a);
    const Keys* kb = KeysOf(b);
    if (m_natural) {
        if (ka && kb && ka->naturalExtensionExact && kb->naturalExtensionExact)
            return Sign(ka->naturalExtension.compare(kb->naturalExtension));
        return NaturalCompare(a.extension, b.extension);
    }
    if (ka && kb)
        return CompareKeys(ka->extension, kb->extension);
    return Sign(PlainCompare(a.extension, b.extension));
}

int CompareUnderKey(const FileEntry& a, const FileEntry& b, uint32_t key, const NameOrder& names)
{
    switch (key) {
    case SORT_NONE:
        return a.arrayIndex < b.arrayIndex ? -1 : a.arrayIndex > b.arrayIndex ? 1 : 0;
    case SORT_EXTENSION:
        if (int c = names.Extensions(a, b))
            return c;
        return names.Names(a, b);
    case SORT_SIZE:
        if (int c = CompareWide(a.size, b.size))
            return c;
        return names.Names(a, b);
    case SORT_DATE:
        if (int c = CompareWide(a.lastWrite, b.lastWrite))
            return c;
        return names.Names(a, b);
    default:
        return names.Names(a, b);
    }
}

int SortAnswer(const FileEntry& a, const FileEntry& b, uint32_t mode, const NameOrder& names)
{
    uint32_t key = SortKey(mode), direction = SortDirection(mode);
    if (key == SORT_NONE)
        return AfterInDirection(CompareUnderKey(a, b, SORT_NONE, names), direction) ? 1 : 0;
    if (a.IsFolder() != b.IsFolder())
        return a.IsFolder() ? -1 : 1;
    return AfterInDirection(CompareUnderKey(a, b, KeyFor(a, key), names), direction) ? 1 : 0;
}

bool SortsBefore(const FileEntry& a, const FileEntry& b, uint32_t mode, const NameOrder& names)
{
    if (SortKey(mode) != SORT_NONE && a.IsFolder() != b.IsFolder())
        return a.IsFolder();
    return SortAnswer(b, a, mode, names) == 1;
}

void SortShown(std::vector<FileEntry*>& shown, uint32_t mode, const NameOrder& names)
{
    std::stable_sort(shown.begin(), shown.end(),
                     [&](const FileEntry* a, const FileEntry* b) { return SortsBefore(*a, *b, mode, names); });
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->viewIndex = static_cast<int>(i);
}

size_t SortedInsertPosition(const std::vector<FileEntry*>& shown, const FileEntry& entry, uint32_t mode,
                            const NameOrder& names)
{
    uint32_t key = SortKey(mode), direction = SortDirection(mode);
    if (key == SORT_NONE)
        return shown.size();
    for (size_t i = 0; i < shown.size(); ++i) {
        const FileEntry& item = *shown[i];
        if (entry.IsFolder()) {
            if (!item.IsFolder() || AfterInDirection(CompareUnderKey(item, entry, KeyFor(entry, key), names), direction))
                return i;
        } else if (!item.IsFolder() && AfterInDirection(CompareUnderKey(item, entry, key, names), direction)) {
            return i;
        }
    }
    return shown.size();
}

} // namespace zrx
