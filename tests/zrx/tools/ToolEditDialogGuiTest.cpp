// The Tool Edit dialog worked as a user would: a new tool and its folder, an existing tool, the
// buttons that open other dialogs.
#include "zrx/tools/ToolEditDialog.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/DialogDriver.h"

namespace zrx {
namespace {

using namespace test;

// The tests reach the controls by number alone, so these must agree with the numbers the dialog
// gives its controls.
constexpr int kEnvValue = 11001, kName = 11012, kTips = 11014, kLocalTips = 11016, kCodePage = 11017,
              kIcon = 11019, kKeyButton = 11021, kKeyText = 11022, kPath = 11032, kCommandLine = 11034;

// Gives each test an owner window, fonts and an empty tools folder, and opens the dialog through
// Run. The dialog settings live in the shared Ui(), and the two button callbacks are process-wide
// as well, so TearDown has to put both back.
class ToolEditDialogGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        m_font.reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        Ui().dialogFont = m_font.get();
        Ui().normalFont = m_font.get();
        Ui().appName = L"Zorix";
        m_main.reset(::CreateWindowExW(0, L"STATIC", L"Zorix", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500,
                                       nullptr, nullptr, nullptr, nullptr));
        Ui().mainWindow = m_main.get();
    }
    void TearDown() override
    {
        // The callbacks capture locals of the test body by reference. Those are gone by now, so a
        // callback left set would reach dead variables in the next test.
        SetEnvValueOpener(nullptr);
        SetKeyPairEditor(nullptr);
        // Ui() holds bare handles that m_font and m_main own. It is emptied before those members
        // destroy the font and the window.
        Ui() = UiContext{};
    }

    // Runs the dialog here while `drive` works it (found by its caption) from another thread.
    INT_PTR Run(ToolEditBuffer& buffer, bool isNew, unsigned codePage, const wchar_t* caption,
                const std::function<void(HWND)>& drive)
    {
        // The tests expect 1 for OK and 2 for Cancel, so -1 stands out if the dialog never gave a
        // result.
        INT_PTR result = -1;
        // The dialog call holds this thread until `drive` closes the dialog, so each `drive` has
        // to end with OK or Cancel. What it stores in captured variables is checked after Run has
        // returned.
        bool found = WhileDriving(
            [&] {
                HWND dialog = WaitForWindow(L"#32770", caption);
                if (dialog)
                    drive(dialog);
                return dialog != nullptr;
            },
            [&] { result = RunToolEditDialog(m_main.get(), buffer, isNew, codePage, tools.path()); });
        EXPECT_TRUE(found) << Narrow(caption) << " did not open";
        return result;
    }

    // Passed to the dialog as the folder in which a new tool gets its own folder.
    TempDir tools{L"tool-edit"};

private:
    // Declared before m_main, so it is destroyed after the window.
    UniqueFont m_font;
    UniqueWindow m_main;
};

