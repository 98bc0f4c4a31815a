/*
 * Maps the View menu's toggle commands to bits in two setting words, flips them, and keeps the
 * menu's check marks in line. The words live wherever BindViewValues points, or in a local
 * fallback until then. RunViewToggle carries a command through: flip, store, update the marks,
 * call the hooks.
 */
#include "zrx/core/ViewToggles.h"

#include "zrx/core/CommandIds.h"
#include "zrx/core/HookList.h"

namespace zrx {
namespace {

uint32_t* g_viewitem = nullptr;
uint32_t* g_viewtype = nullptr;
ViewValues g_fallback;
HookList<void(UINT)> g_changed;

bool IsColumnToggle(UINT id) { return id >= IDM_VIEW_EXTENSION && id <= IDM_VIEW_ATTRIBUTE; }
bool IsFilterToggle(UINT id) { return id >= IDM_VIEW_LOCKED && id <= IDM_VIEW_HIDDEN; }

// Reads and writes both go through these references, so they always reach the same storage, bound
// or not.
uint32_t& ItemRef() { return g_viewitem ? *g_viewitem : g_fallback.viewitem; }
uint32_t& TypeRef() { return g_viewtype ? *g_viewtype : g_fallback.viewtype; }

} // namespace

uint32_t ViewToggleBit(UINT id)
{
    // Needs the column ids to stay consecutive: 1411 gives bit 0 and 1414 gives 8.
    if (IsColumnToggle(id))
        return 1u << (id - IDM_VIEW_EXTENSION);
    // Indexed by the distance from IDM_VIEW_LOCKED, so the entries must follow the order of the
    // ids.
    static const uint32_t filters[] = {0x20000000, 0x4, 0x2};
    if (IsFilterToggle(id))
        return filters[id - IDM_VIEW_LOCKED];
    return 0;
}

bool ApplyViewToggle(UINT id, ViewValues& values)
{
    uint32_t bit = ViewToggleBit(id);
    if (!bit)
        return false;
    (IsColumnToggle(id) ? values.viewitem : values.viewtype) ^= bit;
    return true;
}

std::vector<MenuCheck> ViewMenuChecks(const ViewValues& values)
{
    // The defaults 15 and 0x20000006 check the first four columns and all three filters, and leave
    // the fifth column unchecked.
    std::vector<MenuCheck> checks;
    for (UINT id = IDM_VIEW_EXTENSION; id <= IDM_VIEW_ATTRIBUTE; ++id)
        checks.push_back({id, (values.viewitem & ViewToggleBit(id)) != 0});
    for (UINT id = IDM_VIEW_LOCKED; id <= IDM_VIEW_HIDDEN; ++id)
        checks.push_back({id, (values.viewtype & ViewToggleBit(id)) != 0});
    return checks;
}

void BindViewValues(uint32_t* viewitem, uint32_t* viewtype)
{
    // The pointers are kept, so the values must outlive their use here. Changes made to the
    // fallback before binding are not carried over.
    g_viewitem = viewitem;
    g_viewtype = viewtype;
}

ViewValues CurrentViewValues() { return {ItemRef(), TypeRef()}; }

void SetViewMenuChecks(HMENU menu)
{
    if (!menu)
        return;
    for (const MenuCheck& check : ViewMenuChecks(CurrentViewValues()))
        ::CheckMenuItem(menu, check.id, MF_BYCOMMAND | (check.checked ? MF_CHECKED : MF_UNCHECKED));
}

int AddViewChangedHook(std::function<void(UINT)> hook) { return g_changed.Add(std::move(hook)); }
void RemoveViewChangedHook(int id) { g_changed.Remove(id); }

void RunViewToggle(HWND main, UINT id)
{
    ViewValues values = CurrentViewValues();
    if (!ApplyViewToggle(id, values))
        return;
    // Stored before the marks and hooks, since SetViewMenuChecks reads the stored values and a
    // hook receives only the id.
    ItemRef() = values.viewitem;
    TypeRef() = values.viewtype;
    SetViewMenuChecks(::GetMenu(main));
    g_changed.Call(id);
}

} // namespace zrx
