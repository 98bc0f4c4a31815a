#pragma once
// Running the registered tools: programs through the shell, tool DLLs through their entry. Every
// call into a DLL runs on the user interface thread, one at a time: while one is in progress no
// other starts (polls and key offers skip), and what would change the table or free a DLL waits
// until it has returned.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zrx/tools/ToolTable.h"

namespace zrx {

class PumpingOperation;

// Where the host looks for what the browsing side knows; tests put their own in place.
struct ToolHostSeams {
    std::function<std::wstring()> currentFolder;      // the selected root's current folder, or empty
    std::function<bool()> fileListHasFocus;
    std::function<std::wstring()> focusedEntryPath;   // folder + name + extension, or empty
};
ToolHostSeams& ToolHostLinks();
void ResetToolHostLinks();

// The tool's folder: P + "Tool\" + folder name + "\".
std::wstring ToolFolderOf(const ToolRecord& record);
// The program file as a full path: a relative one is looked for in the tool's folder, then in the
// program folder; empty when it is in neither.
std::wstring ResolveToolProgram(const ToolRecord& record);

// Loads the DLL and offers it types -1 and 11; 1 when it stays loaded.
int LoadToolModule(ToolRecord& record);
// Type 12 (poll countdown cleared first), then the DLL is freed.
void UnloadToolModule(ToolRecord& record);

int OpenWithTool(ToolRecord& record, const std::wstring& folder, const std::wstring& parameters);
// The Tool menu and the command bar (9000-9031).
int RunToolCommand(UINT commandId, const std::optional<std::wstring>& folder,
                   const std::optional<std::wstring>& selected);
// The tools' shortcut keys: the focused file list entry whatever window has the focus.
int RunTool(ToolRecord& record, const std::optional<std::wstring>& folder,
            const std::optional<std::wstring>& selected);

void PollTool(ToolRecord& record);
// Timer 1000: counts each countdown down by 1000 ms and polls the tools whose time has come.
void PollTools();
// A drive goes away (removed, or about to be ejected): type 34 with its root to every loaded tool.
void NotifyToolsDeviceRemoval(const std::wstring& root);

// Type 31 to every loaded tool in table order: true when one consumed the key.
bool OfferKeyToTools(uint16_t modifiers, uint16_t key);

// While tool code runs on this thread (an entry call, or a dialog or program a tool asked for
// through the tool message): no other call starts, unload and reload wait, a close is deferred.
class ToolCodeRunning {
public:
    ToolCodeRunning();
    ToolCodeRunning(const ToolCodeRunning&) = delete;
    ToolCodeRunning& operator=(const ToolCodeRunning&) = delete;
    ~ToolCodeRunning();

private:
    std::unique_ptr<PumpingOperation> m_pumping;
};

// A call into a tool DLL is in progress.
bool ToolCallRunning();
// A call, an open with its poll, or a queued table change is in progress: records keep their places.
bool ToolTableHeld();
// Runs `task` now, or, while a call or an earlier task is in progress, once they are done (in order).
void RunWhenNoToolCall(std::function<void()> task);

} // namespace zrx
