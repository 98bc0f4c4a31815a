/*
 * Keeps the one shared tool table and searches its used records by command id.
 */
#include "zrx/tools/ToolTable.h"

namespace zrx {

ToolTable& Tools()
{
    static ToolTable table;
    return table;
}

ToolRecord* ToolByCommand(UINT commandId)
{
    // Unplaced records carry 0 and would otherwise match.
    if (commandId == 0)
        return nullptr;
    ToolTable& table = Tools();
    for (int i = 0; i < table.count; ++i)
        if (table.records[i].commandId == commandId)
            return &table.records[i];
    return nullptr;
}

} // namespace zrx
