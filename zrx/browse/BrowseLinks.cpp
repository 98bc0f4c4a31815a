/*
 * Holds the single shared instance of each link table, created on first use, so features can
 * register in any order.
 */
#include "zrx/browse/BrowseLinks.h"

namespace zrx {

FolderTreeLinks& TreeLinks()
{
    static FolderTreeLinks links;
    return links;
}

FileListLinks& ListLinks()
{
    static FileListLinks links;
    return links;
}

BarLinks& BarsLinks()
{
    static BarLinks links;
    return links;
}

MonitorLinks& MonitoringLinks()
{
    static MonitorLinks links;
    return links;
}

} // namespace zrx
