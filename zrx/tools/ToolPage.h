#pragma once
// The Tool page of the options dialog (template 18500): which tools the command bar and the Tool
// menu show, and the tools themselves (new, edit, delete).
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "zrx/tools/ToolRegistry.h"

namespace zrx {

constexpr int kToolPageTemplate = 18500;

// The registry's operations the page uses, bound by whoever registers the page (fakes in tests).
struct ToolPageActions {
    std::function<void()> reloadTools;
    std::function<bool(const ToolEditBuffer&)> writeToolSettings;
    std::function<bool(const std::wstring& listFile, const std::vector<std::wstring>& folders)> writeToolList;
    std::function<void(bool removeFromBar)> unloadTools;
    std::function<void(const std::wstring& listFile)> applyToolList;
    std::function<HIMAGELIST()> toolImages;  // the tools' small icons; none shows no icons
};

// What the page gets from the options dialog; it must outlive the page.
struct ToolPageHost {
    ToolPageActions actions;
    std::function<void(bool changed)> markChanged;
    std::wstring toolFolder;  // the program's "Tool\" folder, ending in "\"
    unsigned codePage = 437;  // the language's code page (the tools' local titles)
    HFONT groupFont = nullptr;  // the bold font of the pages' group titles, or none
};

// The page's dialog procedure; the creation parameter is the ToolPageHost. The page answers
// WM_COMMAND IDOK by applying its "Use Tools" list.
INT_PTR CALLBACK ToolPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Creates the page as a child dialog of `parent`, hidden; null when the template is missing.
HWND CreateToolPage(HWND parent, ToolPageHost& host);

// The page's actions on the registry of the program.
ToolPageActions RegistryToolPageActions();

} // namespace zrx