TEST_F(ToolEditDialogGuiTest, ANewToolNeedsANameThatMakesAFolder)
{
    // Made ahead so that the name "Taken" collides with an existing folder.
    ASSERT_TRUE(::CreateDirectoryW((tools / L"Taken").c_str(), nullptr));
    ToolEditBuffer buffer;
    // The first number of a combination holds the modifiers and the second the key: 8 with 0x43
    // shows as [Ctrl]+[C], and 0 with 0x58 as plain [X].
    buffer.shortcutKey = {KeyCombo{8, 0x43}, KeyCombo{0, 0x58}};
    // Holds the state of the controls as the dialog opened, because its windows no longer exist
    // when the expectations run.
    struct Look {
        bool ok, localTips, keyButton, envValue;
        std::wstring codePage, keys;
    } first{}, titleOnly{};
    bool okWithName = false, openAfterTaken = false, openAfterReserved = false, shot = false;
    BoxAnswer taken, reserved;
    std::wstring filtered;
    INT_PTR result = Run(buffer, true, 932, L"New Tool", [&](HWND dialog) {
        first = {Enabled(dialog, IDOK), Enabled(dialog, kLocalTips), Enabled(dialog, kKeyButton),
                 Enabled(dialog, kEnvValue), ItemText(dialog, kCodePage), ItemText(dialog, kKeyText)};
        Type(dialog, kTips, L"Lister");
        titleOnly.ok = Enabled(dialog, IDOK);  // no name yet
        Type(dialog, kName, L"Taken");
        okWithName = Enabled(dialog, IDOK);
        // Press has to come back while the message box is still open, or the next step could never
        // answer it. The same holds for the reserved name below.
        Press(dialog, IDOK);
        taken = AnswerMessageBox();
        // A refused name must leave the dialog open so that the user can type another one.
        openAfterTaken = ::IsWindow(dialog) != FALSE;
        Type(dialog, kName, L"_Lister");
        Press(dialog, IDOK);
        reserved = AnswerMessageBox();
        openAfterReserved = ::IsWindow(dialog) != FALSE;
        Type(dialog, kName, L"Li:st*er");  // characters a folder name cannot hold are not taken
        filtered = ItemText(dialog, kName);
        Type(dialog, kLocalTips, L"Lister JP");
        Type(dialog, kIcon, L"%%THIS%%list.ico");
        Type(dialog, kPath, L"%%THIS%%list.exe");
        Type(dialog, kCommandLine, L"\"%%SELECT%%\"");
        shot = Shot(L"tool-edit-dialog");
        Press(dialog, IDOK);
    });
    EXPECT_FALSE(first.ok) << "OK waits for a change";
    EXPECT_TRUE(first.localTips);
    EXPECT_EQ(first.codePage, L"(CodePage 932)");
    EXPECT_EQ(first.keys, L"[Ctrl]+[C] / [X]");
    EXPECT_FALSE(first.keyButton) << "no key editor is set";
    EXPECT_FALSE(first.envValue) << "no environment value dialog is set";
    EXPECT_FALSE(titleOnly.ok);
    EXPECT_TRUE(okWithName);
    EXPECT_TRUE(taken.shown && openAfterTaken) << "an existing folder is not taken over";
    EXPECT_EQ(taken.caption, L"New Tool");
    // The box only informs, so a single button is enough.
    EXPECT_EQ(taken.buttons, 1);
    EXPECT_TRUE(reserved.shown && openAfterReserved) << "a leading '_' marks deleted tools";
    EXPECT_EQ(filtered, L"Lister");
    EXPECT_TRUE(shot);

    EXPECT_EQ(result, 1);
    // OK makes the folder as well as filling the buffer. The refused name must have left no folder
    // behind.
    EXPECT_TRUE(FileExists(tools / L"Lister"));
    EXPECT_FALSE(FileExists(tools / L"_Lister"));
    EXPECT_EQ(buffer.name, L"Lister");
    EXPECT_EQ(buffer.tips, L"Lister");
    EXPECT_EQ(buffer.localTips, L"Lister JP");
    EXPECT_EQ(buffer.icon, L"%%THIS%%list.ico");
    EXPECT_EQ(buffer.path, L"%%THIS%%list.exe");
    EXPECT_EQ(buffer.commandLine, L"\"%%SELECT%%\"");
    EXPECT_EQ(buffer.shortcutKey, (KeyPair{KeyCombo{8, 0x43}, KeyCombo{0, 0x58}}));
    // Both paths are filled in by the dialog, as the buffer started without them. The code page
    // given to Run becomes part of the language file's name, here 932 in Tool_932.ini.
    EXPECT_EQ(buffer.settingsFile, tools / L"Lister\\tool.ini");
    EXPECT_EQ(buffer.languageFile, tools / L"Lister\\Tool_932.ini");
}

