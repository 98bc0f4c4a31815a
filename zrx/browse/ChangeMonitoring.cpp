/*
 * Connects change monitoring to the program by handing out its functions as thread bodies, loop
 * hooks, window messages and links. Changes run from the monitor body through the change queue to
 * the file update body, then reach the main window as WM_ZRX_CHANGES, whose handler applies them.
 * StopMonitoring cuts that path at its source before emptying it.
 */
#include "zrx/browse/ChangeMonitoring.h"

#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/ChangeMonitor.h"
#include "zrx/browse/ChangeQueue.h"
#include "zrx/browse/ChangeUpdater.h"
#include "zrx/browse/FolderModel.h"
#include "zrx/browse/OverlayQueue.h"
#include "zrx/browse/ReferenceFolders.h"
#include "zrx/core/BackgroundThreads.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/MainWindowHooks.h"

namespace zrx {

void StopMonitoring()
{
    // The watch goes first: were the queues emptied before it, changes it still reported could
    // fill them again and outlast the stop.
    SetMonitoredRoot(nullptr);
    UPDATE_ReleaseFileThreadBuffer();
}

void RegisterChangeMonitoring()
{
    LoadReferenceFolders();

    SetFileUpdateBody(UPDATE_FileThreadBuffer);
    SetMonitorBody(MonitorThreadBody);

    MainLoopHooks& loop = LoopHooks();
    loop.overlayHasEntries = OverlayHasEntries;
    loop.overlayTakeDue = OverlayTakeDue;
    loop.changeQueueNotEmpty = ChangesWaiting;

    RegisterMainMessage(WM_ZRX_CHANGES, [](HWND main, WPARAM, LPARAM) { return OnChangesHandedOver(main); });
    RegisterMainMessage(WM_ZRX_OVERLAY_DUE, [](HWND, WPARAM, LPARAM entry) { return OnOverlayDue(entry); });

    MonitorLinks& links = MonitoringLinks();
    links.setMonitoredRoot = SetMonitoredRoot;
    links.releaseQueue = UPDATE_ReleaseFileThreadBuffer;
    links.clearCallback = ClearChangeCallback;
    links.eraseFileOverlays = UPDATE_EraseOverlayFileList;
    links.setCurrentFolder = SetMonitoredCurrentFolder;

    WindowHooks().stopMonitoring = StopMonitoring;

    // A node leaving the model takes its pending overlay refreshes with it (the hook list keeps
    // its subscribers for the life of the process: subscribe once).
    static const int erase = FolderNodeRemoved().Add(UPDATE_EraseOverlayFolderList);
    (void)erase;
}

} // namespace zrx
