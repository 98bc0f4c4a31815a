/*
 * Orders list entries by name, extension, size, date or array index, and finds where a new entry
 * belongs in an ordered list. NameOrder::Prepare turns each name and extension into units that
 * compare with a plain unit-by-unit comparison, stored in one shared pool. SortShown sorts on
 * those keys when a whole group has them; otherwise it falls back to SortsBefore, which compares
 * pair by pair. SortedInsertPosition applies the same rules to one entry. The key route and the
 * pairwise route must give the same order, so a change to one needs its match in the other.
 */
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

// The direction's answer for a comparison result.
bool AfterInDirection(int compared, uint32_t direction)
{
    // A tie answers false in both directions, which keeps the sorts strict and stable. A direction
    // that is neither constant also answers false, so nothing is moved.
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
        // Sorting the characters with the real comparison turns its order into numbers. Characters
        // that compare equal share a rank, so they stay equal in the keys.
        std::stable_sort(order, order + 128, [](wchar_t a, wchar_t b) { return RankedCharCompare(a, b) < 0; });
        uint32_t rank = 1;
        for (int i = 0; i < 128; ++i) {
            if (i > 0 && RankedCharCompare(order[i - 1], order[i]) != 0)
                ++rank;
            r.rank[order[i]] = rank;
        }
        // The digits must rise strictly from 0 to 9 and no other character may rank among them. If
        // either fails, NaturalSortKey refuses every text and names are compared directly.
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

// Builds units whose order stands in for NaturalCompare. Names and Extensions choose between the
// two for each pair, so both orders have to agree or a mixed list would sort inconsistently. On
// false the key is left empty.
bool NaturalSortKey(std::wstring_view text, std::u32string& key)
{
    key.clear();
    const AsciiRanks& ranks = Ascii();
    if (!ranks.usable)
        return false;
    // The whole text is checked first because the rank table has only 128 slots; one character
    // beyond ASCII rejects the text.
    for (wchar_t c : text)
        if (c >= 128)
            return false;
    // A run marker sorts where the digits do; the run then gives its significant length, its
    // digits, and the inverted run length (more leading zeros first).
    const char32_t runMarker = ranks.rank[L'0'];
    for (size_t i = 0; i < text.size();) {
        wchar_t c = text[i];
        bool digit = c >= L'0' && c <= L'9';
        // A digit at index 0 is ranked as an ordinary character, and a run can begin only at index
        // 1. "12" therefore gives the rank of 1, then a run holding just the 2.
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
        // The length goes before the digits so that a longer number is greater: "a9" gives 1, 9
        // and "a10" gives 2, 1, 0, which puts a9 first. Leading zeros are not counted, so a run of
        // zeros has length 0 and no digits.
        key.push_back(static_cast<char32_t>(end - significant));
        for (size_t d = significant; d < end; ++d)
            key.push_back(static_cast<char32_t>(text[d] - L'0'));
        // This decides only between equal numbers: "a007" ends in 0xFFFFFC and "a7" in 0xFFFFFE,
        // so a007 comes first.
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
    // The first call only asks for the size. With LCMAP_SORTKEY both the result and the buffer
    // size count bytes, not characters, hence the cast of the byte buffer below. An empty text or
    // a failed call gives an empty key.
    int bytes = ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text.data(), length, nullptr, 0);
    if (bytes <= 0)
        return {};
    std::string key(static_cast<size_t>(bytes), '\0');
    ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text.data(), length,
                   reinterpret_cast<LPWSTR>(key.data()), bytes);
    // The key's terminator is dropped, so it does not become a unit of its own in Store.
    while (!key.empty() && key.back() == '\0')
        key.pop_back();
    return key;
}

