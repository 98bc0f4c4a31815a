#include "zrx/fileops/FileOperations.h"

#include <string>
#include <vector>

#include "zrx/browse/FilePane.h"
#include "zrx/browse/FolderPane.h"
#include "zrx/fileops/Clipboard.h"
#include "zrx/fileops/CopyJob.h"
#include "zrx/fileops/CopyReport.h"
#include "zrx/fileops/DeleteCommand.h"

namespace zrx {
namespace {

// Files dropped from other programs are always copied.
void CopyDroppedFiles(const std::vector<std::wstring>& files, const std::wstring& destination)
{
    PathList list = PathListFromPaths(files);
    if (!list.empty())
        RunCopyMoveJob(list, destination, kJobCopy);
}

} // namespace

void RegisterFileOperations()
{
    RegisterCopyReport();
    RegisterDeleteCommands();
    RegisterClipboardCommands();
    FileListHooks().dropFiles = CopyDroppedFiles;
    FolderPaneHooks().dropFiles = CopyDroppedFiles;
}

} // namespace zrx
