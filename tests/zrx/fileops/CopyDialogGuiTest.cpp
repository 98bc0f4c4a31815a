// The copy job's real dialog, driven through the interface the engine uses: the conflict prompt
// answered by clicks and keys, the lamps on the screen, the delayed show and the end of a job.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "common/Dialog.h"
#include "common/Language.h"
#include "common/Unique.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "zrx/browse/Gauge.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/core/App.h"
#include "zrx/core/Settings.h"
#include "zrx/fileops/CopyDialog.h"
#include "zrx/fileops/CopyDialogIds.h"
#include "zrx/fileops/CopyReport.h"
#include "zrx/fileops/NameList.h"
#include "zrx/fileops/PathList.h"

namespace {

using namespace zrx;

// Steps run one per timer tick while the code under test pumps (a prompt waits in its own loop);
// by default they wait until the conflict panel is open.
std::deque<std::function<void()>> g_steps;
// The id that SetTimer chose, as the timer has no window; it is needed to stop the timer.
UINT_PTR g_stepTimer = 0;
// Asked on each tick before a step runs. An empty function means that steps do not wait.
std::function<bool()> g_ready;

// Declared early because PanelOpen, the default condition below, is built on them.
HWND Dialog();
bool Visible(int id);
// The OK button belongs to the conflict panel and is hidden while that is folded, so its
// visibility stands for the whole panel.
bool PanelOpen() { return Visible(IDOK); }

// Called on the test's own thread whenever a message loop dispatches the timer, also from the loop
// inside a prompt. While the condition does not hold, the step stays in the queue and is tried
// again at the next tick.
void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_steps.empty() || (g_ready && !g_ready()))
        return;
    // Taken out of the queue before it runs: a step may pump messages itself, and a tick arriving
    // then must find the next step, not this one again.
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    step();
}

// Holds the steps for a blocking call such as Prompt. Create it before that call; its timer then
// runs the steps from inside the call's message loop, one every 40 ms at the earliest.
class StepScript {
public:
    explicit StepScript(std::vector<std::function<void()>> steps, std::function<bool()> ready = PanelOpen)
    {
        g_ready = std::move(ready);
        g_steps.assign(steps.begin(), steps.end());
        // Started last, when the condition and the steps are in place. Without a window the ticks
        // go to this thread's queue, so nothing happens unless something pumps.
        g_stepTimer = ::SetTimer(nullptr, 0, 40, RunStep);
    }
    ~StepScript()
    {
        ::KillTimer(nullptr, g_stepTimer);
        // Steps hold references to locals of the test, so those that did not run must not outlive
        // the script.
        g_steps.clear();
    }
    // True once the last step has been taken from the queue, which happens just before it runs.
    bool Done() const { return g_steps.empty(); }
};

// Null as long as no dialog window exists; the tests of the delay rely on that.
HWND Dialog() { return App().busyWindow.load(); }
// With no dialog this gives null, for which the visibility checks below return false. PanelOpen
// can therefore be asked before the dialog is made.
HWND Control(int id) { return ::GetDlgItem(Dialog(), id); }
// Sent, not posted: the dialog has handled the click by the time this returns.
void Click(int id) { ::SendMessageW(Control(id), BM_CLICK, 0, 0); }
bool Checked(int id) { return ::IsDlgButtonChecked(Dialog(), id) == BST_CHECKED; }
bool Visible(int id) { return ::IsWindowVisible(Control(id)) != FALSE; }
bool Enabled(int id) { return ::IsWindowEnabled(Control(id)) != FALSE; }

std::wstring Text(HWND window)
{
    // Longer texts are cut at 511 characters.
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}
std::wstring Text(int id) { return Text(Control(id)); }

// Counts the dialog windows this thread creates while it lives, shown or not.
class DialogCreations {
public:
    DialogCreations()
    {
        // The count is shared by all objects of this class, so each new one starts it again from
        // 0.
        s_made = 0;
        // A hook for the current thread alone: dialogs made by other threads are not counted.
        m_hook = ::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~DialogCreations()
    {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
    }
    bool Hooked() const { return m_hook != nullptr; }
    int Made() const { return s_made; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        // Comes while the window is being created, before it can be visible, so a dialog that is
        // made but stays hidden is counted too.
        if (code == HCBT_CREATEWND) {
            wchar_t name[32] = {};
            ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 32);
            // The system's class name for dialog windows; controls and other windows have other
            // classes and are passed over.
            if (std::wstring(name) == L"#32770")
                ++s_made;
        }
        // The result has to be passed on: a value other than 0 would stop the window from being
        // created.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook = nullptr;
    // Static because the hook procedure gets no pointer to an object.
    static inline int s_made = 0;
};

// Turns a local clock time into the UTC file time that a question carries, so that the tests can
// state the times as the rows display them. The unit is 100 ns, so one second is 10,000,000.
uint64_t FileTimeOfLocal(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms = 0)
{
    SYSTEMTIME local{year, month, 0, day, hour, minute, second, ms};
    FILETIME localTime{}, utc{};
    ::SystemTimeToFileTime(&local, &localTime);
    ::LocalFileTimeToFileTime(&localTime, &utc);
    return (static_cast<uint64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
}

// A conflict whose two sides differ in date, size and attributes, with the source newer, so that
// swapped rows would show up in the comparison.
ConflictQuestion FileQuestion(uint32_t choice)
{
    ConflictQuestion q;
    q.name = L"report.txt";
    q.sourcePath = L"C:\\From\\report.txt";
    q.targetPath = L"C:\\To\\report.txt";
    q.targetFolder = L"C:\\To\\";
    q.source = {L"report.txt", FILE_ATTRIBUTE_ARCHIVE, 1234567, FileTimeOfLocal(2024, 3, 5, 7, 9, 30)};
    q.target = {L"report.txt",
                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, 42,
                FileTimeOfLocal(2023, 12, 31, 23, 5, 0)};
    q.choice = choice;
    return q;
}

class CopyDialogGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        // The job dialog's owner, as the main window is in the program.
        s_main.reset(::CreateWindowExW(0, L"STATIC", L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500, 300, 200,
                                       nullptr, nullptr, nullptr, nullptr));
        App().mainWindow = s_main.get();
        ASSERT_TRUE(LoadImageSet(test::DistDir(), L"Default"));
        LoadFurtherImageLists();
    }
    static void TearDownTestSuite()
    {
        FreeImageSet();
        App().mainWindow = nullptr;
        s_main.reset();
    }
    static inline UniqueWindow s_main;

