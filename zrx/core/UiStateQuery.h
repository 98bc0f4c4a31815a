#pragma once
// Lets a test driver in another process read what the user sees: the status texts and the menu
// states. Only a program started for testing answers: the driver sets ZRX_TEST_DRIVER=1 in its
// environment; a run without it ignores the query, whoever asks. The driver sends the registered message "ZRX_UiStateQuery" with its own window in
// wParam; the main window answers with WM_COPYDATA (dwData kUiStateCopyData) carrying UTF-16
// lines:
//   parts<TAB><count><TAB><right edges, comma separated>
//   status<TAB><part><TAB><text>
//   menu<TAB><id><TAB><enabled|grayed>[,checked]<TAB><menu text>
//   startup<TAB><line><TAB><the startup screen's message line, as last shown>
// and what features add (the file list: marked<TAB><index><TAB><name>, listing<TAB><0|1><TAB>).
#include <windows.h>

#include <functional>
#include <string>

namespace zrx {

constexpr ULONG_PTR kUiStateCopyData = 0x5A525855;  // "ZRXU"

constexpr wchar_t kTestDriverVariable[] = L"ZRX_TEST_DRIVER";

UINT UiStateQueryMessage();
// Whether this run answers the query; read from the environment once (startup asks first).
bool UiStateQueryEnabled();
std::wstring DescribeUiState(HWND main);
// Lines a feature adds to the description (each ends with a line feed).
void AddUiStateLines(std::function<void(std::wstring& out)> source);
// Sends the description to the driver window; returns what the driver answered.
LRESULT AnswerUiStateQuery(HWND main, HWND driver);

} // namespace zrx
