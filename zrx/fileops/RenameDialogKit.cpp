/*
 * Helpers that dialogs call for control text, translation, icons, an enlarged font, placement and
 * clipboard text. They keep no state between calls. Both clipboard functions open and close the
 * clipboard within one call and report failure through the return value.
 */
#include "zrx/fileops/RenameDialogKit.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/Language.h"

namespace zrx {

std::wstring WindowText(HWND window)
{
    int length = ::GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    // The extra place takes the terminator that GetWindowTextW writes. The resize then cuts to the
    // count really copied, because the length asked for beforehand may be larger than the text.
    std::wstring text(size_t(length) + 1, L'\0');
    text.resize(size_t(::GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

void TranslateSection(HWND dialog, const wchar_t* section)
{
    std::unique_ptr<LangTable> table = ReadLangSection(section);
    TranslateDialog(table.get(), dialog);
}

void SetDialogIcon(HWND dialog, int id, ImageId icon, int size)
{
    if (HICON handle = AppImageSet().Icon(icon, size, size))
        ::SendDlgItemMessageW(dialog, id, STM_SETICON, reinterpret_cast<WPARAM>(handle), 0);
}

UniqueFont LargeDialogFont(HWND dialog)
{
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    LOGFONTW look{};
    if (!font || !::GetObjectW(font, sizeof look, &look))
        return UniqueFont();
    // The sign survives, so a character height of -12 becomes -18 and a cell height of 16 becomes
    // 24. Multiplying first keeps the half: -13 gives -39 / 2 = -19.
    look.lfHeight = look.lfHeight * 3 / 2;
    return UniqueFont(::CreateFontIndirectW(&look));
}

void CentreOnOwner(HWND dialog)
{
    RECT box{}, area{};
    ::GetWindowRect(dialog, &box);
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    if (!owner || !::IsWindowVisible(owner) || !::GetWindowRect(owner, &area))
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // A dialog 400 wide on an owner from 100 to 900 gets x = 100 + (800 - 400) / 2 = 300.
    int x = area.left + ((area.right - area.left) - (box.right - box.left)) / 2;
    int y = area.top + ((area.bottom - area.top) - (box.bottom - box.top)) / 2;
    ::SetWindowPos(dialog, nullptr, std::max(0, x), std::max(0, y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<std::wstring> ReadClipboardText(HWND owner)
{
    if (!::OpenClipboard(owner))
        return std::nullopt;
    std::optional<std::wstring> text;
    // The clipboard keeps ownership of this handle, so it is locked and copied but not freed.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        size_t bytes = ::GlobalSize(data);
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // Up to the first null or the end of the block, whichever comes first.
            size_t count = bytes / sizeof(wchar_t);
            text.emplace(chars, std::find(chars, chars + count, L'\0'));
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

bool WriteClipboardText(HWND owner, const std::wstring& text)
{
    if (!::OpenClipboard(owner))
        return false;
    bool written = false;
    ::EmptyClipboard();
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* memory = ::GlobalLock(block)) {
            std::memcpy(memory, text.c_str(), bytes);
            ::GlobalUnlock(block);
            // Once this succeeds the system owns the block and it must not be freed; after a
            // failure it is still ours and is freed below.
            written = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        }
        if (!written)
            ::GlobalFree(block);
    }
    ::CloseClipboard();
    return written;
}

} // namespace zrx