    void SetUp() override
    {
        // With no delay the dialog exists as soon as Create returns. Tests about the delay set
        // their own value before they call Create.
        Ui().dialogOpenDelay = 0;
        Settings().reportaftercopy = 0;
    }
    void TearDown() override
    {
        // Destroyed first, so that the checks below see whether the dialog has cleared both global
        // window handles.
        ui.reset();
        Ui().dialogOpenDelay = 1000;
        EXPECT_EQ(App().busyWindow.load(), nullptr);
        EXPECT_EQ(CurrentModelessDialog(), nullptr);
    }
    void Create(uint32_t mode = kJobCopy)
    {
        // The dialog writes its answers into this job: the tests read promptResult and cancel from
        // it afterwards.
        ui = MakeCopyDialog(job);
        ASSERT_TRUE(ui->Create(mode, L"Folder Count : 2    File Count : 7    "));
        // Skipped while the delay is running, as there is no window yet. The flags keep size,
        // stacking order and activation, so this changes nothing but the place.
        if (Dialog())
            ::SetWindowPos(Dialog(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The outer height; compared before and after a prompt it tells whether the panel is unfolded.
    int Height() const
    {
        RECT rect{};
        ::GetWindowRect(Dialog(), &rect);
        return rect.bottom - rect.top;
    }

    // Declared before ui: members are destroyed in reverse order, so the dialog goes before the
    // job it refers to.
    CopyJob job;
    std::unique_ptr<CopyJobUi> ui;
};

TEST_F(CopyDialogGui, ButtonsAndRadiosAnswerThePrompt)
{
    // The first row traced: New Time comes in and its radio is ticked, the script clicks Over
    // Write and then OK, Prompt returns kPromptOk and the question's choice has become
    // kChoiceOverWrite.
    const struct {
        const char* name;
        uint32_t choiceIn;
        int shownRadio;  // the radio ticked when the prompt opens
        int radioClick;  // 0: none
        int button;
        int result;
        uint32_t choiceOut;
    } cases[] = {
        {"OK after Over Write", kChoiceNewTime, kCopyNewTime, kCopyOverWrite, IDOK, kPromptOk, kChoiceOverWrite},
        {"Skip keeps the choice", kChoiceRename, kCopyRename, 0, kCopySkip, kPromptSkip, kChoiceRename},
        {"All same after New Time", kChoiceOverWrite, kCopyOverWrite, kCopyNewTime, kCopyAllSame, kPromptAllSame,
         kChoiceNewTime},
        {"Rename, then OK", kChoiceNewTime, kCopyNewTime, kCopyRename, IDOK, kPromptOk, kChoiceRename},
        {"no choice yet shows New Time", 0, kCopyNewTime, 0, IDOK, kPromptOk, kChoiceNewTime},
        {"an unknown choice shows New Time", 0x999, kCopyNewTime, 0, IDOK, kPromptOk, kChoiceNewTime},
        {"Abort", kChoiceOverWrite, kCopyOverWrite, 0, IDCANCEL, kPromptAbort, kChoiceOverWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The job is shared by the cases, so the last answer and the cancel flag must be put back;
        // otherwise the row after an abort would start cancelled.
        job.promptResult = kPromptWaiting;
        job.cancel = 0;
        Create();
        int folded = Height();
        std::vector<int> ticked;
        ConflictQuestion question = FileQuestion(c.choiceIn);
        StepScript script({
            [&] {
                // All three radios are looked at, so a second ticked one would fail the comparison
                // with the single expected id.
                for (int id : {kCopyNewTime, kCopyOverWrite, kCopyRename})
                    if (Checked(id))
                        ticked.push_back(id);
                if (c.radioClick)
                    Click(c.radioClick);
            },
            [&] { Click(c.button); },
        });
        // Blocks in its own message loop until a button answers; both steps run in there.
        int result = ui->Prompt(question);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(job.promptResult, c.result);
        EXPECT_EQ(ticked, std::vector<int>{c.shownRadio});
        EXPECT_EQ(job.cancel.load(), c.result == kPromptAbort ? 1 : 0);
        // After an abort the choice is not compared, so choiceOut of that row has no effect.
        if (c.result != kPromptAbort) {
            EXPECT_EQ(question.choice, c.choiceOut);
        }
        // Prompt leaves the panel open when it returns. Folding is a call of its own and must
        // bring back exactly the height from before.
        EXPECT_GT(Height(), folded);
        EXPECT_TRUE(Visible(IDOK));
        ui->Fold();
        EXPECT_EQ(Height(), folded);
        EXPECT_FALSE(Visible(IDOK));
        EXPECT_FALSE(Visible(kCopySeparator));
        ui->Finish(true);
    }
}

TEST_F(CopyDialogGui, EscapeAndCloseAbortTheJob)
{
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"Escape", [] {
             // Posted to the control with the focus, as a real key would arrive, because it is the
             // dialog's message loop that turns Escape into a cancel command. If nothing has the
             // focus, the OK button receives it.
             HWND focus = ::GetFocus();
             ::PostMessageW(focus ? focus : Control(IDOK), WM_KEYDOWN, VK_ESCAPE, 1);
         }},
        {"the close box", [] { ::PostMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job.promptResult = kPromptWaiting;
        job.cancel = 0;
        Create();
        ConflictQuestion question = FileQuestion(kChoiceOverWrite);
        StepScript script({c.act});
        EXPECT_EQ(ui->Prompt(question), kPromptAbort);
        EXPECT_EQ(job.cancel.load(), 1);
        EXPECT_TRUE(::IsWindow(Dialog()));  // the job ends it, not the key
        ui->Finish(true);
    }
}

TEST_F(CopyDialogGui, AbortDuringTheCopySetsTheCancelFlag)
{
    Create();
    ui->ShowItem(L"big.iso", 10);
    ::SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(Control(IDCANCEL)));
    // Abort is taken although no prompt is open, unlike OK and Skip, which are ignored while the
    // panel is folded.
    EXPECT_EQ(job.promptResult, kPromptAbort);
    EXPECT_EQ(job.cancel.load(), 1);
    ui->Finish(true);
}

TEST_F(CopyDialogGui, RenameOnlyOffersRenameAloneWithTheNewName)
{
    Create();
    // The incoming choice is Over Write, but renameOnly goes before it: Rename must be the ticked
    // radio.
    ConflictQuestion question = FileQuestion(kChoiceOverWrite);
    question.renameOnly = true;
    question.generatedName = L"report(2).txt";
    bool seen = false;
    bool saved = false;
    StepScript script({
        [&] {
            EXPECT_FALSE(Enabled(kCopyNewTime));
            EXPECT_FALSE(Enabled(kCopyOverWrite));
            EXPECT_FALSE(Enabled(kCopyAllSame));
            EXPECT_TRUE(Enabled(kCopyRename));
            EXPECT_TRUE(Checked(kCopyRename));
            EXPECT_FALSE(Checked(kCopyOverWrite));
            EXPECT_TRUE(Visible(kCopyRenameLabel));
            EXPECT_EQ(Text(kCopyRenameLabel), L"report(2).txt");
            EXPECT_TRUE(Visible(kCopyTargetLabel));
            for (int id : {kCopyTargetIcon, kCopyTargetDate, kCopyTargetMark, kCopyTargetSize, kCopyTargetAttributes})
                EXPECT_FALSE(Visible(id)) << id;
            // Proves that this step ran. Without it, checks inside a step that was never reached
            // would go unnoticed.
            seen = true;
            // Alt+A reaches a disabled button as a command: it must not answer.
            ::SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(kCopyAllSame, BN_CLICKED), 0);
        },
        [&] {
            // Looked at one tick later, when the command of the disabled button has been handled:
            // the prompt must still be waiting. The full repaint then prepares the screenshot
            // taken by the next step.
            EXPECT_EQ(job.promptResult, kPromptWaiting);
            ::RedrawWindow(Dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        },
        [&] { saved = test::SaveScreenshot(L"copy-conflict-rename-only"); },
        [&] { Click(IDOK); },
    });
    EXPECT_EQ(ui->Prompt(question), kPromptOk);
    EXPECT_TRUE(seen);
    EXPECT_EQ(question.choice, kChoiceRename);

    // The next ordinary conflict shows the destination's details again.
    ui->Fold();
    // Put back to waiting, because the answer of the first prompt is still in the job.
    job.promptResult = kPromptWaiting;
    ConflictQuestion plain = FileQuestion(kChoiceOverWrite);
    StepScript again({[&] {
        EXPECT_FALSE(Visible(kCopyRenameLabel));
        EXPECT_TRUE(Visible(kCopyTargetDate));
        EXPECT_TRUE(Enabled(kCopyAllSame));
        EXPECT_TRUE(Checked(kCopyOverWrite));
        Click(kCopySkip);
    }});
    EXPECT_EQ(ui->Prompt(plain), kPromptSkip);
    ui->Finish(true);
    // Comes last, since the skip returns from the test: the checks above have run even where no
    // screenshot can be taken.
    if (!saved)
        GTEST_SKIP() << "no screenshot tool on this host";
}

TEST_F(CopyDialogGui, TheRowsShowBothSides)
{
    Create();
    ui->ShowFolders(L"C:\\From\\", L"C:\\To\\");
    ui->ShowItem(L"report.txt", 40);
    ui->SetLamp(Lamp::Conflict);
    // The expected bitmaps come from the loaded image set, and the rows must hold these same
    // handles, not copies.
    HBITMAP newer = AppImageSet().Bitmap(kBitmapTimeNew);
    HBITMAP older = AppImageSet().Bitmap(kBitmapTimeOld);
    ASSERT_TRUE(newer && older);
    // Gives the bitmap handle that a static control holds, so that comparing handles tells which
    // mark is shown.
    auto mark = [](int id) { return reinterpret_cast<HBITMAP>(::SendMessageW(Control(id), STM_GETIMAGE, IMAGE_BITMAP, 0)); };

    bool saved = false;
    ConflictQuestion question = FileQuestion(kChoiceNewTime);
    StepScript script({
        [&] {
            EXPECT_EQ(Text(kCopyName), L"report.txt");
            EXPECT_EQ(Text(kCopySourceDate), L"2024/03/05  07:09");
            EXPECT_EQ(Text(kCopyTargetDate), L"2023/12/31  23:05");
            EXPECT_EQ(Text(kCopySourceSize), L"1,234,567 Byte");
            EXPECT_EQ(Text(kCopyTargetSize), L"42 Byte");
            // Six fixed places, with an underscore for an attribute that is not set: the archive
            // bit alone fills the fourth. The order here begins S, H, R, unlike the S, R, H of the
            // status line.
            EXPECT_EQ(Text(kCopySourceAttributes), L"___A__");
            EXPECT_EQ(Text(kCopyTargetAttributes), L"SHRA__");
            EXPECT_EQ(mark(kCopySourceMark), newer);
            EXPECT_EQ(mark(kCopyTargetMark), older);
            EXPECT_TRUE(::SendMessageW(Control(kCopySourceIcon), STM_GETICON, 0, 0));
            EXPECT_TRUE(::SendMessageW(Control(kCopyTargetIcon), STM_GETICON, 0, 0));
            EXPECT_TRUE(::SendMessageW(Control(kCopyArrow), STM_GETIMAGE, IMAGE_BITMAP, 0));
            // The template's text stays when no language file is in use.
            EXPECT_EQ(Text(kCopySameName), L"The same name already exists.");
            ::RedrawWindow(Dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        },
        [&] { saved = test::SaveScreenshot(L"copy-conflict"); },
        [&] { Click(kCopySkip); },
    });
    EXPECT_EQ(ui->Prompt(question), kPromptSkip);
    ui->Fold();

    // Marks by whole seconds, and a folder's row.
    const struct {
        // A side gets the new mark when it is later by whole seconds: 00:00:01 against 00:00:00
        // does. 5.100 s against 5.900 s does not, as both lie in second 5, and then both sides get
        // the old mark.
        const char* name;
        uint64_t source, target;
        bool folder;
        HBITMAP sourceMark, targetMark;
    } cases[] = {
        {"the destination is newer", FileTimeOfLocal(2024, 1, 1, 0, 0, 0), FileTimeOfLocal(2024, 1, 1, 0, 0, 1), false,
         older, newer},
        {"within one second both are old", FileTimeOfLocal(2024, 1, 1, 0, 0, 5, 100),
         FileTimeOfLocal(2024, 1, 1, 0, 0, 5, 900), false, older, older},
        {"equal times", FileTimeOfLocal(2024, 1, 1, 0, 0, 5), FileTimeOfLocal(2024, 1, 1, 0, 0, 5), true, older, older},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job.promptResult = kPromptWaiting;
        ConflictQuestion q = FileQuestion(kChoiceNewTime);
        q.source.lastWrite = c.source;
        q.target.lastWrite = c.target;
        if (c.folder) {
            q.name = L"Photos";
            q.folder = true;
            q.source.attributes = q.target.attributes = FILE_ATTRIBUTE_DIRECTORY;
        }
        StepScript marks({[&] {
            EXPECT_EQ(mark(kCopySourceMark), c.sourceMark);
            EXPECT_EQ(mark(kCopyTargetMark), c.targetMark);
            if (c.folder) {
                // A folder is told from a file by the trailing backslash and by empty size fields;
                // the directory bit has no letter of its own.
                EXPECT_EQ(Text(kCopyName), L"Photos\\");
                EXPECT_EQ(Text(kCopySourceSize), L"");
                EXPECT_EQ(Text(kCopyTargetSize), L"");
                EXPECT_EQ(Text(kCopySourceAttributes), L"______");
            }
            Click(kCopySkip);
        }});
        EXPECT_EQ(ui->Prompt(q), kPromptSkip);
        ui->Fold();
    }
    ui->Finish(true);
    if (!saved)
        GTEST_SKIP() << "no screenshot tool on this host";
}

TEST_F(CopyDialogGui, LanguageSectionAndTheSameNameHeading)
{
    test::TempDir dir(L"copylang");
    std::wstring text = L"[DIALOG_MOVECOPY]\r\ntitle=ZRX - Kopie\r\n10711=Quellordner\r\n"
                        L"error_samefolder=Ordner gibt es schon.\r\n";
    // The mark FF FE announces UTF-16 with the low byte first; the loop below writes the bytes of
    // each character in that order.
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text)
        bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    ASSERT_TRUE(test::WriteFileBytes(dir / L"Deutsch_850.ini", bytes));
    // The first number is the one in the file's name, which is how this file gets selected.
    ASSERT_TRUE(SelectLanguage(dir.path(), 850, 437));
    // Declared after dir, so it runs first on the way out, also when an assertion returns early:
    // the language is released before its folder is removed.
    ScopeExit release([] { ReleaseLanguage(); });

    Create();
    EXPECT_EQ(Text(Dialog()), L"ZRX - Kopie");
    EXPECT_EQ(Text(kCopySourceTitle), L"Quellordner");
    // The language file has a heading for folders and none for files, so the file case must fall
    // back to the text of the dialog template.
    const struct {
        bool folder;
        const wchar_t* heading;
    } cases[] = {{true, L"Ordner gibt es schon."}, {false, L"The same name already exists."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        job.promptResult = kPromptWaiting;
        ConflictQuestion q = FileQuestion(kChoiceNewTime);
        q.folder = c.folder;
        std::wstring heading;
        StepScript script({[&] {
            // Read inside the step, while the panel is open, and compared after the prompt has
            // returned.
            heading = Text(kCopySameName);
            Click(kCopySkip);
        }});
        EXPECT_EQ(ui->Prompt(q), kPromptSkip);
        EXPECT_EQ(heading, c.heading);
        ui->Fold();
    }
    ui->Finish(true);
}

TEST_F(CopyDialogGui, PanelColours)
{
    Create();
    // The test sends the colour request itself with this device context and then reads from it
    // what the dialog has set.
    UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    const struct {
        int id;
        bool ours;
        COLORREF text;
    } cases[] = {
        {kCopySourceLabel, true, RGB(0, 120, 0)},    {kCopySourceDate, true, RGB(0, 120, 0)},
        {kCopyTargetLabel, true, RGB(120, 0, 0)},    {kCopyTargetSize, true, RGB(120, 0, 0)},
        {kCopyRenameLabel, true, RGB(120, 0, 0)},    {kCopySameName, true, RGB(255, 0, 0)},
        {kCopySourceFolder, false, 0},               {kCopyCounting, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ::SetTextColor(dc.get(), RGB(1, 2, 3));
        ::SetBkColor(dc.get(), RGB(4, 5, 6));
        // The odd colours set just before keep the values of an earlier row from passing as the
        // dialog's answer to this one.
        auto brush = ::SendMessageW(Dialog(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.get()),
                                    reinterpret_cast<LPARAM>(Control(c.id)));
        // For the other labels it is enough that the background has not been made white; the text
        // colour in their rows is not used.
        if (!c.ours) {
            EXPECT_NE(::GetBkColor(dc.get()), RGB(255, 255, 255));
            continue;
        }
        EXPECT_TRUE(brush);
        EXPECT_EQ(::GetTextColor(dc.get()), c.text);
        EXPECT_EQ(::GetBkColor(dc.get()), RGB(255, 255, 255));
    }
    ::SetBkMode(dc.get(), OPAQUE);
    ::SendMessageW(Dialog(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.get()),
                   reinterpret_cast<LPARAM>(Control(kCopyNameTitle)));
    // The mode was set to opaque first, so transparent must come from the dialog's handler.
    EXPECT_EQ(::GetBkMode(dc.get()), TRANSPARENT);
    ui->Finish(true);
}

// The screen's pixels of a window rectangle, top-down BGRX.
std::vector<uint32_t> ScreenPixels(HWND window, const RECT& client)
{
    // The rectangle is in client coordinates, but the copy is made from the whole screen, so its
    // corner has to be converted.
    POINT origin{client.left, client.top};
    ::ClientToScreen(window, &origin);
    int w = client.right - client.left, h = client.bottom - client.top;
    WindowDC screen(nullptr);
    UniqueMemoryDC mem(::CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    // The negative height puts the top row first in memory. At 32 bits a pixel the rows need no
    // padding, so w * h values lie in one run.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Declared after the bitmap and the context, so the old bitmap is selected back before either
    // is destroyed.
    SelectObjectScope select(mem.get(), bitmap.get());
    ::BitBlt(mem.get(), 0, 0, w, h, screen.get(), origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    // Read after GdiFlush, as GDI may hold back drawing calls and the memory would not yet contain
    // the copy.
    const auto* p = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> out(p, p + w * h);
    // The fourth byte of each pixel carries no colour and may differ between two equal pictures,
    // so it is cleared on both sides of the comparison.
    for (auto& px : out)
        px &= 0xFFFFFF;
    return out;
}

// Image `index` of led.bmp as the cell should show it: on the button face.
std::vector<uint32_t> ExpectedLamp(int index)
{
    WindowDC screen(nullptr);
    UniqueMemoryDC mem(::CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
    void* bits = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    SelectObjectScope select(mem.get(), bitmap.get());
    RECT all{0, 0, 16, 16};
    ::FillRect(mem.get(), &all, ::GetSysColorBrush(COLOR_BTNFACE));
    ::ImageList_Draw(AppImageLists().led.get(), index, mem.get(), 0, 0, ILD_NORMAL);
    ::GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    // 16 by 16 pixels make 256.
    std::vector<uint32_t> out(p, p + 256);
    for (auto& px : out)
        px &= 0xFFFFFF;
    return out;
}

TEST_F(CopyDialogGui, LampsShowTheirImagesInThreeSlots)
{
    ASSERT_TRUE(AppImageLists().led);
    // If images 0 and 1 looked alike, a lamp that stays dark could pass as lit.
    ASSERT_NE(ExpectedLamp(0), ExpectedLamp(1)) << "the lamp images must differ for this test";
    Create();
    HWND cell = Control(kCopyLamps);
    RECT rect{};
    ::GetClientRect(cell, &rect);
    // Three lamps of 16 pixels with two gaps of 2 make 48 + 4 = 52.
    ASSERT_GE(rect.right, 52);
    ASSERT_GE(rect.bottom, 16);
    // The row is centred in the cell. In a cell 60 wide, left is 4 and the slots start at 4, 22
    // and 40.
    int left = (rect.right - 52) / 2;
    int top = (rect.bottom - 16) / 2;
    // The numbers are image indexes by slot, with 0 for a dark lamp. Overwriting lights the first
    // slot like Copying, but with image 5, and setting a lamp must darken the one before.
    const struct {
        Lamp lamp;
        int slots[3];
    } cases[] = {
        {Lamp::Copying, {1, 0, 0}}, {Lamp::Skipped, {0, 2, 0}},     {Lamp::Conflict, {0, 0, 3}},
        {Lamp::Overwriting, {5, 0, 0}}, {Lamp::None, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lamp));
        ui->SetLamp(c.lamp);
        ::UpdateWindow(cell);
        // The pixels are read from the screen and not from the window, so the painted cell gets a
        // moment to arrive there.
        test::PumpFor(50);
        for (int slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE(slot);
            RECT at{left + slot * 18, top, left + slot * 18 + 16, top + 16};
            EXPECT_EQ(ScreenPixels(cell, at), ExpectedLamp(c.slots[slot]));
        }
    }
    ui->Finish(true);
}

TEST_F(CopyDialogGui, AJobInsideTheDelayMakesNoWindow)
{
    // The band still follows the job, the box's answer is the setting's, and no pause at the end.
    Ui().dialogOpenDelay = 1000;
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        Settings().reportaftercopy = setting;
        // Made before Create, so a dialog created right at the start of the job would be counted.
        DialogCreations creations;
        ASSERT_TRUE(creations.Hooked());
        Create(kJobMove);
        EXPECT_EQ(CurrentGauge().label, L"@PMove");
        // Ten rounds with 20 ms of pumping take about 200 ms, well inside the delay of 1000 ms.
        for (int i = 0; i < 10; ++i) {
            ui->ShowItem(L"a.txt", i * 10.0f);
            ui->ShowFolders(L"C:\\From\\", L"C:\\To\\");
            ui->SetLamp(Lamp::Copying);
            ui->ShowPercent(i * 10.0f + 5);
            ui->Pump();
            ui->Fold();
            test::PumpFor(20);
            EXPECT_EQ(Dialog(), nullptr);
        }
        // The last round has i = 9, so ShowPercent got 9 * 10 + 5 = 95.
        EXPECT_EQ(CurrentGauge().position, 95);
        EXPECT_EQ(ui->ReportTicked(), setting == 1);
        DWORD start = ::GetTickCount();
        ui->Finish(false);
        // Compared with the end of a visible job, which the next but one test expects to take 450
        // ms or more. The unsigned difference stays right when the tick count wraps.
        EXPECT_LT(::GetTickCount() - start, 400u);
        EXPECT_EQ(creations.Made(), 0);
        EXPECT_EQ(CurrentGauge().label, L"");
        EXPECT_EQ(ui->ReportTicked(), setting == 1);
        // Calls after the end make nothing either.
        ui->Pump();
        ui->ShowItem(L"late.txt", 10);
        EXPECT_EQ(creations.Made(), 0);
    }
}

TEST_F(CopyDialogGui, TheDialogAppearsAfterTheDelayWithWhatTheJobShowedMeanwhile)
{
    // Whichever call the engine makes once the delay is over, as a copy that only pumps does.
    const struct {
        const char* name;
        std::function<void(CopyJobUi&)> call;
    } cases[] = {
        {"Pump", [](CopyJobUi& u) { u.Pump(); }},
        {"ShowItem", [](CopyJobUi& u) { u.ShowItem(L"c.txt", 30); }},
        {"ShowPercent", [](CopyJobUi& u) { u.ShowPercent(30); }},
    };
    Ui().dialogOpenDelay = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job.promptResult = kPromptWaiting;
        job.cancel = 0;
        // Read before Create, so the measured time covers the whole delay.
        ULONGLONG before = ::GetTickCount64();
        Create();
        ui->ShowItem(L"c.txt", 30);
        ui->ShowFolders(L"C:\\From\\", L"D:\\To\\");
        ui->SetLamp(Lamp::Copying);
        EXPECT_EQ(Dialog(), nullptr);
        // 0 stands for a dialog that did not appear within the three seconds of the loop.
        ULONGLONG shownAfter = 0;
        for (ULONGLONG end = before + 3000; ::GetTickCount64() < end;) {
            c.call(*ui);
            // A window must be visible as soon as it exists: one that is made but hidden fails the
            // check further down.
            if (Dialog() && ::IsWindowVisible(Dialog())) {
                shownAfter = ::GetTickCount64() - before;
                break;
            }
            EXPECT_EQ(Dialog(), nullptr) << "made but not shown";
            ::Sleep(10);
        }
        ASSERT_NE(shownAfter, 0u) << "never shown";
        EXPECT_GE(shownAfter, 150u);
        EXPECT_EQ(App().busyWindow.load(), Dialog());
        EXPECT_EQ(CurrentModelessDialog(), Dialog());
        // The item, folders and percentage were given while there was no window, so they must have
        // been kept and filled in when it was made. The item's name is the window text of the
        // progress bar.
        EXPECT_EQ(Text(kCopyProgress), L"c.txt");
        EXPECT_EQ(::SendMessageW(Control(kCopyProgress), PBM_GETPOS, 0, 0), 30);
        EXPECT_EQ(Text(kCopySourceFolder), L" C:\\From\\");
        EXPECT_EQ(Text(kCopyDestinationFolder), L" D:\\To\\");
        EXPECT_EQ(Text(kCopyCounting), L"Folder Count : 2    File Count : 7    ");
        EXPECT_EQ(Text(Dialog()), L"ZRX - Copy");
        EXPECT_FALSE(Visible(IDOK));  // folded
        ui->Finish(true);
    }
}

TEST_F(CopyDialogGui, NoDelayShowsAtOnceAndAFinishedJobPauses)
{
    Ui().dialogOpenDelay = 0;
    Create();
    EXPECT_TRUE(::IsWindowVisible(Dialog()));
    EXPECT_EQ(CurrentModelessDialog(), Dialog());
    HWND bar = Control(kCopyProgress);
    ui->ShowItem(L"b.txt", 25);
    EXPECT_EQ(Text(bar), L"b.txt");
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 25);
    ui->ShowPercent(60);
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 60);
    EXPECT_EQ(CurrentGauge().position, 60);
    EXPECT_EQ(CurrentGauge().label, L"@PCopy");
    EXPECT_EQ(Text(kCopyCounting), L"Folder Count : 2    File Count : 7    ");
    bool fullBeforeEnd = false;
    // Passing nullptr gives an empty condition, so the step runs at the first tick. That tick
    // comes during the pause in Finish, where the bar must already stand at 100 and no longer at
    // 60.
    StepScript look({[&] { fullBeforeEnd = ::SendMessageW(bar, PBM_GETPOS, 0, 0) == 100; }}, nullptr);
    DWORD start = ::GetTickCount();
    ui->Finish(false);
    // The pause keeps pumping messages, or the step above would not have run.
    EXPECT_GE(::GetTickCount() - start, 450u);
    EXPECT_TRUE(fullBeforeEnd);
    EXPECT_EQ(App().busyWindow.load(), nullptr);
    EXPECT_EQ(CurrentGauge().label, L"");
}

TEST_F(CopyDialogGui, APromptInsideTheDelayShowsTheDialogAtOnce)
{
    Ui().dialogOpenDelay = 1000;
    Create();
    ui->ShowItem(L"report.txt", 40);
    ASSERT_EQ(Dialog(), nullptr);
    ULONGLONG start = ::GetTickCount64();
    ULONGLONG seenAfter = 0;
    std::wstring item;
    ConflictQuestion question = FileQuestion(kChoiceNewTime);
    StepScript script({[&] {
        // Measured inside the prompt. Less than 800 ms against a delay of 1000 shows that the
        // prompt, and not the end of the delay, brought up the window.
        seenAfter = ::GetTickCount64() - start;
        EXPECT_TRUE(::IsWindowVisible(Dialog()));
        EXPECT_EQ(CurrentModelessDialog(), Dialog());
        item = Text(kCopyProgress);
        Click(kCopySkip);
    }});
    EXPECT_EQ(ui->Prompt(question), kPromptSkip);
    EXPECT_EQ(item, L"report.txt");
    EXPECT_LT(seenAfter, 800u);
    ui->Fold();
    // Folding closes the panel but must not hide a dialog that has been shown before its time.
    EXPECT_TRUE(::IsWindowVisible(Dialog()));
    ui->Finish(true);
}

TEST_F(CopyDialogGui, AShortRealJobMakesNoWindowAtAll)
{
    test::TempDir dir(L"copyshort");
    ASSERT_TRUE(::CreateDirectoryW((dir / L"to").c_str(), nullptr));
    ASSERT_TRUE(test::WriteFileBytes(dir / L"a.txt", "abc"));
    const struct {
        int delay;
        int windows;
    } cases[] = {{1000, 0}, {0, 1}};  // the second shows that the count sees the job's dialog
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        // The copy from the previous round is deleted next, as an existing target would raise a
        // conflict and with it a dialog.
        Ui().dialogOpenDelay = c.delay;
        ::DeleteFileW((dir / L"to\\a.txt").c_str());
        DialogCreations creations;
        ASSERT_TRUE(creations.Hooked());
        EXPECT_EQ(RunCopyMoveJob(PathListFromPaths({dir / L"a.txt"}), dir / L"to\\", kJobCopy), 1);
        EXPECT_EQ(creations.Made(), c.windows);
        EXPECT_EQ(test::ReadFileBytes(dir / L"to\\a.txt"), "abc");
        EXPECT_EQ(App().busyWindow.load(), nullptr);
    }
}

TEST_F(CopyDialogGui, FolderLabelsAreRewrittenOnlyWhenTheyChange)
{
    Create();
    ui->ShowFolders(L"C:\\From\\", L"D:\\To\\");
    EXPECT_EQ(Text(kCopySourceFolder), L" C:\\From\\");
    EXPECT_EQ(Text(kCopyDestinationFolder), L" D:\\To\\");
    ::SetWindowTextW(Control(kCopySourceFolder), L"mark");
    ::SetWindowTextW(Control(kCopyDestinationFolder), L"mark");
    // The labels were overwritten by hand with "mark". The text survives this call with the same
    // folders, which shows that nothing was written.
    ui->ShowFolders(L"C:\\From\\", L"D:\\To\\");
    EXPECT_EQ(Text(kCopySourceFolder), L"mark");
    // Here the source alone changes: its label is rewritten, while the destination still shows the
    // mark.
    ui->ShowFolders(L"C:\\From\\Sub\\", L"D:\\To\\");
    EXPECT_EQ(Text(kCopySourceFolder), L" C:\\From\\Sub\\");
    EXPECT_EQ(Text(kCopyDestinationFolder), L"mark");
    ui->Finish(true);
}

TEST_F(CopyDialogGui, ReportBoxFollowsTheSettingAndOutlivesTheDialog)
{
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        Settings().reportaftercopy = setting;
        Create();
        EXPECT_EQ(Checked(kCopyReportBox), setting == 1);
        EXPECT_EQ(ui->ReportTicked(), setting == 1);
        Click(kCopyReportBox);
        ui->Finish(true);
        // The click turned the box over, so a setting of 0 now reads as ticked. The window is gone
        // by this time, so the answer has to be held outside it.
        EXPECT_EQ(ui->ReportTicked(), setting == 0);
    }
}

TEST_F(CopyDialogGui, EnterWhileFoldedAnswersNothing)
{
    Create();
    ::SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ::SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(kCopySkip, BN_CLICKED), 0);
    // Neither command may leave an answer behind, since a later prompt could take it for its own.
    EXPECT_EQ(job.promptResult, kPromptWaiting);
    EXPECT_FALSE(Visible(IDOK));
    ui->Finish(true);
}