// Appends the key to the pool and returns its offset and length. Offsets stay valid when the pool
// reallocates, where pointers would not. When exact comes back false the span is empty and must
// not be compared.
NameOrder::Span NameOrder::Store(std::wstring_view text, bool& exact)
{
    if (m_natural) {
        exact = NaturalSortKey(text, m_scratch);
    } else {
        // Plain sort keys are bytes; four to a unit keeps their order under the unit comparison.
        std::string bytes = PlainSortKey(text);
        m_scratch.clear();
        for (size_t i = 0; i < bytes.size(); i += 4) {
            char32_t unit = 0;
            // The first byte goes into the highest position and a short last group is filled with
            // zeros: bytes 01 02 03 04 05 become 0x01020304 and 0x05000000.
            for (size_t j = 0; j < 4; ++j)
                unit = (unit << 8) | (i + j < bytes.size() ? static_cast<unsigned char>(bytes[i + j]) : 0u);
            m_scratch.push_back(unit);
        }
        exact = true;
    }
    Span span{static_cast<uint32_t>(m_pool.size()), static_cast<uint32_t>(m_scratch.size())};
    m_pool += m_scratch;
    return span;
}

// Keys are found by arrayIndex, not by position in the vector, so each arrayIndex must lie within
// m_keys after the resize. Entries already marked ready are skipped; a changed name or extension
// is picked up only after Invalidate.
void NameOrder::Prepare(const std::vector<FileEntry*>& entries)
{
    if (m_keys.size() < entries.size())
        m_keys.resize(entries.size());
    for (const FileEntry* entry : entries) {
        Keys& keys = m_keys[static_cast<size_t>(entry->arrayIndex)];
        if (keys.ready)
            continue;
        keys.name = Store(entry->name, keys.nameExact);
        keys.extension = Store(entry->extension, keys.extensionExact);
        keys.ready = true;
    }
}

// Drops the keys from this index on, so that entries later given those indexes do not inherit
// them.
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
    // A negative arrayIndex becomes a huge size_t and fails the range check, so such an entry
    // simply has no keys.
    size_t index = static_cast<size_t>(entry.arrayIndex);
    return index < m_keys.size() && m_keys[index].ready ? &m_keys[index] : nullptr;
}

// Answers true only if both keys are exact, since the group sort may need the extension first and
// the name as tie-breaker.
bool NameOrder::KeysFor(const FileEntry& entry, std::u32string_view& name, std::u32string_view& extension) const
{
    const Keys* keys = KeysOf(entry);
    if (!keys || !keys->nameExact || !keys->extensionExact)
        return false;
    name = View(keys->name);
    extension = View(keys->extension);
    return true;
}

int NameOrder::Names(const FileEntry& a, const FileEntry& b) const
{
    const Keys* ka = KeysOf(a);
    const Keys* kb = KeysOf(b);
    if (ka && kb && ka->nameExact && kb->nameExact)
        return Sign(View(ka->name).compare(View(kb->name)));
    return m_natural ? NaturalCompare(a.name, b.name) : Sign(PlainCompare(a.name, b.name));
}

int NameOrder::Extensions(const FileEntry& a, const FileEntry& b) const
{
    const Keys* ka = KeysOf(a);
    const Keys* kb = KeysOf(b);
    if (ka && kb && ka->extensionExact && kb->extensionExact)
        return Sign(View(ka->extension).compare(View(kb->extension)));
    return m_natural ? NaturalCompare(a.extension, b.extension) : Sign(PlainCompare(a.extension, b.extension));
}

// Equal extensions, sizes or dates are settled by name. The direction is applied to the whole
// result, so descending reverses the tie-breaker too: of two 5-byte files a and b, b comes first.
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

// Answers 1 when a belongs after b. 0 means only that it does not, not that the two are equal; -1
// appears just for a folder against a file. Under SORT_NONE folders and files are mixed by array
// index.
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
    // The arguments are swapped: a comes before b exactly when b belongs after a. Equal entries
    // give false both ways, as std::stable_sort requires.
    return SortAnswer(b, a, mode, names) == 1;
}

