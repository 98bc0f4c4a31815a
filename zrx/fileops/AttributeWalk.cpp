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

    // One entry of `folder` (trailing backslash); false ends the walk.
    bool Step(const std::wstring& folder, const std::wstring& name)
    {
        if (Aborted())
            return false;
        if (folder != shownFolder) {
            shownFolder = folder;
            if (view.folderChanged)
                view.folderChanged(folder);
        }
        ++position;
        std::wstring path = folder + name;
        FindRecord record;
        if (!Files().Examine(path, record)) {
            DWORD error = ::GetLastError();
            failure = AttributeFailure{error ? error : ERROR_FILE_NOT_FOUND, path};
            return false;
        }
        if (request.recurse && IsFolderRecord(record) && !IsFolderLink(record)) {
            std::vector<std::wstring> children;
            std::wstring inner = path + L"\\";
            Files().List(inner, [&](const FindRecord& child) {
                children.push_back(child.name);
                return true;
            });
            for (const std::wstring& child : children)
                if (!Step(inner, child))
                    return false;
        }
        SetAttributesAndTime(path, request.attributes, request.lastWrite);
        if (view.stepped)
            view.stepped(position);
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