TEST_F(CopyDialogGui, ErrorBoxSitsOnTheDialog)
{
    Ui().dialogOpenDelay = 1000;  // the error shows the dialog itself
    Create();
    ASSERT_EQ(Dialog(), nullptr);
    RECT dialogRect{};
    // Shared with the driver thread while it runs. The plain rectangle and caption are written
    // there too, but read here after the join.
    std::atomic<bool> found{false};
    std::atomic<HWND> owner{nullptr};
    RECT boxRect{};
    wchar_t caption[64] = {};
    std::thread driver([&] {
        // Looks for the box for up to 250 * 20 ms, five seconds. This needs a thread of its own
        // because ShowError blocks the caller until the box is closed.
        for (int i = 0; i < 250; ++i) {
            HWND box = ::FindWindowW(L"QXMSGBOX", nullptr);
            if (box && ::IsWindowVisible(box)) {
                found = true;
                owner = ::GetWindow(box, GW_OWNER);
                ::GetWindowRect(box, &boxRect);
                ::GetWindowTextW(box, caption, 64);
                ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
                return;
            }
            ::Sleep(20);
        }
    });
    ui->ShowError(ERROR_ACCESS_DENIED, L"C:\\To\\report.txt");
    driver.join();
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ::GetWindowRect(dialog, &dialogRect);
    ASSERT_TRUE(found.load());
    EXPECT_TRUE(::IsWindowVisible(dialog));
    EXPECT_EQ(owner.load(), dialog);
    // The box stands 120 pixels right of and below the corner of the dialog, measured on the outer
    // rectangles.
    EXPECT_EQ(boxRect.left, dialogRect.left + 120);
    EXPECT_EQ(boxRect.top, dialogRect.top + 120);
    EXPECT_STREQ(caption, L"ZRX - Copy");
    ui->Finish(true);
}