namespace {

// What one comparison needs of an entry, side by side in one array: sorting 100,000 entries
// through pointers to the entries and their keys spends its time waiting for memory.
struct SortItem {
    std::u32string_view primary;  // the extension or the name key; empty for size and date
    std::u32string_view name;
    uint64_t number = 0;          // size or last write
    FileEntry* entry = nullptr;
};

// Sorts one group (all folders or all files) whose entries all have keys; false when one lacks
// them (the group then takes the general comparison).
bool SortGroupByKeys(std::vector<FileEntry*>& group, uint32_t key, uint32_t direction, const NameOrder& names)
{
    std::vector<SortItem> items(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
        SortItem& item = items[i];
        item.entry = group[i];
        std::u32string_view extension;
        // Leaving here is harmless to the caller's list, because group is written only after the
        // sort.
        if (!names.KeysFor(*item.entry, item.name, extension))
            return false;
        uint32_t k = KeyFor(*item.entry, key);
        item.primary = k == SORT_EXTENSION ? extension : k == SORT_NAME ? item.name : std::u32string_view();
        item.number = k == SORT_SIZE ? item.entry->size : k == SORT_DATE ? item.entry->lastWrite : 0;
        // Flipping the top bit matches CompareWide: -1 becomes 0x7FFFFFFFFFFFFFFF and 0 becomes
        // 0x8000000000000000, so -1 still sorts first.
        if (k == SORT_SIZE || k == SORT_DATE)
            item.number ^= 0x8000000000000000ull;  // signed order as unsigned
    }
    // Unused fields are equal throughout the group and fall through, which gives the same sequence
    // as CompareUnderKey: extension or name, then number, then name.
    auto compare = [](const SortItem& a, const SortItem& b) {
        if (int c = a.primary.compare(b.primary))
            return c;
        if (a.number != b.number)
            return a.number < b.number ? -1 : 1;
        return a.name.compare(b.name);
    };
    // Descending tests for greater instead of reversing an ascending result, so ties keep their
    // incoming order either way.
    if (direction == SORT_ASCENDING)
        std::stable_sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) { return compare(a, b) < 0; });
    else if (direction == SORT_DESCENDING)
        std::stable_sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) { return compare(a, b) > 0; });
    for (size_t i = 0; i < items.size(); ++i)
        group[i] = items[i].entry;
    return true;
}

} // namespace

void SortShown(std::vector<FileEntry*>& shown, uint32_t mode, const NameOrder& names)
{
    uint32_t key = SortKey(mode), direction = SortDirection(mode);
    auto general = [&](std::vector<FileEntry*>& group) {
        std::stable_sort(group.begin(), group.end(),
                         [&](const FileEntry* a, const FileEntry* b) { return SortsBefore(*a, *b, mode, names); });
    };
    if (key == SORT_NONE) {
        general(shown);
    } else {
        // Folders first whatever the direction; each group in its own order.
        std::vector<FileEntry*> folders, files;
        for (FileEntry* entry : shown)
            (entry->IsFolder() ? folders : files).push_back(entry);
        for (std::vector<FileEntry*>* group : {&folders, &files})
            if (!SortGroupByKeys(*group, key, direction, names))
                general(*group);
        // The inner copy returns the position after the last folder, which is where the files
        // start.
        std::copy(files.begin(), files.end(), std::copy(folders.begin(), folders.end(), shown.begin()));
    }
    // The view indexes are renumbered after every sort, since each entry stores its own position.
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->viewIndex = static_cast<int>(i);
}

// Expects shown to be sorted under the same mode and only finds the position; inserting and
// renumbering are left to the caller. The first item that belongs after the entry marks the place,
// so an equal entry goes behind its equals: file C into files A, C, E ascending gives 2.
size_t SortedInsertPosition(const std::vector<FileEntry*>& shown, const FileEntry& entry, uint32_t mode,
                            const NameOrder& names)
{
    uint32_t key = SortKey(mode), direction = SortDirection(mode);
    if (key == SORT_NONE)
        return shown.size();
    for (size_t i = 0; i < shown.size(); ++i) {
        const FileEntry& item = *shown[i];
        if (entry.IsFolder()) {
            // The first file ends the folder block, so a folder that follows all other folders is
            // placed there.
            if (!item.IsFolder() || AfterInDirection(CompareUnderKey(item, entry, KeyFor(entry, key), names), direction))
                return i;
        } else if (!item.IsFolder() && AfterInDirection(CompareUnderKey(item, entry, key, names), direction)) {
            return i;
        }
    }
    return shown.size();
}

} // namespace zrx
