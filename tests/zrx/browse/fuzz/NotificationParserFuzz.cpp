// Fuzzes the reader of the directory watch's buffer: any bytes give changes whose paths stay
// inside the watched folder, no more changes than records fit in the buffer, and names no longer
// than the buffer holds.
// Longer run: scripts/fuzz.sh zrx_fuzz_notification_parser 600
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "zrx/browse/NotificationParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<zrx::ParsedChange> changes = zrx::ParseNotifications(data, size);
    // A rename split between two folders gives two changes from two records: never more than one
    // change per record.
    if (changes.size() > size / zrx::kNotifyHeaderBytes)
        std::abort();
    for (const zrx::ParsedChange& c : changes) {
        if (c.kind != zrx::CHANGE_REMOVED && c.kind != zrx::CHANGE_ADDED && c.kind != zrx::CHANGE_RENAMED &&
            c.kind != zrx::CHANGE_MODIFIED)
            std::abort();
        if (!zrx::IsInsideRelativePath(c.folder + c.name) || (!c.folder.empty() && c.folder.back() != u'\\'))
            std::abort();
        if (c.name.find(u'\\') != std::u16string::npos || c.oldName.find(u'\\') != std::u16string::npos)
            std::abort();
        if (!c.oldName.empty() && (c.kind != zrx::CHANGE_RENAMED || !zrx::IsInsideRelativePath(c.oldName)))
            std::abort();
        if ((c.folder.size() + c.name.size()) * 2 > size || c.oldName.size() * 2 > size)
            std::abort();
    }
    return 0;
}
