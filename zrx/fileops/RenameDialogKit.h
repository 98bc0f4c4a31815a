#pragma once
// Small pieces shared by the rename, new folder and attribute dialogs.
#include <windows.h>

#include <optional>
#include <string>

#include "common/WinHandles.h"
#include "zrx/browse/ImageSet.h"

namespace zrx {

std::wstring WindowText(HWND window);
// Translates the dialog from its language section.
void TranslateSection(HWND dialog, const wchar_t* section);
// An icon of the image set into a static control (square, `size` pixels).
void SetDialogIcon(HWND dialog, int id, ImageId icon, int size);
// The dialog's font at one and a half times its height, for the name fields; null on failure.
UniqueFont LargeDialogFont(HWND dialog);
// Centres a dialog on its owner (on the work area without one).
void CentreOnOwner(HWND dialog);

// The clipboard's Unicode text, copied while the clipboard is open and never read past its
// block; none when it holds no text or cannot be opened.
std::optional<std::wstring> ReadClipboardText(HWND owner);
// Replaces the clipboard's content with the text.
bool WriteClipboardText(HWND owner, const std::wstring& text);

} // namespace zrx
