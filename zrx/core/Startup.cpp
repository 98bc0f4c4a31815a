/*
 * Runs the program from entry to exit code: it works out paths and the instance number, reads the
 * settings, loads language, fonts, colours and images, creates the main window, fills it, and then
 * serves messages until quit. The steps hand their results on through the shared App() state and
 * Settings(), so their order matters: a step may only move if what it reads is already set.
 * Messages are pumped by hand between the long steps, because the real loop starts last. Once OLE
 * startup has been tried, each way out of the run passes through the same teardown.
 */
#include "zrx/core/Startup.h"

#include <commctrl.h>
#include <ole2.h>

#include "common/Format.h"
#include "common/Dialog.h"
#include "common/Language.h"
#include "common/UiContext.h"
#include "zrx/browse/Browsing.h"
#include "zrx/browse/Icons.h"
#include "zrx/browse/IconsSharedFolders.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/Overlay.h"
#include "zrx/core/App.h"
#include "zrx/core/BackgroundThreads.h"
#include "zrx/core/IniFile.h"
#include "zrx/core/Instance.h"
#include "zrx/core/Locks.h"
#include "zrx/core/MainWindow.h"
#include "zrx/core/MainWindowHooks.h"
#include "zrx/core/MessageRouting.h"
#include "zrx/core/Scaler.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StartFolder.h"
#include "zrx/core/StartupScreen.h"
#include "zrx/core/StatusBar.h"
#include "zrx/core/UiStateQuery.h"
#include "zrx/core/res/resource.h"
#include "zrx/fileops/FileOperations.h"
#include "zrx/options/ColorSets.h"
#include "zrx/options/ColorTable.h"
#include "zrx/options/Fonts.h"
#include "zrx/tools/CommandVariables.h"
#include "zrx/tools/ExecuteDialog.h"
#include "zrx/tools/ToolRegistry.h"
#include "zrx/tools/Tools.h"

