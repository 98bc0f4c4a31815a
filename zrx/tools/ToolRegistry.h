#pragma once
// Registering the tools of the "Tool\" folder and placing them on the command bar and in the Tool
// menu; writing a tool's settings back.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "zrx/core/HookList.h"
#include "zrx/tools/ToolTable.h"

namespace zrx {

// Fills the table from the sub-folders of `toolFolder` (ends in "\").
void LoadTools(const std::wstring& toolFolder);
// Places the tools that the list file names (at most 10) on the command bar and in the Tool menu.
void ApplyToolList(const std::wstring& listFile);
// LoadTools for the program's "Tool\" folder, then its "UseTool.list" when a tool was found.
void LoadToolList();
// Unloads every loaded tool DLL; with `removeFromBar` also takes the buttons and menu items away.
void UnloadTools(bool removeFromBar);
void ReloadTools();

// The folder names of "UseTool.list" (ANSI code page, CR LF; a lone LF accepted, CR ignored).
std::vector<std::wstring> ReadToolList(const std::wstring& listFile);
// Writes a new list through a temporary file moved over the old one.
bool WriteToolList(const std::wstring& listFile, const std::vector<std::wstring>& folderNames);

// The values the Tool Edit dialog edits.
struct ToolEditBuffer {
    std::wstring name;        // folder name and "name"
    std::wstring tips;
    std::wstring localTips;
    std::wstring icon;
    std::wstring path;
    std::wstring commandLine;
    KeyPair shortcutKey{};
    std::wstring settingsFile;   // the edited tool's "tool.ini" (new tools: made from the name)
    std::wstring languageFile;
};

bool WriteToolSettings(const ToolEditBuffer& buffer);
// Exchanges two records, each position keeping its level; `write` stores both levels.
void SwapTools(int a, int b, bool write);
std::wstring ToolSettingsPath(const ToolRecord& record);

// Reads a long text ("path", "cmdline", "icon"): a leading '@' before a quote is dropped.
std::wstring ReadToolText(const std::wstring& file, const wchar_t* section, const wchar_t* key);
// Writes it with that '@' when the value begins with a quote, so the quote survives.
bool WriteToolText(const std::wstring& file, const wchar_t* section, const wchar_t* key, const std::wstring& value);

// Where the placed tools go: the command bar (its image list is the tool image list), the menu
// bar whose fifth popup is the Tool menu, and the band container holding band 801.
struct ToolPlaces {
    std::function<HWND()> bar;
    std::function<HMENU()> menu;
    std::function<HWND()> rebar;
};
ToolPlaces& ToolPlaceLinks();
void ResetToolPlaceLinks();

// Called after every ReloadTools (the tool page refreshes its lists).
HookList<void()>& ToolsReloaded();

} // namespace zrx
