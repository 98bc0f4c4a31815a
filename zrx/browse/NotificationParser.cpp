#include "zrx/browse/NotificationParser.h"

#include <optional>

namespace zrx {
namespace {

uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

struct SplitName {
    std::u16string folder;  // with trailing "\", or empty
    std::u16string name;
};

SplitName Split(const std::u16string& path)
{
    size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos)
        return {{}, path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

class Collector {
public:
    void Record(uint32_t action, std::u16string path)
    {
        if (action == NOTIFY_RENAMED_NEW) {
            SplitName now = Split(path);
            if (!m_oldHalf) {
                Add(CHANGE_RENAMED, std::move(now), {});
                return;
            }
            SplitName before = Split(*m_oldHalf);
            m_oldHalf.reset();
            if (before.folder == now.folder) {
                Add(CHANGE_RENAMED, std::move(now), std::move(before.name));
            } else {
                // Moved between folders: the old folder loses it, the new one gains it.
                Add(CHANGE_REMOVED, std::move(before), {});
                Add(CHANGE_ADDED, std::move(now), {});
            }
            return;
        }
        FlushOldHalf();
        switch (action) {
        case NOTIFY_ADDED: Add(CHANGE_ADDED, Split(path), {}); break;
        case NOTIFY_REMOVED: Add(CHANGE_REMOVED, Split(path), {}); break;
        case NOTIFY_MODIFIED: Add(CHANGE_MODIFIED, Split(path), {}); break;
        case NOTIFY_RENAMED_OLD: m_oldHalf = std::move(path); break;
        default: break;  // actions of newer systems that this program does not follow
        }
    }

    // A record that cannot be used still separates the halves of a rename around it.
    void Skipped() { FlushOldHalf(); }

    std::vector<ParsedChange> Finish()
    {
        FlushOldHalf();
        return std::move(m_changes);
    }

private:
    // The item left under its old name and its new name was not seen: it is gone from here.
    void FlushOldHalf()
    {
        if (m_oldHalf)
            Add(CHANGE_REMOVED, Split(*m_oldHalf), {});
        m_oldHalf.reset();
    }

    void Add(uint32_t kind, SplitName item, std::u16string oldName)
    {
        m_changes.push_back({kind, std::move(item.folder), std::move(item.name), std::move(oldName)});
    }

    std::optional<std::u16string> m_oldHalf;
    std::vector<ParsedChange> m_changes;
};

} // namespace

bool IsInsideRelativePath(std::u16string_view path)
{
    if (path.empty())
        return false;
    size_t start = 0;
    for (;;) {
        size_t end = path.find(u'\\', start);
        std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        if (part.empty() || part == u"." || part == u"..")
            return false;
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    return path.find_first_of(std::u16string_view(u":/\0", 3)) == std::u16string_view::npos;
}

std::vector<ParsedChange> ParseNotifications(const uint8_t* data, size_t size)
{
    Collector collector;
    if (!data)
        return collector.Finish();
    size_t offset = 0;
    while (size - offset >= kNotifyHeaderBytes) {
        const uint8_t* record = data + offset;
        const uint32_t next = ReadU32(record);
        const uint32_t action = ReadU32(record + 4);
        const uint32_t nameBytes = ReadU32(record + 8);
        if (nameBytes > size - offset - kNotifyHeaderBytes)
            break;  // the name runs past the buffer: nothing after this can be trusted
        if (nameBytes % 2 == 0) {
            std::u16string path(nameBytes / 2, u'\0');
            for (size_t i = 0; i < path.size(); ++i)
                path[i] = static_cast<char16_t>(record[kNotifyHeaderBytes + 2 * i] | record[kNotifyHeaderBytes + 2 * i + 1] << 8);
            if (IsInsideRelativePath(path))
                collector.Record(action, std::move(path));
            else
                collector.Skipped();
        } else {
            collector.Skipped();
        }
        // The next record starts after this one's name and inside the buffer. Windows puts records
        // on 32-bit boundaries, Wine packs them: both are read.
        if (next == 0 || next < kNotifyHeaderBytes + nameBytes || next > size - offset)
            break;
        offset += next;
    }
    return collector.Finish();
}

} // namespace zrx
