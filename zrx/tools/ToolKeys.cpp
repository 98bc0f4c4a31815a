/*
 * Passes a pressed key through the stages in a fixed order, and the first one that takes it ends
 * the search. Tool records are walked in table order, so an earlier tool wins when two share a
 * key. Modifiers are compared exactly: a combination with Ctrl does not match Ctrl and Shift.
 */
#include "zrx/tools/ToolKeys.h"

#include "zrx/core/WaitCursor.h"
#include "zrx/tools/ToolHost.h"
#include "zrx/tools/ToolTable.h"

namespace zrx {
namespace {

bool Matches(const KeyCombo& combo, uint16_t modifiers, uint16_t key)
{
    // A combination with key 0 is unset and matches nothing.
    return combo.key != 0 && combo.key == key && combo.modifiers == modifiers;
}

bool RunToolKeys(uint16_t modifiers, uint16_t key)
{
    ToolTable& table = Tools();
    for (int i = 0; i < table.count && i < kToolCapacity; ++i) {
        ToolRecord& record = table.records[i];
        if (record.folderName.empty())
            break;
        // A tool whose run answers 0 does not use the key up; its other combination and the tools
        // after it still get their turn.
        for (const KeyCombo& combo : record.shortcutKey)
            if (Matches(combo, modifiers, key) && RunTool(record, std::nullopt, std::nullopt) != 0)
                return true;
    }
    return false;
}

} // namespace

uint16_t CurrentKeyModifiers()
{
    uint16_t modifiers = 0;
    if (::GetKeyState(VK_CONTROL) < 0)
        modifiers |= kKeyCtrl;
    if (::GetKeyState(VK_SHIFT) < 0)
        modifiers |= kKeyShift;
    return modifiers;
}

std::function<bool(uint16_t, uint16_t)>& ProgramShortcutStage()
{
    static std::function<bool(uint16_t, uint16_t)> stage;
    return stage;
}

int DispatchShortcutKey(UINT key) { return DispatchShortcutKey(key, CurrentKeyModifiers()); }

int DispatchShortcutKey(UINT key, uint16_t modifiers)
{
    const uint16_t code = static_cast<uint16_t>(key);
    WaitCursorScope wait;
    // The first stage that takes the key ends the search.
    if (OfferKeyToTools(modifiers, code))
        return 1;
    if (RunToolKeys(modifiers, code))
        return 1;
    if (ProgramShortcutStage() && ProgramShortcutStage()(modifiers, code))
        return 1;
    return 0;
}

} // namespace zrx
