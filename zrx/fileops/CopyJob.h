#pragma once
// The copy and move engine: one job at a time on the user interface thread, with the progress
// dialog 10700 and its conflict panel. The dialog is reached through CopyJobUi so that the
// engine's decisions run without windows in tests.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zrx/browse/DirectoryListing.h"
#include "zrx/fileops/PathList.h"

namespace zrx {

constexpr uint32_t kJobCopy = 0x10000;
constexpr uint32_t kJobMove = 0x20000;
constexpr uint32_t kJobOperationMask = 0xF0000;
constexpr uint32_t kChoiceNewTime = 0x001;
constexpr uint32_t kChoiceOverWrite = 0x002;
constexpr uint32_t kChoiceRename = 0x010;
constexpr uint32_t kChoiceMask = 0xFFF;

// Prompt results (the ids of the buttons that give them).
constexpr int kPromptWaiting = 0;
constexpr int kPromptOk = 1;
constexpr int kPromptAbort = 2;
constexpr int kPromptSkip = 10703;
constexpr int kPromptAllSame = 10704;

// State lamps of cell 10707.
enum class Lamp { None = 0, Copying = 1, Skipped = 2, Conflict = 3, Overwriting = 4 };

constexpr UINT WM_ZRX_COPY_REPORT = WM_USER + 14;  // wParam 1, lParam the report record

// Five signed 32-bit values, in this order (posted by address to the main window).
struct CopyReportRecord {
    int32_t foldersCounted = 0;
    int32_t filesCounted = 0;
    int32_t createdFolders = 0;
    int32_t newCopiedFiles = 0;
    int32_t overwrittenFiles = 0;
};
CopyReportRecord& CopyReport();

// What the conflict prompt shows and answers.
struct ConflictQuestion {
    std::wstring name;           // the item's name
    std::wstring sourcePath;     // full paths
    std::wstring targetPath;
    std::wstring targetFolder;   // with trailing "\"
    FindRecord source;
    FindRecord target;
    bool folder = false;         // the source is a folder
    bool renameOnly = false;     // only Rename is offered
    std::wstring generatedName;  // the name Rename would use (rename only shows it)
    uint32_t choice = 0;         // in: the job's choice; out: the radio state when it closed
};

// The dialog side of a job. Tests put a fake in its place.
class CopyJobUi {
public:
    virtual ~CopyJobUi() = default;
    // Starts the job's dialog, shown once the open delay has passed; false refuses the job.
    virtual bool Create(uint32_t mode, const std::wstring& countingText) = 0;
    // The current item's name and the job's share in per cent (also mirrored to the gauge band).
    virtual void ShowItem(const std::wstring& name, float percent) = 0;
    // Progress within a file copy: the gauge only.
    virtual void ShowPercent(float percent) = 0;
    virtual void ShowFolders(const std::wstring& source, const std::wstring& destination) = 0;
    virtual void SetLamp(Lamp lamp) = 0;
    // Dispatches pending messages (Abort, the close, the rest of the program).
    virtual void Pump() = 0;
    // Unfolds the panel, shows the dialog and waits for an answer: OK, Abort, Skip or All same.
    virtual int Prompt(ConflictQuestion& question) = 0;
    virtual void Fold() = 0;
    // The system's message for `error` (the dialog's caption, 120 pixels in).
    virtual void ShowError(DWORD error, const std::wstring& path) = 0;
    // A refused job's message ("error_locked", "error_overlaped" of DIALOG_MOVECOPY).
    virtual void Refuse(const wchar_t* key, const wchar_t* defaultText);
    // Whether "Report after Copy" is ticked.
    virtual bool ReportTicked() = 0;
    // End of the job: 100 %, a short pause when shown and not aborted, then the dialog goes.
    virtual void Finish(bool aborted) = 0;
};

// The dialog side every job uses; tests replace the maker (null restores the real dialog).
using CopyJobUiMaker = std::function<std::unique_ptr<CopyJobUi>(class CopyJob& job)>;
void SetCopyJobUiMaker(CopyJobUiMaker maker);

// Job state the dialog reads and sets. One job runs at a time.
class CopyJob {
public:
    int promptResult = kPromptWaiting;  // Abort stays set until the next job
    std::atomic<LONG> cancel{0};        // stops a running file copy
    // Abort from the dialog, a close or a second request.
    void Abort()
    {
        promptResult = kPromptAbort;
        cancel = 1;
    }
};

// Copies or moves every item into `destination` (trailing "\"). Answers 0 when refused or
// aborted, 1 after a copy, 2 after a move. User interface thread only.
int RunCopyMoveJob(const PathList& list, const std::wstring& destination, uint32_t mode);

// The numbering rule: a new name for `name` in `folder` (a file keeps its extension).
std::wstring NumberedName(const std::wstring& folder, const std::wstring& name, bool isFolder, bool intelirename);

} // namespace zrx
