#include "zrx/browse/Browsing.h"

#include "zrx/browse/ChangeMonitoring.h"
#include "zrx/browse/FilePane.h"

namespace zrx {

void RegisterBrowsing()
{
    // Each feature adds its registration call here, in the order the main window needs them:
    // folder pane, file list, bars and roots, change monitoring.
    RegisterFileList();
    RegisterChangeMonitoring();
}

} // namespace zrx
