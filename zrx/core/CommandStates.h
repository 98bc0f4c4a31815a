#pragma once
// Which commands are available for the focused entry (`UpdateCommandStates`).
#include <windows.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zrx {

constexpr DWORD ATTR_SHARED = 0x10000000;
constexpr DWORD ATTR_LOCKED = 0x20000000;
constexpr DWORD ATTR_ROOT = 0x40000000;
constexpr DWORD ATTR_CHECKED = 0x80000000;

// What the panes tell about the focus; each pane fills its part through a source.
struct CommandContext {
    bool treeHasFocus = false;
    bool listHasFocus = false;
    int listSelected = 0;        // selected entries of the file list
    bool atRoot = false;         // the tree's caret node has ATTR_ROOT
    bool folderListable = true;  // the current folder can be listed
};

struct CommandState {
    UINT id;
    bool enabled;
    bool operator==(const CommandState&) const = default;
};

// The table: `entry` is the attribute word of the focused entry or node, or none.
std::vector<CommandState> ComputeCommandStates(std::optional<DWORD> entry, const CommandContext& context);

// Greys or enables the table's commands in the menu and the command bar; a command without a
// handler (its feature is missing) stays greyed.
void UpdateCommandStates(std::optional<DWORD> entry);
// One command outside the table (Paste follows the clipboard): menu and command bar alike.
void SetCommandEnabled(UINT id, bool enabled);
// The folder tree fills the tree's fields, the file list the list's: every source added fills
// its part of one context, in the order added. Answers an id for RemoveCommandStateSource.
int AddCommandStateSource(std::function<void(CommandContext&)> source);
void RemoveCommandStateSource(int id);
CommandContext CurrentCommandContext();
// The command bar (path, command and mode bands) greys its buttons with the menu.
void SetCommandBarStateSink(std::function<void(UINT id, bool enabled)> sink);

// Greys every menu item whose command has no handler; done once the menu is attached.
void GreyUnhandledCommands(HMENU menu);

} // namespace zrx
