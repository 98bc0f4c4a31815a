#pragma once
// The bracket around a file operation: the pane that had the focus gets it back afterwards, and
// an entry the operation made or renamed can be selected there.
#include <cstdint>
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
    // The pane that gets the focus at the end, when the operation decides it (New Folder).
    void SetPane(FocusedPane pane) { m_pane = pane; }

private:
    FocusedPane m_pane = FocusedPane::None;
    std::wstring m_selectFolder;
    std::wstring m_selectName;
};

// Selects `name` in the file list when it shows `folder`; otherwise, with `follow` and the folder
// existing, takes the tree of the current root to the folder (the list's idle pass stopped
// first), lists it and selects the entry there. Answers whether the entry was selected.
bool SelectEntry(const std::wstring& folder, const std::wstring& name, bool follow);
// SelectEntry with follow; failing that, opens the folder in the root that holds it and tries
// again.
bool JumpToEntry(const std::wstring& folder, const std::wstring& name);

// Asks the change monitor to select folder + name once it reports that entry with a change of
// `kind` (letter case ignored); WithdrawSelectAfterChange forgets the request after a failure.
void SelectAfterChange(uint32_t kind, const std::wstring& folder, const std::wstring& name);
void WithdrawSelectAfterChange();

} // namespace zrx
