#pragma once
// Reads the records a directory watch writes into its buffer: each a 32-bit offset to the next
// record (0 for the last), a 32-bit action, a 32-bit name length in bytes and the UTF-16 path of
// the item relative to the watched folder. The buffer comes from outside the program, so every
// offset and length is checked against it, and a path that would leave the watched folder is
// dropped. Portable byte-level code (UTF-16 as char16_t) so it can be fuzzed natively.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zrx/browse/ChangeEvent.h"

namespace zrx {

// Actions of the records.
enum : uint32_t {
    NOTIFY_ADDED = 1,
    NOTIFY_REMOVED = 2,
    NOTIFY_MODIFIED = 3,
    NOTIFY_RENAMED_OLD = 4,
    NOTIFY_RENAMED_NEW = 5,
};

constexpr size_t kNotifyHeaderBytes = 12;

struct ParsedChange {
    uint32_t kind = 0;       // CHANGE_REMOVED, CHANGE_ADDED, CHANGE_RENAMED or CHANGE_MODIFIED
    std::u16string folder;   // relative to the watched folder, ending in "\"; empty for its own level
    std::u16string name;
    std::u16string oldName;  // renames: the previous name; empty when the old half was missing

    bool operator==(const ParsedChange&) const = default;
};

// The changes of one buffer in record order. The two halves of a rename become one change; an
// old half without its new half is a removal, a new half without its old half a rename from an
// unknown name, and halves in different folders a removal and an addition. A record whose name
// is not whole UTF-16 or not a path inside the watched folder is skipped; a record that does not
// fit the buffer, or an offset that points backwards, into the record itself or past the end,
// ends the walk. Records need not lie on 32-bit boundaries.
std::vector<ParsedChange> ParseNotifications(const uint8_t* data, size_t size);

// A relative path names something inside the watched folder only when it has no empty, "." or
// ".." component, no drive or stream colon, no forward slash and no NUL.
bool IsInsideRelativePath(std::u16string_view path);

} // namespace zrx