// The copy report, run modally by the main window's handler as the posted message would run it.
class CopyReportGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the settings at files in the temporary folder, so what the report saves can be
        // read back there without touching real settings.
        ReadSettings(dir / L"ZRX.ini", dir / L"App1.ini", 6);
        main.reset(::CreateWindowExW(0, L"STATIC", L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500, 300, 200,
                                     nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(LoadImageSet(test::DistDir(), L"Default"));
    }
    void TearDown() override
    {
        // The report has to clear its global handle when it closes; one left behind would make the
        // next test refill a dead window.
        EXPECT_EQ(OpenCopyReport(), nullptr);
        FreeImageSet();
    }
    static HWND Report() { return OpenCopyReport(); }
    static std::wstring ReportText(int id) { return Text(::GetDlgItem(Report(), id)); }
    int SavedSetting() const
    {
        // The default of -1 tells a missing entry from a stored 0.
        return static_cast<int>(::GetPrivateProfileIntW(L"SYSTEM", L"reportaftercopy", -1, (dir / L"ZRX.ini").c_str()));
    }
    void Show(const CopyReportRecord& record, std::vector<std::function<void()>> steps)
    {
        StepScript script(std::move(steps), [] { return OpenCopyReport() && ::IsWindowVisible(OpenCopyReport()); });
        // Returns when the report is closed, so one of the steps has to close it.
        OnCopyReportMessage(main.get(), 1, reinterpret_cast<LPARAM>(&record));
        // Shows that every step was started and that the report did not close before the script
        // was through.
        EXPECT_TRUE(script.Done());
    }

    test::TempDir dir{L"copyreport"};
    UniqueWindow main;
};

