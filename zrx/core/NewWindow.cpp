/*
 * Opens a folder in another instance of the program. OpenCurrentRootInNewWindow picks the folder
 * and position, and OpenInNewWindow prepares the settings file of the next instance before
 * launching it. The steps that touch the system go through NewWindowEnvironment, so they can be
 * replaced.
 */
#include "zrx/core/NewWindow.h"

#include "common/WinHandles.h"
#include "zrx/core/App.h"
#include "zrx/core/IniFile.h"
#include "zrx/core/Instance.h"
#include "zrx/core/ProgramPaths.h"
#include "zrx/core/WaitCursor.h"
#include "zrx/core/PaneContainer.h"
#include "zrx/core/Scaler.h"
#include "zrx/core/Settings.h"

#include <shellapi.h>

namespace zrx {
namespace {

std::function<NewWindowTarget(HWND)> g_targetSource;
NewWindowEnvironment g_env;

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace

bool CreateUnicodeIniFile(const std::wstring& path)
{
    // CREATE_NEW fails when the file exists, so existing settings are never overwritten.
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    // The UTF-16 little-endian byte order mark, by which the Windows profile functions recognise a
    // Unicode file.
    static const BYTE bom[] = {0xFF, 0xFE};
    DWORD written = 0;
    return ::WriteFile(file.get(), bom, sizeof bom, &written, nullptr) && written == sizeof bom;
}

NewWindowEnvironment DefaultNewWindowEnvironment()
{
    NewWindowEnvironment env;
    env.nextInstance = [] { return GetInstanceNumber(App().paths.programFile, nullptr); };
    env.settingsFile = [](int n) { return InstanceSettingsFile(App().paths.programFolder, n); };
    env.savePlacement = [](HWND main, const std::wstring& file) {
        SaveWindowPlacement(main, file, PaneSeparator(), ScalerValue());
    };
    env.launch = [](const std::wstring& program, const std::wstring& parameters) {
        HINSTANCE result = ::ShellExecuteW(App().mainWindow, nullptr, program.c_str(), parameters.c_str(), nullptr,
                                           SW_SHOWDEFAULT);
        // ShellExecuteW reports success with a value above 32; the result is not a real handle.
        return reinterpret_cast<INT_PTR>(result) > 32;
    };
    return env;
}

bool OpenInNewWindow(HWND main, const std::wstring& folder, POINT position, const NewWindowEnvironment& env)
{
    int next = env.nextInstance();
    std::wstring file = env.settingsFile(next);
    // An instance that already has a settings file keeps its own placement, and position is then
    // ignored.
    if (!FileExists(file)) {
        IniFileHold hold(file);
        CreateUnicodeIniFile(file);
        env.savePlacement(main, file);
        // Must follow savePlacement, which writes the placement of the current window; only the
        // position is then replaced.
        IniWriteInt(file, L"WINDOW", L"x", static_cast<int>(position.x));
        IniWriteInt(file, L"WINDOW", L"y", static_cast<int>(position.y));
    }
    WaitCursorScope wait;
    return env.launch(App().paths.programFile, L"\"" + folder + L"\"");
}

POINT DefaultNewWindowPosition(HWND main)
{
    RECT rect{};
    ::GetWindowRect(main, &rect);
    // A window at 100, 50 gives 132, 82, so the new one does not cover it exactly.
    return {rect.left + 32, rect.top + 32};
}

void SetNewWindowTargetSource(std::function<NewWindowTarget(HWND)> source) { g_targetSource = std::move(source); }
void SetNewWindowEnvironment(NewWindowEnvironment env) { g_env = std::move(env); }

void OpenCurrentRootInNewWindow(HWND main)
{
    NewWindowTarget target;
    if (g_targetSource) {
        target = g_targetSource(main);
    } else {
        target.folder = App().startFolder;
        target.position = DefaultNewWindowPosition(main);
    }
    if (target.folder.empty())
        return;
    // The launch member decides for the whole set: without it the defaults replace g_env entirely,
    // including members that were filled in.
    OpenInNewWindow(main, target.folder, target.position, g_env.launch ? g_env : DefaultNewWindowEnvironment());
}

} // namespace zrx
