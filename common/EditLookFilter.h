#pragma once
// Which typed or pasted characters an edit field with the program's look lets through.
#include <optional>
#include <string>
#include <string_view>

namespace zrx {

struct EditFilter {
    // Kept as copies: the sender's strings may be gone before the field is.
    std::optional<std::wstring> allowed;      // none: no filter; empty: nothing passes
    std::optional<std::wstring> replacement;  // by position in `allowed`
    bool fileNameMode = false;                // drops " * / : < > ? \ |
};

// The control characters of Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z.
inline constexpr wchar_t kEditSelectAll = 0x01;
inline constexpr wchar_t kEditCopy = 0x03;
inline constexpr wchar_t kEditPaste = 0x16;
inline constexpr wchar_t kEditCut = 0x18;
inline constexpr wchar_t kEditUndo = 0x1A;

// Whether a character list or file-name mode is set.
bool IsEditFiltered(const EditFilter& filter);
// The character that reaches the field, or 0 when it is dropped. The field's command keys pass.
wchar_t FilterEditChar(const EditFilter& filter, wchar_t typed);
// Pasted text as the field takes it: a single line ends at the first line break, control
// characters are dropped (they are keys, not text) and every other character is filtered as if typed.
std::wstring FilterEditText(const EditFilter& filter, std::wstring_view text, bool multiLine);

} // namespace zrx
