#include "zrx/browse/Browsing.h"

#include "zrx/browse/Bands.h"
#include "zrx/browse/ChangeMonitoring.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderPane.h"
#include "zrx/browse/ModelChangeTarget.h"
#include "zrx/browse/ModeBar.h"
#include "zrx/browse/Roots.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/Settings.h"

namespace zrx {

void RegisterBrowsing()
{
    // Each feature adds its registration call here, in the order the main window needs them:
    // folder pane, file list, bars and roots, change monitoring.
    RegisterFolderTree();
    RegisterFileList();
    RegisterBarsAndRoots();
    RegisterChangeMonitoring();
    RegisterModelTargets();
    WindowHooks().openStartFolder = [](HWND) {
        ShowSortMode(Settings().sortmode);
        SelectStartRoot();
    };
}

void StartupBuildRoots(const std::wstring& programFolder, const std::wstring& startFolder)
{
    BuildRoots(programFolder, startFolder);
}

void StartupApplyBandLayout(const std::wstring& instanceSettings) { ApplyBandLayout(instanceSettings); }

} // namespace zrx
