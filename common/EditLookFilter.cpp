/*
 * Decides character by character what an edit field accepts: a typed key goes straight to
 * FilterEditChar, while pasted text is first cut and cleared of control characters, then sent
 * through it.
 */
#include "common/EditLookFilter.h"

namespace zrx {

bool IsEditFiltered(const EditFilter& filter) { return filter.fileNameMode || filter.allowed.has_value(); }

wchar_t FilterEditChar(const EditFilter& filter, wchar_t typed)
{
    switch (typed) {
    case L'\b':
    case L'\r':
    case kEditSelectAll:
    case kEditCopy:
    case kEditPaste:
    case kEditCut:
    case kEditUndo:
        return typed;
    }
    if (filter.fileNameMode) {
        constexpr std::wstring_view kNotInNames = L"\"*/:<>?\\|";
        return kNotInNames.find(typed) == std::wstring_view::npos ? typed : 0;
    }
    if (!filter.allowed)
        return typed;
    // The last occurrence wins when a character is listed twice: with allowed "aba" and
    // replacement "123", an a becomes 3.
    size_t at = filter.allowed->rfind(typed);
    if (at == std::wstring::npos)
        return 0;
    if (!filter.replacement)
        return typed;
    // A replacement text shorter than the allowed one drops the characters it does not cover.
    if (at >= filter.replacement->size())
        return 0;
    return (*filter.replacement)[at];
}

std::wstring FilterEditText(const EditFilter& filter, std::wstring_view text, bool multiLine)
{
    if (!IsEditFiltered(filter))
        return std::wstring(text);
    if (!multiLine)
        text = text.substr(0, text.find_first_of(L"\r\n"));
    std::wstring taken;
    taken.reserve(text.size());
    for (wchar_t c : text) {
        // Line breaks are kept whatever the allowed list says. Other codes below 0x20 must stop
        // here, since FilterEditChar would pass some of them as command keys.
        if (c == L'\r' || c == L'\n') {
            taken += c;
        } else if (c >= 0x20 && c != 0x7F) {
            if (wchar_t passed = FilterEditChar(filter, c))
                taken += passed;
        }
    }
    return taken;
}

} // namespace zrx
