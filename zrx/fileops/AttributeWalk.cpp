#include "zrx/fileops/AttributeWalk.h"

#include <vector>

#include "zrx/fileops/DeleteJob.h"
#include "zrx/fileops/FileSteps.h"
#include "zrx/fileops/FileSystem.h"

namespace zrx {
namespace {

struct Walk {
    const AttributeRequest& request;
    const AttributeWalkView& view;
    long long& position;
    std::wstring shownFolder;
    std::optional<AttributeFailure> failure;
    bool stopped = false;

    bool Aborted()
    {
        if (!stopped && view.aborted && view.aborted())
            stopped = true;
        return stopped;
    }

    // One entry of `folder` (trailing backslash) and, recursing, everything below it, a folder
    // after its contents; false ends the walk. An explicit stack, and one path that grows and
    // shrinks with it: a tree as deep as a path can go costs neither program stack nor a copy
    // of its path per level.
    bool Step(const std::wstring& folder, const std::wstring& name)
    {
        struct Pending {
            std::wstring name;
            size_t folderLength;   // its folder is the first this many characters of `path`
            bool entered = false;  // examined, its contents (if any) pushed above it
        };
        std::wstring path = folder;
        std::vector<Pending> stack{{name, folder.size()}};
        while (!stack.empty()) {
            Pending& top = stack.back();
            path.resize(top.folderLength);
            if (top.entered) {
                path += top.name;
                SetAttributesAndTime(path, request.attributes, request.lastWrite);
                if (view.stepped)
                    view.stepped(position);
                stack.pop_back();
                continue;
            }
            if (Aborted())
                return false;
            top.entered = true;
            if (path != shownFolder) {
                shownFolder = path;
                if (view.folderChanged)
                    view.folderChanged(path);
            }
            ++position;
            path += top.name;
            FindRecord record;
            if (!Files().Examine(path, record)) {
                DWORD error = ::GetLastError();
                failure = AttributeFailure{error ? error : ERROR_FILE_NOT_FOUND, path};
                return false;
            }
            if (request.recurse && IsFolderRecord(record) && !IsFolderLink(record)) {
                path += L'\\';
                std::vector<std::wstring> children;
                Files().List(path, [&](const FindRecord& child) {
                    children.push_back(child.name);
                    return true;
                });
                // Reversed, so the first listed comes off the stack first; `top` is not used
                // after the stack grows.
                for (auto child = children.rbegin(); child != children.rend(); ++child)
                    stack.push_back({std::move(*child), path.size()});
            }
        }
        return true;
    }
};

} // namespace

AttributeCounts CountAttributeNames(const std::wstring& base, const NameList& names)
{
    AttributeCounts counts;
    for (const NameEntry& entry : names)
        ++(entry.folder ? counts.top.folders : counts.top.files);
    counts.below = CountNames(base, names);
    return counts;
}

DWORD AttributeBitOfButton(int id)
{
    switch (id) {
    case 10611:
        return FILE_ATTRIBUTE_SYSTEM;
    case 10612:
        return FILE_ATTRIBUTE_READONLY;
    case 10613:
        return FILE_ATTRIBUTE_HIDDEN;
    case 10614:
        return FILE_ATTRIBUTE_ARCHIVE;
    default:
        return 0;
    }
}

std::optional<AttributeFailure> ApplyAttributes(const std::wstring& base, const NameList& names,
                                                const AttributeRequest& request, const AttributeWalkView& view,
                                                long long& position)
{
    Walk walk{request, view, position, {}, {}, false};
    for (const NameEntry& entry : names)
        if (!walk.Step(base, entry.name))
            break;
    return walk.failure;
}

std::optional<uint64_t> LocalToFileTime(const SYSTEMTIME& local)
{
    SYSTEMTIME utc{};
    FILETIME time{};
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &time))
        return std::nullopt;
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

SYSTEMTIME FileTimeToLocal(uint64_t fileTime)
{
    FILETIME time{DWORD(fileTime), DWORD(fileTime >> 32)};
    SYSTEMTIME utc{}, local{};
    ::FileTimeToSystemTime(&time, &utc);
    ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    return local;
}

} // namespace zrx