namespace zrx {
namespace {

constexpr DWORD kMinimumStartupScreenMs = 500;
constexpr size_t kStartupValueChars = 1024;

void InitCommonControls()
{
    INITCOMMONCONTROLSEX controls{sizeof controls};
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_COOL_CLASSES;
    ::InitCommonControlsEx(&controls);
}

std::wstring StartupSetting(const std::wstring& file)
{
    return IniReadString(file, L"SYSTEM", L"startup", L"", kStartupValueChars);
}

// Needs the command line, the paths and the instance settings file in app. With no positional
// argument, no instance "startup" and a global one of "D:\Work", the start folder becomes
// "D:\Work\".
void DetermineFolders(AppState& app)
{
    app.systemRoot = SystemDriveRoot();
    StartFolderSources sources;
    if (const CommandLineArg* first = FindCommandLineArg(app.commandLine, L"@"))
        sources.firstArgument = first->value;
    sources.instanceStartup = StartupSetting(app.instanceSettings);
    sources.globalStartup = StartupSetting(app.paths.globalSettings);
    sources.systemRoot = app.systemRoot;
    app.startFolder = DetermineStartFolder(sources, ResolveShortcut);
}

// The icon-title font, and a bold one of the same face; answers the normal one's description,
// which the pane and dialog fonts copy.
LOGFONTW CreateNormalFonts(AppState& app)
{
    LOGFONTW font{};
    // If the system does not give the icon-title font, the stock GUI font fills the description,
    // so the fonts below are not built from zeros.
    if (!::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    // The weight is forced, so the normal font differs from the bold one even where the icon-title
    // font is bold itself. The description returned carries this weight as well.
    font.lfWeight = FW_NORMAL;
    app.normalFont.reset(::CreateFontIndirectW(&font));
    LOGFONTW bold = font;
    bold.lfWeight = FW_BOLD;
    app.boldFont.reset(::CreateFontIndirectW(&bold));
    return font;
}

// Reads the saved placement, and with "primarydisplay" on passes it through FitIntoWorkArea with
// the size of the primary monitor's work area. Settings() must be filled before.
WindowPlacementValues StartupPlacement(const AppState& app)
{
    WindowPlacementValues values;
    values.x = ReadWindowValue(app.instanceSettings, app.paths.globalSettings, L"x");
    values.y = ReadWindowValue(app.instanceSettings, app.paths.globalSettings, L"y");
    values.width = ReadWindowValue(app.instanceSettings, app.paths.globalSettings, L"xsize");
    values.height = ReadWindowValue(app.instanceSettings, app.paths.globalSettings, L"ysize");
    if (Settings().primarydisplay) {
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        values = FitIntoWorkArea(values, work.right - work.left, work.bottom - work.top);
    }
    return values;
}

void WaitForStartupScreen(DWORD startTick)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. Loading time counts towards the minimum, so a startup that already took 500 ms does not
    // wait at all. Each wait lasts 20 ms at most, so the time is checked again even when no
    // message arrives.
    while (::GetTickCount() - startTick < kMinimumStartupScreenMs) {
        PumpMessages();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// What the dialog kit takes from the program; the main window joins once it exists.
void PublishUiContext(const AppState& app)
{
    UiContext& ui = Ui();
    ui.appName = kApplicationName;
    // Ui() gets the bare handle while app.normalFont keeps ownership, so the font must not be
    // reset while dialogs may still use it.
    ui.normalFont = app.normalFont.get();
    ui.dialogFont = AppFonts().DialogFont();
    ui.dialogOpenDelay = Settings().dialogopendelay;
}

// The help entries are the subfolders of "Help\" listed by the help menu; none are listed yet,
// so the Help submenu (first item of the seventh menu) stays greyed.
void GreyEmptyHelpMenu(HMENU menu)
{
    if (HMENU help = ::GetSubMenu(menu, 6))
        ::EnableMenuItem(help, 0, MF_BYPOSITION | MF_GRAYED);
}

// Serves both the failed starts, where no main window exists, and the normal end after the message
// loop. oleStarted must tell whether OleInitialize succeeded, since only a successful call may be
// balanced by OleUninitialize.
void Teardown(bool oleStarted)
{
    ReleaseLanguage();
    FreeOverlays();
    if (oleStarted)
        ::OleUninitialize();
    AppFonts().Release();
    AppColors().ReleaseObjects();
    CloseLocks();
    AppFileIcons().Clear();
    FreeImageSet();
    FreeStartupPictures();
}

} // namespace

// The hooks capture no handle but ask for the image list or colour at each call, so one replaced
// later is picked up without connecting again.
void ConnectImagesAndColours()
{
    SetStatusImages({[] { return AppImageLists().main.get(); }, [] { return AppImageLists().attribute.get(); }});
    SetScalerHooks({[] { return static_cast<COLORREF>(AppColors().Color(kColorListBack)); },
                    [] { return AppImageLists().main.get(); }});
}

// Answers main only for a message to a window of the calling thread that lies outside the served
// dialog; otherwise null. Thread messages, which have no window, give null too.
HWND AcceleratorWindow(HWND messageWindow, HWND main, HWND servedDialog)
{
    if (!messageWindow || !main || ::GetWindowThreadProcessId(messageWindow, nullptr) != ::GetCurrentThreadId())
        return nullptr;
    // GA_ROOT follows parents, not owners: a control inside the dialog counts as part of it, but a
    // popup the dialog owns is its own root.
    if (servedDialog && ::GetAncestor(messageWindow, GA_ROOT) == servedDialog)
        return nullptr;
    return main;
}

void OpenStartFolder(HWND main)
{
    if (WindowHooks().openStartFolder)
        WindowHooks().openStartFolder(main);
    // Called whether or not a hook is set, so the deferral ends on both paths.
    EndStartupCloseDeferral();
}

int RunMessageLoop()
{
    MSG message;
    // GetMessageW answers 0 for WM_QUIT, whose wParam is the exit code given to PostQuitMessage.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        RouteMessage(message, nullptr, true);
    return static_cast<int>(message.wParam);
}

int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand)
{
    AppState& app = App();
    // Stands ahead of DetermineFolders, because ResolveShortcut creates a COM object there, long
    // before OleInitialize runs. As a local of the whole run it is destroyed after Teardown.
    ComScope com;

    std::wstring programFile = ModuleFilePath(nullptr);
    app.version = ReadVersionStrings(programFile);
    InitCommonControls();
    app.instance = instance;
    app.os = ReadOsVersion();

    UiStateQueryEnabled();  // a run started for testing says so now, once
    app.commandLine = ParseCommandLine(commandLine ? commandLine : L"");
    app.accelerators = ::LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));

