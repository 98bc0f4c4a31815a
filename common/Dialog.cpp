/*
 * Creates modal and modeless dialogs from resource templates whose font is replaced by the one in
 * the UI context. Both paths load a private copy of the template, switch the owner's input method
 * off and hand the copy to the system. Separately, one global remembers the current modeless
 * dialog, which activation messages set and clear. Delayed showing uses a timer on the dialog
 * itself, so its procedure has to pass WM_TIMER back to OnDialogDelayTimer.
 */
#include "common/Dialog.h"

#include <imm.h>

#include "common/DialogTemplate.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

// Not an owning handle. It is plain shared data without a lock, so it belongs to the thread that
// runs the dialogs.
HWND g_currentModeless = nullptr;

std::u16string FontFace(HFONT font)
{
    LOGFONTW lf{};
    if (!font || !::GetObjectW(font, sizeof lf, &lf))
        return {};
    return std::u16string(reinterpret_cast<const char16_t*>(lf.lfFaceName));
}

// The input method is switched off through imm32, loaded on demand so that every module linking
// this kit need not import it.
void SwitchInputMethodOff(HWND window)
{
    if (!window)
        return;
    UniqueModule imm(::LoadLibraryW(L"imm32.dll"));
    if (!imm)
        return;
    // The functions are looked up by name, so the types written here must match the imm32
    // declarations exactly; the compiler cannot check them.
    auto getContext = reinterpret_cast<HIMC(WINAPI*)(HWND)>(::GetProcAddress(imm.get(), "ImmGetContext"));
    auto setOpen = reinterpret_cast<BOOL(WINAPI*)(HIMC, BOOL)>(::GetProcAddress(imm.get(), "ImmSetOpenStatus"));
    auto release = reinterpret_cast<BOOL(WINAPI*)(HWND, HIMC)>(::GetProcAddress(imm.get(), "ImmReleaseContext"));
    if (!getContext || !setOpen || !release)
        return;
    // A null context means there is nothing to switch off. One that was obtained must be released
    // for the same window.
    if (HIMC context = getContext(window)) {
        setOpen(context, FALSE);
        release(window, context);
    }
}

} // namespace

int DialogFontPointSize(HFONT font)
{
    if (!font)
        return 0;
    WindowDC screen(nullptr);
    if (!screen)
        return 0;
    SelectObjectScope select(screen.get(), font);
    TEXTMETRICW tm{};
    if (!::GetTextMetricsW(screen.get(), &tm))
        return 0;
    int dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    if (dpi <= 0)
        return 0;
    // With a height of 16, a leading of 3 and 96 dpi this is 13 * 72 / 96 = 9.75, cut to 9.
    return (tm.tmHeight - tm.tmInternalLeading) * 72 / dpi;
}

std::vector<uint8_t> LoadDialogTemplate(HMODULE module, int templateId)
{
    HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    if (!info)
        return {};
    HGLOBAL loaded = ::LoadResource(module, info);
    // The locked pointer refers to the module's own resource data. It needs no freeing, and the
    // caller always gets a copy.
    const auto* bytes = loaded ? static_cast<const uint8_t*>(::LockResource(loaded)) : nullptr;
    DWORD size = ::SizeofResource(module, info);
    if (!bytes || !size)
        return {};
    std::u16string face = FontFace(Ui().dialogFont);
    int points = DialogFontPointSize(Ui().dialogFont);
    // A face without a size, or the reverse, is not enough to rebuild the template.
    if (!face.empty() && points > 0) {
        std::vector<uint8_t> rebuilt = RebuildDialogTemplate(bytes, size, face, static_cast<uint16_t>(points));
        if (!rebuilt.empty())
            return rebuilt;
    }
    // No dialog font, or a template we cannot read: let the system have it as it is.
    return std::vector<uint8_t>(bytes, bytes + size);
}

INT_PTR RunDialog(HWND owner, HMODULE module, int templateId, DLGPROC procedure, LPARAM parameter)
{
    // The program's own dialogs bring the main window up; a tool's dialog stays over the tool.
    if (HWND main = Ui().mainWindow; main && owner && ::GetAncestor(owner, GA_ROOT) == main)
        ::BringWindowToTop(main);
    std::vector<uint8_t> copy = LoadDialogTemplate(module, templateId);
    // The 0 returned here looks the same as a dialog that ended with result 0.
    if (copy.empty())
        return 0;
    SwitchInputMethodOff(owner);
    return ::DialogBoxIndirectParamW(module, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()), owner, procedure,
                                     parameter);
}

HWND CreateModelessDialog(HWND owner, HMODULE module, int templateId, DLGPROC procedure, LPARAM parameter)
{
    std::vector<uint8_t> copy = LoadDialogTemplate(module, templateId);
    if (copy.empty())
        return nullptr;
    SwitchInputMethodOff(owner);
    // The template is read during creation only, so the local copy may go when this function
    // returns.
    HWND dialog = ::CreateDialogIndirectParamW(module, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()), owner,
                                               procedure, parameter);
    // Not activated here: a hidden progress dialog must not take the activation from its owner.
    if (dialog)
        ::SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return dialog;
}

HWND CurrentModelessDialog() { return g_currentModeless; }

void SetCurrentModelessDialog(HWND dialog) { g_currentModeless = dialog; }

void DestroyModelessDialog(HWND dialog)
{
    if (!dialog)
        return;
    // Forgotten before the window is destroyed, so code that runs during the destruction no longer
    // finds it as the current dialog.
    if (g_currentModeless == dialog)
        g_currentModeless = nullptr;
    ::DestroyWindow(dialog);
}

void NoteModelessActivation(HWND dialog, WPARAM activateWParam)
{
    // The low word is the activation state, 0 for deactivated; the high word only tells whether
    // the window is minimized, so it must be left out of the test.
    g_currentModeless = LOWORD(activateWParam) ? dialog : nullptr;
}

void ShowDialogDelayed(HWND dialog)
{
    if (!dialog)
        return;
    int delay = Ui().dialogOpenDelay;
    if (delay <= 0) {
        if (!::IsWindowVisible(dialog))
            ::ShowWindow(dialog, SW_SHOW);
        return;
    }
    // Calling this again before the timer fires restarts the delay, since a timer with the same
    // window and id is replaced.
    if (!::IsWindowVisible(dialog))
        ::SetTimer(dialog, kDialogDelayTimer, static_cast<UINT>(delay), nullptr);
}

void CancelDialogDelayed(HWND dialog)
{
    if (dialog)
        ::KillTimer(dialog, kDialogDelayTimer);
}

// Windows timers repeat, so the timer is stopped first to make this happen once. The dialog may
// have been shown by other means in the meantime, in which case nothing more is done.
void OnDialogDelayTimer(HWND dialog)
{
    ::KillTimer(dialog, kDialogDelayTimer);
    if (!::IsWindowVisible(dialog))
        ::ShowWindow(dialog, SW_SHOW);
}

} // namespace zrx
