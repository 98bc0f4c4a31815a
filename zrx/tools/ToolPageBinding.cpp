// The Tool page's actions bound to the program's tool registry.
#include "zrx/tools/ToolPage.h"

#include "zrx/browse/Bands.h"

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
    actions.toolImages = [] { return CommandImageList(); };  // the tools' icons are added there
    return actions;
}

} // namespace zrx
