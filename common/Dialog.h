#pragma once
// Running dialogs from resource templates in the program's dialog font, the current modeless
// dialog, and the delayed showing of progress dialogs.
#include <windows.h>

#include <string>
#include <vector>

namespace zrx {

inline constexpr UINT_PTR kDialogDelayTimer = 3567;

// Point size for templates: (height - internal leading) * 72 / vertical dpi; 0 without a font.
int DialogFontPointSize(HFONT font);

// A copy of template `templateId` of `module` rebuilt with the dialog font of the UI context
// (unchanged when there is none). Empty when the resource is missing.
std::vector<uint8_t> LoadDialogTemplate(HMODULE module, int templateId);

// Runs the dialog modally; 0 when the template is missing.
INT_PTR RunDialog(HWND owner, HMODULE module, int templateId, DLGPROC procedure, LPARAM parameter = 0);
// Creates the dialog (visible only when its template says so) at the top of the z-order.
HWND CreateModelessDialog(HWND owner, HMODULE module, int templateId, DLGPROC procedure, LPARAM parameter = 0);

// The modeless dialog the message loop offers messages to first.
HWND CurrentModelessDialog();
void SetCurrentModelessDialog(HWND dialog);
// Destroys a modeless dialog, which stops being the one the message loop serves.
void DestroyModelessDialog(HWND dialog);
// For WM_ACTIVATE of a modeless dialog: becomes current when activated, none when deactivated.
void NoteModelessActivation(HWND dialog, WPARAM activateWParam);

// Shows `dialog` after the open delay of the UI context (at once when it is 0 or less).
void ShowDialogDelayed(HWND dialog);
// A dialog not shown yet stays hidden (an error is shown instead).
void CancelDialogDelayed(HWND dialog);
// The dialog's procedure calls this for WM_TIMER kDialogDelayTimer.
void OnDialogDelayTimer(HWND dialog);

} // namespace zrx