TEST_F(ToolEditDialogGuiTest, AnExistingToolKeepsItsNameAndCodePage437HasNoLocalTitle)
{
    ToolEditBuffer original;
    original.name = L"Viewer";
    original.tips = L"Text Viewer";
    original.localTips = L"Local Viewer";
    original.path = L"%%THIS%%Lirra.dll";
    original.settingsFile = tools / L"Viewer\\tool.ini";
    // The untouched original stays at hand to compare with after the dialog has worked on the
    // copy.
    ToolEditBuffer buffer = original;
    // Each variable starts with the opposite of what is expected, so a step that never ran makes
    // the test fail.
    bool nameReadOnly = false, localTips = true, okAtStart = true, okAfterEdit = false, okEmptied = true;
    std::wstring name, codePage = L"?";
    INT_PTR cancelled = Run(buffer, false, 437, L"Tool Edit", [&](HWND dialog) {
        name = ItemText(dialog, kName);
        nameReadOnly = (::GetWindowLongW(::GetDlgItem(dialog, kName), GWL_STYLE) & ES_READONLY) != 0;
        localTips = Enabled(dialog, kLocalTips);
        codePage = ItemText(dialog, kCodePage);
        okAtStart = Enabled(dialog, IDOK);
        Type(dialog, kTips, L"Changed");
        okAfterEdit = Enabled(dialog, IDOK);
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(name, L"Viewer");
    EXPECT_TRUE(nameReadOnly);
    EXPECT_FALSE(localTips);
    EXPECT_EQ(codePage, L"");
    EXPECT_FALSE(okAtStart);
    EXPECT_TRUE(okAfterEdit);
    EXPECT_EQ(buffer.tips, L"Text Viewer") << "Cancel takes nothing";

    // Cancel changed nothing, so this run starts from the original values again.
    INT_PTR taken = Run(buffer, false, 437, L"Tool Edit", [&](HWND dialog) {
        Type(dialog, kCommandLine, L"%%SELECT%%");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(buffer.name, L"Viewer");
    EXPECT_EQ(buffer.commandLine, L"%%SELECT%%");
    // The local title field is disabled for code page 437, yet its stored text must survive an OK.
    EXPECT_EQ(buffer.localTips, L"Local Viewer");
    EXPECT_EQ(buffer.settingsFile, original.settingsFile);
    EXPECT_FALSE(FileExists(tools / L"Viewer")) << "only a new tool makes a folder";

    // A new tool whose name is emptied again cannot be taken.
    ToolEditBuffer fresh;
    // The result is of no interest here; the dialog is cancelled once the state of OK has been
    // noted.
    Run(fresh, true, 437, L"New Tool", [&](HWND dialog) {
        Type(dialog, kName, L"X");
        Type(dialog, kName, L"");
        okEmptied = Enabled(dialog, IDOK);
        Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(okEmptied);
}

TEST_F(ToolEditDialogGuiTest, TheKeyAndEnvironmentButtonsOpenWhatIsSet)
{
    HWND openerOwner = nullptr;
    int editorCalls = 0;
    // Both callbacks are set before the dialog opens, since the buttons are checked for being
    // enabled before anything is clicked.
    SetEnvValueOpener([&](HWND owner) { openerOwner = owner; });
    // Returning true hands the changed pair back to the dialog. The expectation inside shows that
    // the editor starts from the tool's present key.
    SetKeyPairEditor([&](HWND, KeyPair& pair) {
        ++editorCalls;
        EXPECT_EQ(pair[0], (KeyCombo{0, 0x2E}));
        // 12 is 8 for Ctrl plus 4 for Shift, which the dialog shows as [Ctrl][Shift]+[X].
        pair = {KeyCombo{12, 0x58}, KeyCombo{}};
        return true;
    });
    ToolEditBuffer buffer;
    buffer.name = L"Viewer";
    buffer.shortcutKey = {KeyCombo{0, 0x2E}, KeyCombo{}};
    HWND seen = nullptr;
    bool envEnabled = false, keyEnabled = false, okAfterKey = false;
    std::wstring keys;
    INT_PTR result = Run(buffer, false, 932, L"Tool Edit", [&](HWND dialog) {
        seen = dialog;
        envEnabled = Enabled(dialog, kEnvValue);
        keyEnabled = Enabled(dialog, kKeyButton);
        Click(dialog, kEnvValue);
        Click(dialog, kKeyButton);
        keys = ItemText(dialog, kKeyText);
        okAfterKey = Enabled(dialog, IDOK);
        Press(dialog, IDOK);
    });
    EXPECT_TRUE(envEnabled);
    EXPECT_TRUE(keyEnabled);
    // The dialog itself, not the main window, must be the owner of what the button opens.
    EXPECT_EQ(openerOwner, seen);
    EXPECT_EQ(editorCalls, 1);
    EXPECT_EQ(keys, L"[Ctrl][Shift]+[X]");
    EXPECT_TRUE(okAfterKey) << "a new key is a change";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(buffer.shortcutKey, (KeyPair{KeyCombo{12, 0x58}, KeyCombo{}}));
}

} // namespace
} // namespace zrx