    app.paths = MakeProgramPaths(programFile);
    // The number selects both the window class name and the instance's settings file, so it must
    // be known before ReadSettings.
    app.instanceNumber = GetInstanceNumber(app.paths.programFile, &app.instanceClaim);
    app.className = InstanceClassName(app.instanceNumber);
    app.instanceSettings = InstanceSettingsFile(app.paths.programFolder, app.instanceNumber);

    // Later steps take the code page, the dialog delay and the "primarydisplay" choice from
    // Settings(), so this must come before them.
    ReadSettings(app.paths.globalSettings, app.instanceSettings, app.os.major);
    LoadImageSet(app.paths.programFolder, ReadImageSetName(app.paths.globalSettings));
    LoadSharedFolders();
    DetermineFolders(app);

    LONG units = ::GetDialogBaseUnits();
    app.dialogBaseX = LOWORD(units);
    app.dialogBaseY = HIWORD(units);
    SelectLanguage(app.paths.languageFolder, static_cast<unsigned>(Settings().codepage), ::GetOEMCP());
    LOGFONTW normal = CreateNormalFonts(app);
    LoadFonts(app.paths.globalSettings, normal, FontChoice{DefaultFontFace(), DefaultFontHeight()});

    LoadStartupPictures(instance);
    // Taken once the pictures are loaded; WaitForStartupScreen measures the minimum showing time
    // from here.
    DWORD startTick = ::GetTickCount();

    LoadColors(app.paths.globalSettings, app.paths.programFolder + L"ColorSet\\");
    CreateLocks();
    app.folderTitle = Format(L"[%ls]", LangCommon(L"foldertitle", L"FOLDER").c_str());
    LoadFurtherImageLists();
    // SUCCEEDED also accepts S_FALSE, the answer when COM is already initialised on this thread;
    // that call needs its OleUninitialize as well.
    bool oleStarted = SUCCEEDED(::OleInitialize(nullptr));
    LoadOverlays(AppImageLists().main.get());
    ConnectImagesAndColours();

    PublishUiContext(app);
    RegisterBrowsing();
    RegisterFileOperations();
    RegisterExecuteCommands();
    RegisterTools();
    // Failure here or in creating the window returns 0, which the caller cannot tell from a normal
    // quit with code 0.
    if (!RegisterMainWindowClass(instance, app.className)) {
        Teardown(oleStarted);
        return 0;
    }
    // Instance 1 shows the bare name; instance 2 gets " [2]" behind it.
    app.title = app.instanceNumber == 1 ? std::wstring(kApplicationName)
                                        : Format(L"%ls [%d]", kApplicationName, app.instanceNumber);
    HWND window = CreateMainWindow(instance, app.className, app.title, StartupPlacement(app));
    if (!window) {
        Teardown(oleStarted);
        return 0;
    }
    app.mainWindow = window;
    Ui().mainWindow = window;
    ::ShowWindow(window, showCommand);
    ::UpdateWindow(window);
    InitCommandVariables(app.paths.programFolder);

    AddStartupMessage(Format(L"%ls %ls", kApplicationName, app.version.values[2].c_str()));
    AddStartupMessage(FormatOSVersion(app.os));

    // The message loop is not running yet, so pumping around the building of the roots lets the
    // window handle its waiting messages.
    PumpMessages();
    StartupBuildRoots(app.paths.programFolder, app.startFolder);
    PumpMessages();
    if (!::IsWindowEnabled(window))
        ::EnableWindow(window, TRUE);
    ::InvalidateRect(window, nullptr, TRUE);
    LoadToolList();

    WaitForStartupScreen(startTick);
    StartupApplyBandLayout(app.instanceSettings);
    ShowMainWindowContents(window);
    AttachMainMenu(window);
    // Must follow AttachMainMenu, as GetMenu has to find the menu that is changed here.
    GreyEmptyHelpMenu(::GetMenu(window));
    // Joining the clipboard chain announced the clipboard before there was a menu to grey.
    WindowHooks().clipboardChanged.Call();
    OpenStartFolder(window);
    // Teardown calls this again, so it must stand a second call.
    FreeStartupPictures();
    // Started only after the settings, the locks and the main window exist.
    StartBackgroundThreads();
    ::SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(::GetFocus()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));

    int result = RunMessageLoop();
    Teardown(oleStarted);
    return result;
}

} // namespace zrx
