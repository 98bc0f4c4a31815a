#pragma once
// The bracket around a file operation: the pane that had the focus gets it back afterwards, and
// an entry the operation made or renamed can be selected there.
#include <string>

namespace zrx {

enum class FocusedPane { None, Tree, List };

// The pane that has the keyboard focus now.
FocusedPane CurrentFocusedPane();

class OperationBracket {
public:
    OperationBracket();
    OperationBracket(const OperationBracket&) = delete;
    OperationBracket& operator=(const OperationBracket&) = delete;
    ~OperationBracket();

    // Selects folder + name in the remembered pane when the operation ends (`folder` with its
    // trailing backslash).
    void SelectAfter(const std::wstring& folder, const std::wstring& name);
    FocusedPane Pane() const { return m_pane; }

private:
    FocusedPane m_pane = FocusedPane::None;
    std::wstring m_selectFolder;
    std::wstring m_selectName;
};

} // namespace zrx
