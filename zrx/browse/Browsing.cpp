#include "zrx/browse/Browsing.h"

#include "zrx/browse/Bands.h"
#include "zrx/browse/FolderPane.h"
#include "zrx/browse/ModeBar.h"
#include "zrx/browse/Roots.h"
#include "zrx/core/Settings.h"

namespace zrx {

void RegisterBrowsing()
{
    // Each feature adds its registration call here, in the order the main window needs them:
    // folder pane, file list, bars and roots, change monitoring.
    RegisterFolderTree();
    RegisterBarsAndRoots();
}

void StartupBuildRoots(const std::wstring& programFolder, const std::wstring& startFolder)
{
    BuildRoots(programFolder, startFolder);
}

void StartupApplyBandLayout(const std::wstring& instanceSettings) { ApplyBandLayout(instanceSettings); }

void StartupOpenStartFolder()
{
    RegisterListRequestStandIn();
    ShowSortMode(Settings().sortmode);
    SelectStartRoot();
}

} // namespace zrx
