#pragma once
// The order of the file list: folders before files under every key, by name, extension, size or
// date in either direction, or the file system's own order. Window-free, so it can be tested.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zrx/browse/FileEntry.h"

namespace zrx {

enum : uint32_t {
    SORT_NONE = 0x00,
    SORT_NAME = 0x10,
    SORT_EXTENSION = 0x20,
    SORT_SIZE = 0x30,
    SORT_DATE = 0x40,
    SORT_ASCENDING = 1,
    SORT_DESCENDING = 2,
};
constexpr uint32_t SortKey(uint32_t mode) { return mode & 0xF0; }
constexpr uint32_t SortDirection(uint32_t mode) { return mode & 0x0F; }

// How names and extensions are compared. Both orders compare keys made once per entry: the
// locale's sort keys for the plain order (calling the locale per comparison costs seconds on a
// folder of 100,000 files), natural keys for the natural order where a name has one.
class NameOrder {
public:
    explicit NameOrder(bool natural) : m_natural(natural) {}
    bool Natural() const { return m_natural; }
    // Plain order: makes the keys of every entry (by array index) that lacks them.
    void Prepare(const std::vector<FileEntry*>& entries);
    // Drops the keys of entries from this array index on (the array changed there).
    void Forget(size_t fromIndex);
    // Drops the keys of one entry (its name changed).
    void Invalidate(size_t index);
    int Names(const FileEntry& a, const FileEntry& b) const;
    int Extensions(const FileEntry& a, const FileEntry& b) const;
    // The entry's keys, when both its name and its extension have one.
    bool KeysFor(const FileEntry& entry, std::u32string_view& name, std::u32string_view& extension) const;

private:
    // Where an entry's keys lie in the pool (all keys of a listing in one buffer, not one
    // allocation per key). Plain keys are bytes, natural keys 32-bit units, both kept as such.
    struct Span {
        uint32_t offset = 0, length = 0;
    };
    struct Keys {
        Span name, extension;
        bool nameExact = false, extensionExact = false;  // natural: the name has a key
        bool ready = false;
    };
    const Keys* KeysOf(const FileEntry& entry) const;
    Span Store(std::wstring_view text, bool& exact);
    std::u32string_view View(Span span) const { return {m_pool.data() + span.offset, span.length}; }
    bool m_natural;
    std::vector<Keys> m_keys;
    std::u32string m_pool;
    std::u32string m_scratch;
};

// The locale's case-insensitive sort key of a text: comparing two keys bytewise gives the order
// of PlainCompare.
std::string PlainSortKey(std::wstring_view text);

// A key whose element-wise order is the natural comparison's, for names of ASCII characters
// (digit runs become their numbers); none for other names, which are compared by walking them.
bool NaturalSortKey(std::wstring_view text, std::u32string& key);

// Two entries under a key (< 0, 0, > 0): key none the array indices; extension, size and date
// fall back to the names when equal; name the names (a file's name without extension).
int CompareUnderKey(const FileEntry& a, const FileEntry& b, uint32_t key, const NameOrder& names);

// The list's comparison: 1 when a must come after b, -1 for a folder before a file, else 0.
// Folders compare extension and size as names.
int SortAnswer(const FileEntry& a, const FileEntry& b, uint32_t mode, const NameOrder& names);

// Strictly before, for a stable sort: pairs answering 0 keep their order.
bool SortsBefore(const FileEntry& a, const FileEntry& b, uint32_t mode, const NameOrder& names);

// Sorts the shown entries (stable) and renumbers their view indices.
void SortShown(std::vector<FileEntry*>& shown, uint32_t mode, const NameOrder& names);

// Where a new entry goes among the shown entries: a folder before the first file or the first
// folder that sorts after it; a file before the first file that sorts after it; at the end with
// key none or when no such item exists.
size_t SortedInsertPosition(const std::vector<FileEntry*>& shown, const FileEntry& entry, uint32_t mode,
                            const NameOrder& names);

} // namespace zrx
