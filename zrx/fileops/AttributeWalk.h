#pragma once
// The attribute change over a selection: its counts, the toggles of the attribute word and the
// walk that sets attributes and last-write time on every name (and, asked to, everything below
// it, a folder after its contents). Folder links are never entered.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "zrx/fileops/FolderCounts.h"
#include "zrx/fileops/NameList.h"

namespace zrx {

// The bits the dialog changes: read-only, hidden, system, archive.
constexpr DWORD kAttributeMask = 0x27;

struct AttributeCounts {
    FolderCounts top;    // the names themselves
    FolderCounts below;  // the names and everything below them
};
AttributeCounts CountAttributeNames(const std::wstring& base, const NameList& names);

// The toggle buttons 10611-10614 and their bits; 0 for another id.
DWORD AttributeBitOfButton(int id);

struct AttributeRequest {
    std::optional<DWORD> attributes;  // the word; only kAttributeMask is applied
    std::optional<uint64_t> lastWrite;  // UTC file time
    bool recurse = false;
};

struct AttributeWalkView {
    std::function<void(const std::wstring& folder)> folderChanged;  // the folder being worked in
    std::function<void(long long position)> stepped;                // after each entry (pump here)
    std::function<bool()> aborted;
};

struct AttributeFailure {
    DWORD error = 0;
    std::wstring path;
};

// Applies the request to every name in order; stops at the first entry whose attributes cannot
// be read (answered) or on abort. `position` counts the entries done.
std::optional<AttributeFailure> ApplyAttributes(const std::wstring& base, const NameList& names,
                                                const AttributeRequest& request, const AttributeWalkView& view,
                                                long long& position);

// A local date and time as a UTC file time; none for an impossible date.
std::optional<uint64_t> LocalToFileTime(const SYSTEMTIME& local);
// A UTC file time as local date and time.
SYSTEMTIME FileTimeToLocal(uint64_t fileTime);

} // namespace zrx
