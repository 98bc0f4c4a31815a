#pragma once
// Which typed characters an edit field with the program's look lets through.
#include <optional>
#include <string>

namespace zrx {

struct EditFilter {
    // Kept as copies: the sender's strings may be gone before the field is.
    std::optional<std::wstring> allowed;      // none: no filter; empty: nothing passes
    std::optional<std::wstring> replacement;  // by position in `allowed`
    bool fileNameMode = false;                // drops " * / : < > ? \ |
};

// The character that reaches the field, or 0 when it is dropped.
wchar_t FilterEditChar(const EditFilter& filter, wchar_t typed);

} // namespace zrx
