#pragma once
// One change on disk, on its way from the directory watch to the models. Portable: the byte-level
// reader of the watch's records shares the kinds.
#include <cstdint>
#include <string>

namespace zrx {

struct RootRecord;

enum ChangeKind : uint32_t {
    CHANGE_REMOVED = 1,
    CHANGE_ADDED = 2,
    CHANGE_RENAMED = 4,
    CHANGE_MODIFIED = 8,
    // Changes were lost (the watch's buffer ran over, or too many waited): the current folder is
    // scanned again and the tree reconciled with the disk.
    CHANGE_RESCAN = 0x100,
};

struct ChangeEvent {
    RootRecord* root = nullptr;  // the monitored root when the change was seen
    uint32_t kind = 0;
    std::wstring folder;         // the containing folder, with trailing "\"
    std::wstring name;           // the item; for a rename its new name; empty for a rescan
    std::wstring oldName;        // renames: the previous name in the same folder; empty when unknown
    uint32_t attributes = 0;     // after the change (ATTR_LOCKED for a folder that cannot be listed); 0 for removals
    uint64_t size = 0;           // after the change; 0 for removals
    uint64_t lastWrite = 0;      // raw file time after the change; 0 for removals

    bool IsFolder() const { return (attributes & 0x10) != 0; }  // FILE_ATTRIBUTE_DIRECTORY
    std::wstring Path() const { return folder + name; }
};

} // namespace zrx
