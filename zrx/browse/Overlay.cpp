/*
 * Fills a fixed table of overlay records from an OverlaySystem and hands out its icons for drawing
 * and for image lists. A load frees the old records, places the standard overlays first and the
 * handlers after them, then sets the count that bounds later lookups. The program shares one
 * table, so an icon handle taken from it must not be used after the next load or free.
 */
#include "zrx/browse/Overlay.h"

#include <commctrl.h>

namespace zrx {

namespace {

constexpr size_t kNameMax = 64;

} // namespace

int OverlayTable::Load(OverlaySystem& system)
{
    Free();
    static const wchar_t* const kStandardNames[kStandardOverlays] = {L"Share", L"Link", L"Slow", L"Default"};
    for (int i = 1; i <= kStandardOverlays; ++i) {
        m_records[i].name = kStandardNames[i - 1];
        m_records[i].smallIcon = system.StandardOverlayIcon(i);
    }
    // Record 0 stays empty so that record numbers equal overlay numbers. The number advances only
    // for a handler that answered: if the second of three fails, the others take 5 and 6 and Load
    // returns 7.
    int next = kStandardOverlays + 1;
    for (const OverlaySystem::Handler& handler : system.RegisteredHandlers()) {
        if (next >= kOverlayRecords)
            break;
        if (handler.name.size() > kNameMax)
            continue;
        OverlaySystem::HandlerInfo info;
        if (!system.QueryHandler(handler.classId, info))
            continue;  // cannot be created or does not answer: skipped
        OverlayRecord& record = m_records[next++];
        record.name = handler.name;
        record.classId = handler.classId;
        record.description = system.Description(handler.classId);
        record.serverPath = system.ServerPath(handler.classId);
        record.iconIndex = info.iconIndex;
        record.priority = info.priority;
        if (!info.iconFile.empty())
            record.smallIcon = system.ExtractSmallIcon(info.iconFile, info.iconIndex);
    }
    m_filled = next;
    return m_filled;
}

void OverlayTable::Free()
{
    for (OverlayRecord& record : m_records)
        record = OverlayRecord{};
    m_filled = 0;
}

HICON OverlayTable::IconToDraw(int overlayIndex) const
{
    if (overlayIndex <= kStandardOverlays || overlayIndex >= m_filled || overlayIndex >= kOverlayRecords)
        return nullptr;
    return m_records[overlayIndex].smallIcon.get();
}

int OverlayTable::RegisterOverlayImages(HIMAGELIST list) const
{
    int registered = 0;
    for (int i = 1; i < m_filled && i < kOverlayRecords; ++i) {
        if (!m_records[i].smallIcon)
            continue;
        // -1 appends, and the image list keeps its own copy of the icon. Each further call appends
        // the images again.
        int image = ::ImageList_ReplaceIcon(list, -1, m_records[i].smallIcon.get());
        if (image >= 0 && ::ImageList_SetOverlayImage(list, image, i))
            ++registered;
    }
    return registered;
}

OverlayTable& AppOverlays()
{
    static OverlayTable table;
    return table;
}

int LoadOverlays(HIMAGELIST mainImageList)
{
    OverlayTable& table = AppOverlays();
    // Needed only while loading; the table keeps the icons and texts.
    std::unique_ptr<OverlaySystem> system = MakeShellOverlaySystem();
    int filled = table.Load(*system);
    if (mainImageList)
        table.RegisterOverlayImages(mainImageList);
    return filled;
}

void FreeOverlays()
{
    AppOverlays().Free();
}

} // namespace zrx
