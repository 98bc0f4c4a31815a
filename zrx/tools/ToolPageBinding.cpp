// The Tool page's actions bound to the program's tool registry.
#include "zrx/tools/ToolPage.h"

namespace zrx {

ToolPageActions RegistryToolPageActions()
{
    ToolPageActions actions;
    actions.reloadTools = [] { ReloadTools(); };
    actions.writeToolSettings = [](const ToolEditBuffer& buffer) { return WriteToolSettings(buffer); };
    actions.writeToolList = [](const std::wstring& listFile, const std::vector<std::wstring>& folders) {
        return WriteToolList(listFile, folders);
    };
    actions.unloadTools = [](bool removeFromBar) { UnloadTools(removeFromBar); };
    actions.applyToolList = [](const std::wstring& listFile) { ApplyToolList(listFile); };
    return actions;
}

} // namespace zrx