void PressEscape()
{
    // Posted, so that the key passes through the report's own message loop, which makes a cancel
    // command of it.
    HWND focus = ::GetFocus();
    ::PostMessageW(focus ? focus : OpenCopyReport(), WM_KEYDOWN, VK_ESCAPE, 1);
}

TEST_F(CopyReportGui, FillsFromTheRecordAndASecondReportRefillsIt)
{
    Settings().reportaftercopy = 1;
    // In order: folders, files, folders created, new files, files overwritten, as the checks below
    // show.
    CopyReportRecord first{3, 10, 2, 7, 1};
    CopyReportRecord second{0, 4, 0, 3, 1};
    bool saved = false;
    Show(first, {
        [&] {
            EXPECT_EQ(Text(Report()), L"ZRX - Copy Report");
            EXPECT_EQ(ReportText(kReportCounting), L"Folder Count : 3    File Count : 10    ");
            EXPECT_EQ(ReportText(kReportCreatedFolders), L"2");
            EXPECT_EQ(ReportText(kReportNewFiles), L"7");
            EXPECT_EQ(ReportText(kReportOverwritten), L"1");
            EXPECT_EQ(::IsDlgButtonChecked(Report(), kReportAlways), BST_CHECKED);
            LOGFONTW lf{};
            auto font = reinterpret_cast<HFONT>(::SendDlgItemMessageW(Report(), kReportCounting, WM_GETFONT, 0, 0));
            ::GetObjectW(font, sizeof lf, &lf);
            EXPECT_GE(lf.lfWeight, FW_BOLD);
            EXPECT_TRUE(::SendDlgItemMessageW(Report(), kReportIcon, STM_GETICON, 0, 0));
            // A later job's report while this one is open: handed on, not a second dialog.
            HWND open = Report();
            // Called from inside the first report's loop. It returns at once, having refilled the
            // open window with the second record.
            OnCopyReportMessage(main.get(), 1, reinterpret_cast<LPARAM>(&second));
            EXPECT_EQ(Report(), open);
        },
        [&] {
            // A folder count of 0 is left out of the line altogether, while the created folders
            // below still show 0.
            EXPECT_EQ(ReportText(kReportCounting), L"File Count : 4    ");
            EXPECT_EQ(ReportText(kReportCreatedFolders), L"0");
            EXPECT_EQ(ReportText(kReportNewFiles), L"3");
            ::RedrawWindow(Report(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        },
        [&] { saved = test::SaveScreenshot(L"copy-report"); },
        PressEscape,
    });
    if (!saved)
        GTEST_SKIP() << "no screenshot tool on this host";
}

TEST_F(CopyReportGui, OkKeepsTheAlwaysBoxAndEscapeChangesNothing)
{
    // Held is the setting in memory, written the one in the file. OK writes even if the box was
    // left alone; Escape drops a changed tick and writes nothing.
    const struct {
        const char* name;
        int setting;
        bool toggle;
        bool ok;
        int held;
        int written;  // -1: not written
    } cases[] = {
        {"ticked and OK", 0, true, true, 1, 1},
        {"unticked and OK", 1, true, true, 0, 0},
        {"left as it was and OK", 1, false, true, 1, 1},
        {"ticked and Escape", 0, true, false, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW((dir / L"ZRX.ini").c_str());
        // Set after the ini file has been deleted, so a value found there later can come from this
        // case alone.
        Settings().reportaftercopy = c.setting;
        CopyReportRecord record{1, 1, 1, 1, 0};
        Show(record, {
            [&] {
                if (c.toggle)
                    ::SendDlgItemMessageW(Report(), kReportAlways, BM_CLICK, 0, 0);
            },
            [&] {
                if (c.ok)
                    ::SendDlgItemMessageW(Report(), IDOK, BM_CLICK, 0, 0);
                else
                    PressEscape();
            },
        });
        EXPECT_EQ(Settings().reportaftercopy, c.held);
        EXPECT_EQ(SavedSetting(), c.written);
    }
}

TEST_F(CopyReportGui, OtherMessagesOpenNothing)
{
    CopyReportRecord record{1, 1, 1, 1, 0};
    bool opened = false;
    // Guards against a hang: if a report did open, its modal loop would wait for a user. The step
    // closes it and leaves a trace, so the test fails instead.
    StepScript guard({[&] {
                         opened = true;
                         ::EndDialog(OpenCopyReport(), IDCANCEL);
                     }},
                     [] { return OpenCopyReport() != nullptr; });
    OnCopyReportMessage(main.get(), 0, reinterpret_cast<LPARAM>(&record));
    // The right first parameter but no record: this must be ignored as well.
    OnCopyReportMessage(main.get(), 1, 0);
    // Gives the 40 ms timer time for a tick or two, so that a report opened late would also be
    // caught.
    test::PumpFor(100);
    EXPECT_FALSE(opened);
}

} // namespace
