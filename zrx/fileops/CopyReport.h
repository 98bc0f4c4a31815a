#pragma once
// The copy report 11400: the main window's answer to WM_ZRX_COPY_REPORT after a copy job.
#include <windows.h>

namespace zrx {

// Startup: the main window handles WM_ZRX_COPY_REPORT from now on.
void RegisterCopyReport();

// The handler: wParam 1, lParam the CopyReportRecord. Beeps and runs the report modally, or, when
// one is open, has it refill itself from the record.
LRESULT OnCopyReportMessage(HWND main, WPARAM wParam, LPARAM lParam);

// The open report, or null.
HWND OpenCopyReport();

} // namespace zrx
