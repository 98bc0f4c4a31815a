/*
 * Shows the totals of a finished copy job in a dialog, of which one at most is open.
 * RegisterCopyReport ties the message to OnCopyReportMessage, which runs the dialog modally with
 * the record's address as its start parameter or, while g_report is set, posts that address to the
 * open one. Both ways end in Fill. Records travel by address, so a record must still exist when
 * its message is handled.
 */
#include "zrx/fileops/CopyReport.h"

#include <memory>
#include <string>

#include "common/Dialog.h"
#include "common/Language.h"
#include "common/WinHandles.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/Settings.h"
#include "zrx/fileops/CopyDialogIds.h"
#include "zrx/fileops/CopyJob.h"
#include "zrx/fileops/NameList.h"
#include "zrx/options/Fonts.h"

namespace zrx {
namespace {

// Set in WM_INITDIALOG and cleared in WM_DESTROY; non-null tells OnCopyReportMessage that a report
// is already open.
HWND g_report = nullptr;
UniqueFont g_ownBoldFont;  // only without the program's fonts

void Fill(HWND dialog, const CopyReportRecord& record)
{
    ::SetDlgItemTextW(dialog, kReportCounting, CountingText(record.foldersCounted, record.filesCounted).c_str());
    ::SetDlgItemTextW(dialog, kReportCreatedFolders, std::to_wstring(record.createdFolders).c_str());
    ::SetDlgItemTextW(dialog, kReportNewFiles, std::to_wstring(record.newCopiedFiles).c_str());
    ::SetDlgItemTextW(dialog, kReportOverwritten, std::to_wstring(record.overwrittenFiles).c_str());
}

// Without the program's bold font, the dialog's own font is copied with bold weight once and kept,
// because WM_SETFONT leaves ownership with the caller and the font must outlive the control's use
// of it. On null the label keeps its normal font.
HFONT BoldFont(HWND dialog)
{
    if (HFONT bold = AppFonts().BoldDialogFont())
        return bold;
    if (!g_ownBoldFont) {
        LOGFONTW lf{};
        auto font = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
        if (!font || !::GetObjectW(font, sizeof lf, &lf))
            return nullptr;
        lf.lfWeight = FW_BOLD;
        g_ownBoldFont.reset(::CreateFontIndirectW(&lf));
    }
    return g_ownBoldFont.get();
}

// Runs on OK only, so Cancel drops a changed tick. The live setting, the held record (if there is
// one) and the written record all get the same value and stay in step.
void SaveAlways(HWND dialog)
{
    int value = ::IsDlgButtonChecked(dialog, kReportAlways) == BST_CHECKED ? 1 : 0;
    Settings().reportaftercopy = value;
    if (SettingRecord* held = FindSettingRecord(L"SYSTEM", L"reportaftercopy"))
        held->value = value;
    WriteSetting(MakeSettingRecord(L"SYSTEM", L"reportaftercopy", value));
}

INT_PTR CALLBACK ReportProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        g_report = dialog;
        std::unique_ptr<LangTable> section = ReadLangSection(L"DIALOG_COPYREPORT");
        TranslateDialog(section.get(), dialog);
        if (HFONT bold = BoldFont(dialog))
            ::SendDlgItemMessageW(dialog, kReportCounting, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
        if (HICON icon = AppImageSet().Icon(kIconMoveCopy, 32, 32))
            ::SendDlgItemMessageW(dialog, kReportIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        ::CheckDlgButton(dialog, kReportAlways, Settings().reportaftercopy ? BST_CHECKED : BST_UNCHECKED);
        if (lParam)
            Fill(dialog, *reinterpret_cast<const CopyReportRecord*>(lParam));
        return TRUE;
    }
    case WM_ZRX_COPY_REPORT:
        // A later job's report, handed on by the main window.
        if (wParam == 1 && lParam)
            Fill(dialog, *reinterpret_cast<const CopyReportRecord*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            SaveAlways(dialog);
            ::EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (g_report == dialog)
            g_report = nullptr;
        return FALSE;
    }
    return FALSE;
}

} // namespace

HWND OpenCopyReport() { return g_report; }

LRESULT OnCopyReportMessage(HWND main, WPARAM wParam, LPARAM lParam)
{
    if (wParam != 1 || !lParam)
        return 0;
    ::MessageBeep(MB_OK);
    // RunDialog below is modal but still dispatches messages, so another report can arrive before
    // it returns. The open dialog reads the record when it handles the posted message and shows
    // the values held at that moment.
    if (g_report) {
        ::PostMessageW(g_report, WM_ZRX_COPY_REPORT, wParam, lParam);
        return 0;
    }
    RunDialog(main, ::GetModuleHandleW(nullptr), kCopyReportTemplate, ReportProcedure, lParam);
    return 0;
}

void RegisterCopyReport() { RegisterMainMessage(WM_ZRX_COPY_REPORT, OnCopyReportMessage); }

} // namespace zrx
