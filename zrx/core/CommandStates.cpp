/*
 * Decides which commands can be used and shows it in the menu and the command bar alike.
 * UpdateCommandStates has the sources fill one context, turns it and the entry's attributes into a
 * table through ComputeCommandStates, which touches no window, and then enables a command only if
 * the table allows it and a handler is registered. The sources and the bar's sink are file-scope
 * state; without a menu or a sink that half is skipped.
 */
#include "zrx/core/CommandStates.h"

#include "zrx/core/App.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/Commands.h"
#include "zrx/core/HookList.h"

namespace zrx {
namespace {

HookList<void(CommandContext&)> g_sources;
std::function<void(UINT, bool)> g_commandBar;

} // namespace

std::vector<CommandState> ComputeCommandStates(std::optional<DWORD> entry, const CommandContext& context)
{
    const bool given = entry.has_value();
    // No entry reads as attributes 0, thus as not locked: New folder and Select all stay on
    // without one, while the rows that need an entry test given as well.
    const DWORD attributes = entry.value_or(0);
    const bool locked = (attributes & ATTR_LOCKED) != 0;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // How many items a command would act on. With 3 files selected this is 3, but with the focus
    // in the tree the same selection counts as the folder alone: 1, or 0 when it cannot be listed.
    const int targets = !context.treeHasFocus && context.listSelected > 0 ? context.listSelected
                                                                          : (context.folderListable ? 1 : 0);
    const bool changeable = given && !locked && !context.atRoot;

    std::vector<CommandState> states;
    states.push_back({IDM_NEW_FOLDER, !locked});
    states.push_back({IDM_PARENT_FOLDER, !context.atRoot});
    states.push_back({IDM_CHILD_FOLDER, context.listHasFocus && context.listSelected > 0 && given && folder});
    for (UINT id : {IDM_DELETE, IDM_DELETE_FOLDER, IDM_CUT, IDM_COPY, IDM_RENAME, IDM_ATTRIBUTE})
        states.push_back({id, changeable});
    for (UINT id : {IDM_SELECT_ALL, IDM_SELECT_REVERSE, IDM_FILE_FIND, IDM_SIZE_VIEW})
        states.push_back({id, !locked});
    states.push_back({IDM_FILE_EXECUTE, given && !folder && targets == 1});
    states.push_back({IDM_FILE_PROPERTY, given && targets == 1});
    return states;
}

void UpdateCommandStates(std::optional<DWORD> entry)
{
    CommandContext context = CurrentCommandContext();
    HMENU menu = App().mainWindow ? ::GetMenu(App().mainWindow) : nullptr;
    for (const CommandState& state : ComputeCommandStates(entry, context)) {
        bool enabled = state.enabled && HasCommandHandler(state.id);
        if (menu)
            ::EnableMenuItem(menu, state.id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
        if (g_commandBar)
            g_commandBar(state.id, enabled);
    }
}

void SetCommandEnabled(UINT id, bool enabled)
{
    enabled = enabled && HasCommandHandler(id);
    if (HMENU menu = App().mainWindow ? ::GetMenu(App().mainWindow) : nullptr)
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    if (g_commandBar)
        g_commandBar(id, enabled);
}

int AddCommandStateSource(std::function<void(CommandContext&)> source) { return g_sources.Add(std::move(source)); }
void RemoveCommandStateSource(int id) { g_sources.Remove(id); }

CommandContext CurrentCommandContext()
{
    CommandContext context;
    g_sources.Call(context);
    return context;
}
void SetCommandBarStateSink(std::function<void(UINT, bool)> sink) { g_commandBar = std::move(sink); }

void GreyUnhandledCommands(HMENU menu)
{
    if (!menu)
        return;
    // A failed count is -1, so the loop does not run.
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{sizeof info};
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        if (info.hSubMenu) {
            GreyUnhandledCommands(info.hSubMenu);
            // The help submenu is greyed by the help feature itself when it has no entries.
            continue;
        }
        if ((info.fType & MFT_SEPARATOR) || info.wID == 0)
            continue;
        // By position, so the change hits this very item even where the id occurs twice. Items are
        // greyed here but not enabled, so a handler registered later does not bring its item back
        // by itself.
        if (!HasCommandHandler(info.wID))
            ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
    }
}

} // namespace zrx
