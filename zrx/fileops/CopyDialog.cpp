/*
 * Shows a running copy or move and lets the user steer it, through a window that comes late or
 * never. Create only records and starts the clock; progress calls and pumps make the window once
 * the open delay has passed, a conflict or an error makes it at once. Answers travel through the
 * job object: the window procedure writes promptResult or aborts the job, and the nested message
 * loop in Prompt ends on either. The progress band outside the dialog moves along with or without
 * a window. Finish closes the window and resets the band.
 */
#include "zrx/fileops/CopyDialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "common/Dialog.h"
#include "common/Language.h"
#include "common/MessageBox.h"
#include "common/Progress.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"
#include "zrx/browse/EntryTexts.h"
#include "zrx/browse/Gauge.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/core/App.h"
#include "zrx/core/MessageRouting.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StatusText.h"
#include "zrx/fileops/CopyDialogIds.h"
#include "zrx/options/Fonts.h"

namespace zrx {

// DrawLamps draws all three slots, so each state gives an index for every slot. Copying and
// Overwriting share the left slot and differ by image, 1 against 5.
LampSlots LampImages(Lamp lamp)
{
    switch (lamp) {
    case Lamp::Copying:
        return {{1, 0, 0}};
    case Lamp::Skipped:
        return {{0, 2, 0}};
    case Lamp::Conflict:
        return {{0, 0, 3}};
    case Lamp::Overwriting:
        return {{5, 0, 0}};
    case Lamp::None:
        break;
    }
    return {{0, 0, 0}};
}

namespace {

constexpr COLORREF kPanelColour = RGB(255, 255, 255);
constexpr COLORREF kSourceColour = RGB(0, 120, 0);
constexpr COLORREF kTargetColour = RGB(120, 0, 0);
constexpr COLORREF kSameNameColour = RGB(255, 0, 0);
constexpr int kLampSize = 16;
// Left edge to left edge: a lamp of 16 pixels and a gap of 2.
constexpr int kLampPitch = 18;
constexpr DWORD kFinishPauseMs = 500;

// The target's fields that Unfold hides when only a rename is possible; the target's label is not
// among them and stays.
const int kTargetDetails[] = {kCopyTargetIcon, kCopyTargetDate, kCopyTargetMark, kCopyTargetSize,
                              kCopyTargetAttributes};

// Blocks until a message arrives or `ms` passes; input already seen but not removed counts.
void WaitForMessage(DWORD ms)
{
    ::MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// An empty date gives an empty text, so the separating blanks never stand alone in the row.
std::wstring DateText(uint64_t lastWrite)
{
    TimeRecord time = MakeTimeRecord(lastWrite);
    if (!time.date[0])
        return {};
    return std::wstring(time.date) + L"  " + time.time;
}

std::wstring SizeText(const FindRecord& record)
{
    if (record.attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {};
    return ThousandsText(record.size) + L" Byte";
}

// SHGFI_USEFILEATTRIBUTES makes the shell go by the name's extension and the given attributes
// without touching the disk, so a bare name without its folder is enough. The caller owns the icon
// that comes back, hence the UniqueIcon; on failure it is empty.
UniqueIcon ShellIcon(const std::wstring& name, DWORD attributes)
{
    SHFILEINFOW info{};
    DWORD kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!::SHGetFileInfoW(name.c_str(), kind, &info, sizeof info, SHGFI_ICON | SHGFI_LARGEICON | SHGFI_USEFILEATTRIBUTES))
        return UniqueIcon();
    return UniqueIcon(info.hIcon);
}

// Any value but overwrite and rename selects New Time, the same fallback that Prompt applies to
// m_choice.
int ChoiceButton(uint32_t choice)
{
    switch (choice) {
    case kChoiceOverWrite:
        return kCopyOverWrite;
    case kChoiceRename:
        return kCopyRename;
    default:
        return kCopyNewTime;
    }
}

// Every method must work without a window: m_dialog is null before the open delay has passed and
// again after the main window has taken the dialog down. What is reported meanwhile is kept in
// members, from which MakeWindow fills the controls.
class CopyDialog : public CopyJobUi {
public:
    explicit CopyDialog(CopyJob& job) : m_job(job), m_white(::CreateSolidBrush(kPanelColour)) {}
    // The window holds a raw pointer to this object in DWLP_USER, so it must not outlive it.
    ~CopyDialog() override { Destroy(); }

    bool Create(uint32_t mode, const std::wstring& countingText) override;
    void ShowItem(const std::wstring& name, float percent) override;
    void ShowPercent(float percent) override;
    void ShowFolders(const std::wstring& source, const std::wstring& destination) override;
    void SetLamp(Lamp lamp) override;
    void Pump() override;
    int Prompt(ConflictQuestion& question) override;
    void Fold() override;
    void ShowError(DWORD error, const std::wstring& path) override;
    bool ReportTicked() override;
    void Finish(bool aborted) override;

private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND Item(int id) const { return ::GetDlgItem(m_dialog, id); }
    void SetText(int id, const std::wstring& text) { ::SetDlgItemTextW(m_dialog, id, text.c_str()); }
    bool MakeWindow();
    bool WindowWhenDue();
    void MeasureFold();
    void Unfold();
    void ShowNow();
    void SetPercent(float percent);
    void FillRows(const ConflictQuestion& question);
    void DrawLamps(const DRAWITEMSTRUCT& item) const;
    bool InPanel(HWND control) const;
    INT_PTR ControlColour(HDC dc, HWND control);
    void Forget();
    void Destroy();

    // Held by reference: the job must outlive this object.
    CopyJob& m_job;
    // Set in WM_INITDIALOG and cleared in WM_NCDESTROY, so it is null whenever no window exists,
    // whoever destroyed it.
    HWND m_dialog = nullptr;
    // A job's dialog costs more than a short copy: until the open delay has passed (or a prompt
    // or an error needs it) the job only records what the window will show.
    bool m_running = false;      // between Create and Finish
    bool m_windowMade = false;   // once per job: a window the owner took down is not made again
    std::wstring m_countingText;
    ULONGLONG m_start = 0;
    std::wstring m_itemName;
    float m_percent = 0;
    std::wstring m_caption;
    std::wstring m_sameNameText;  // 10709 as the template (and the language section) has it
    int m_fullHeight = 0;
    int m_foldedHeight = 0;
    int m_panelTop = 1 << 30;  // client y of the separator, once measured
    // The children at or below the separator's top, the separator included; Fold hides them and
    // ControlColour paints them on white.
    std::vector<HWND> m_panel;
    // True at first because the template is laid out at full height.
    bool m_unfolded = true;
    bool m_renameOnly = false;
    // True only while Prompt waits; outside that time the answer buttons and the radio buttons
    // change nothing.
    bool m_prompting = false;
    uint32_t m_choice = kChoiceNewTime;
    Lamp m_lamp = Lamp::None;
    // Tells folders not yet reported from folders whose text is empty.
    bool m_haveFolders = false;
    std::wstring m_source, m_destination;
    // Last known state of the report box; it outlives the window, so the job can still ask after
    // the dialog has gone.
    bool m_reportTicked = false;
    UniqueBrush m_white;
    // Filled only when the program has no large font of its own; two controls use it, so it is
    // freed after the window.
    UniqueFont m_ownLargeFont;
    // The static controls do not own the icons they show, so they are kept alive here.
    UniqueIcon m_sourceIcon, m_targetIcon;
};

bool CopyDialog::Create(uint32_t mode, const std::wstring& countingText)
{
    // Takes down a window left from an earlier job. It also clears m_running, so it has to come
    // before the new state is set.
    Destroy();
    // A missing template refuses the job now rather than when the window would first be needed.
    if (!::FindResourceW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kCopyDialogTemplate), RT_DIALOG))
        return false;
    m_running = true;
    m_windowMade = false;
    m_countingText = countingText;
    m_start = ::GetTickCount64();
    m_itemName.clear();
    m_percent = 0;
    m_lamp = Lamp::None;
    m_haveFolders = false;
    m_source.clear();
    m_destination.clear();
    m_reportTicked = Settings().reportaftercopy != 0;
    // The band shows the job from its start, with or without the dialog.
    GaugeSetLabel((mode & kJobOperationMask) == kJobMove ? L"@PMove" : L"@PCopy", 100);
    // With no delay the window is made here, and only then can Create itself report that making it
    // failed.
    if (Ui().dialogOpenDelay < 1)
        return WindowWhenDue();
    return true;
}

// The window, made and shown once the open delay has passed since Create; false while it is not due.
bool CopyDialog::WindowWhenDue()
{
    if (m_dialog)
        return true;
    if (!m_running || m_windowMade)
        return false;
    // With a delay of 500 and a start at tick 1000, calls up to tick 1499 return false and the
    // first one from 1500 on makes the window.
    int delay = Ui().dialogOpenDelay;
    if (delay >= 1 && ::GetTickCount64() - m_start < static_cast<ULONGLONG>(delay))
        return false;
    if (!MakeWindow())
        return false;
    ShowNow();
    return true;
}

// Makes the hidden dialog and gives it what the job has recorded so far. A job whose dialog cannot
// be made is stopped: it could not be aborted or asked anything.
bool CopyDialog::MakeWindow()
{
    if (m_dialog)
        return true;
    if (!m_running || m_windowMade)
        return false;
    // Set before the attempt, so a failed creation is not tried again by the next progress call.
    m_windowMade = true;
    // The pointer comes back as lParam of WM_INITDIALOG, where Procedure stores it and sets
    // m_dialog.
    m_dialog = CreateModelessDialog(App().mainWindow, ::GetModuleHandleW(nullptr), kCopyDialogTemplate, Procedure,
                                    reinterpret_cast<LPARAM>(this));
    if (!m_dialog) {
        m_job.Abort();
        return false;
    }

    wchar_t caption[256] = {};
    ::GetWindowTextW(m_dialog, caption, static_cast<int>(std::size(caption)));
    // Kept because ShowError uses it as the title of its message box.
    m_caption = caption;
    std::unique_ptr<LangTable> section = ReadLangSection(L"DIALOG_MOVECOPY");
    TranslateDialog(section.get(), m_dialog, &m_caption);
    wchar_t sameName[256] = {};
    ::GetDlgItemTextW(m_dialog, kCopySameName, sameName, static_cast<int>(std::size(sameName)));
    // Read after the translation, and kept because Prompt overwrites the control with a folder or
    // file wording and needs these words as its fallback.
    m_sameNameText = sameName;

    // The control is attached before SetPercent sends it kProgressSetPercent.
    AttachProgress(Item(kCopyProgress));
    if (!m_itemName.empty())
        ::SetWindowTextW(Item(kCopyProgress), m_itemName.c_str());
    // Brings the new gauge to the percentage recorded while there was no window.
    SetPercent(m_percent);
    SetText(kCopyCounting, m_countingText);
    if (m_haveFolders) {
        SetText(kCopySourceFolder, L" " + m_source);
        SetText(kCopyDestinationFolder, L" " + m_destination);
    }
    // Measures the template's full layout, so it has to run before the Fold below shrinks the
    // window.
    MeasureFold();

    HFONT large = AppFonts().LargeDialogFont();
    if (!large) {
        // No program fonts (a tool or a test): a quarter larger than the dialog's own.
        LOGFONTW lf{};
        auto font = reinterpret_cast<HFONT>(::SendMessageW(m_dialog, WM_GETFONT, 0, 0));
        // A dialog without a font of its own answers WM_GETFONT with null; then no large font is
        // made and the two controls keep theirs.
        if (font && ::GetObjectW(font, sizeof lf, &lf)) {
            lf.lfHeight = LargeDialogHeight(lf.lfHeight);
            m_ownLargeFont.reset(::CreateFontIndirectW(&lf));
        }
        large = m_ownLargeFont.get();
    }
    if (large) {
        ::SendMessageW(Item(kCopySameName), WM_SETFONT, reinterpret_cast<WPARAM>(large), FALSE);
        ::SendMessageW(Item(kCopyName), WM_SETFONT, reinterpret_cast<WPARAM>(large), FALSE);
    }
    ::CheckDlgButton(m_dialog, kCopyReportBox, m_reportTicked ? BST_CHECKED : BST_UNCHECKED);
    if (HBITMAP arrow = AppImageSet().Bitmap(kBitmapCopyArrow))
        ::SendMessageW(Item(kCopyArrow), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(arrow));
    // Folded while still hidden, so the conflict panel does not flash up when the window is first
    // shown.
    Fold();

    // Registers the dialog as the busy window and as the current modeless dialog; Forget takes
    // both back.
    App().busyWindow = m_dialog;
    SetCurrentModelessDialog(m_dialog);
    return true;
}

// Works out the two window heights Fold and Unfold switch between. With a window 400 high, a
// client area of 370 and the separator at 200, the folded height is 400 - (370 - 200) = 230: the
// frame's 30 and the 200 above the separator.
void CopyDialog::MeasureFold()
{
    RECT window{};
    ::GetWindowRect(m_dialog, &window);
    RECT client{};
    ::GetClientRect(m_dialog, &client);
    RECT separator{};
    ::GetWindowRect(Item(kCopySeparator), &separator);
    ::MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&separator), 2);
    m_panelTop = separator.top;
    m_fullHeight = window.bottom - window.top;
    m_foldedHeight = m_fullHeight - (client.bottom - m_panelTop);
    m_panel.clear();
    for (HWND child = ::GetWindow(m_dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&rect), 2);
        // Not "greater" alone: the separator itself belongs to the panel and is hidden with it.
        if (rect.top >= m_panelTop)
            m_panel.push_back(child);
    }
    m_unfolded = true;
}

bool CopyDialog::InPanel(HWND control) const
{
    return std::find(m_panel.begin(), m_panel.end(), control) != m_panel.end();
}

// Does nothing without a window or when already folded, so the engine can call it for every item
// it has decided.
void CopyDialog::Fold()
{
    if (!m_dialog || !m_unfolded)
        return;
    // Hidden, not only cut off: Tab and the mnemonics must not reach the panel's buttons.
    for (HWND control : m_panel)
        ::ShowWindow(control, SW_HIDE);
    RECT window{};
    ::GetWindowRect(m_dialog, &window);
    ::SetWindowPos(m_dialog, nullptr, 0, 0, window.right - window.left, m_foldedHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_unfolded = false;
}

// Sets the visibility on every call, even when already unfolded, because m_renameOnly can differ
// from the last question. Prompt must have set it before.
void CopyDialog::Unfold()
{
    for (HWND control : m_panel) {
        int id = ::GetDlgCtrlID(control);
        bool detail = std::find(std::begin(kTargetDetails), std::end(kTargetDetails), id) != std::end(kTargetDetails);
        // The rename label appears only in a rename-only question and the target's details only in
        // the others. With m_renameOnly set, kCopyTargetDate is hidden and kCopyRenameLabel shown.
        bool visible = id == kCopyRenameLabel ? m_renameOnly : !(detail && m_renameOnly);
        ::ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
    }
    if (!m_unfolded) {
        RECT window{};
        ::GetWindowRect(m_dialog, &window);
        ::SetWindowPos(m_dialog, nullptr, 0, 0, window.right - window.left, m_fullHeight,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_unfolded = true;
    }
    ::InvalidateRect(m_dialog, nullptr, TRUE);
}

void CopyDialog::ShowNow()
{
    if (!::IsWindowVisible(m_dialog))
        ::ShowWindow(m_dialog, SW_SHOW);
}

// The band always; the dialog's gauge once there is one (it starts from the last percentage).
void CopyDialog::SetPercent(float percent)
{
    percent = std::clamp(percent, 0.0f, 100.0f);
    m_percent = percent;
    if (m_dialog)
        ::SendMessageW(Item(kCopyProgress), kProgressSetPercent, PercentParam(percent), 0);
    // The band was labelled with a range of 100 and takes whole percents, cut off: 99.9 shows as
    // 99.
    GaugeStep(static_cast<int>(percent));
}

void CopyDialog::ShowItem(const std::wstring& name, float percent)
{
    // Recorded before the window is looked for, since a window made in this very call takes its
    // text from here.
    m_itemName = name;
    if (WindowWhenDue())
        ::SetWindowTextW(Item(kCopyProgress), name.c_str());
    SetPercent(percent);
}

void CopyDialog::ShowPercent(float percent)
{
    // The result does not matter here: SetPercent looks at m_dialog itself.
    WindowWhenDue();
    SetPercent(percent);
}

void CopyDialog::ShowFolders(const std::wstring& source, const std::wstring& destination)
{
    // Compared before the members are overwritten. The engine reports the folders for every item,
    // and unchanged text is not set again.
    const bool sourceChanged = !m_haveFolders || source != m_source;
    const bool destinationChanged = !m_haveFolders || destination != m_destination;
    m_source = source;
    m_destination = destination;
    m_haveFolders = true;
    // Nothing is lost without a window: MakeWindow sets both lines from the members.
    if (!m_dialog)
        return;
    if (sourceChanged)
        SetText(kCopySourceFolder, L" " + source);
    if (destinationChanged)
        SetText(kCopyDestinationFolder, L" " + destination);
}

void CopyDialog::SetLamp(Lamp lamp)
{
    if (lamp == m_lamp)
        return;
    // Stored even without a window; the first painting then shows the current state. The repaint
    // skips erasing because DrawLamps fills its background itself.
    m_lamp = lamp;
    if (m_dialog)
        ::InvalidateRect(Item(kCopyLamps), nullptr, FALSE);
}

void CopyDialog::DrawLamps(const DRAWITEMSTRUCT& item) const
{
    const RECT& rect = item.rcItem;
    ::FillRect(item.hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    HIMAGELIST led = AppImageLists().led.get();
    if (!led)
        return;
    LampSlots slots = LampImages(m_lamp);
    // Three lamps take 16 + 2 * 18 = 52 pixels. In a control 100 wide they start at 24, 42 and 60.
    int width = kLampSize + 2 * kLampPitch;
    int x = rect.left + (rect.right - rect.left - width) / 2;
    int y = rect.top + (rect.bottom - rect.top - kLampSize) / 2;
    for (int slot = 0; slot < 3; ++slot)
        ::ImageList_Draw(led, slots.image[slot], item.hDC, x + slot * kLampPitch, y, ILD_NORMAL);
}

// Also the place where a single long file gets its window, as no new item is shown while it runs.
// A pump that returns false ends the job.
void CopyDialog::Pump()
{
    WindowWhenDue();
    if (!PumpRoutedMessages(m_dialog))
        m_job.Abort();
}

void CopyDialog::FillRows(const ConflictQuestion& question)
{
    const FindRecord& source = question.source;
    const FindRecord& target = question.target;

    m_sourceIcon = ShellIcon(question.name, source.attributes);
    m_targetIcon = ShellIcon(question.name, target.attributes);
    ::SendMessageW(Item(kCopySourceIcon), STM_SETICON, reinterpret_cast<WPARAM>(m_sourceIcon.get()), 0);
    ::SendMessageW(Item(kCopyTargetIcon), STM_SETICON, reinterpret_cast<WPARAM>(m_targetIcon.get()), 0);

    SetText(kCopySourceDate, DateText(source.lastWrite));
    SetText(kCopyTargetDate, DateText(target.lastWrite));
    SetText(kCopySourceSize, SizeText(source));
    SetText(kCopyTargetSize, SizeText(target));
    SetText(kCopySourceAttributes, MakeAttributeLetters(source.attributes).data());
    SetText(kCopyTargetAttributes, MakeAttributeLetters(target.attributes).data());

    // Whole seconds: copies onto file systems with coarser times are not "newer" by a fraction.
    uint64_t sourceSeconds = source.lastWrite / 10000000;
    uint64_t targetSeconds = target.lastWrite / 10000000;
    HBITMAP newer = AppImageSet().Bitmap(kBitmapTimeNew);
    HBITMAP older = AppImageSet().Bitmap(kBitmapTimeOld);
    // Equal seconds give both sides the older mark: times of 15000000 and 19000000 units both come
    // to 1 second.
    HBITMAP sourceMark = sourceSeconds > targetSeconds ? newer : older;
    HBITMAP targetMark = targetSeconds > sourceSeconds ? newer : older;
    ::SendMessageW(Item(kCopySourceMark), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(sourceMark));
    ::SendMessageW(Item(kCopyTargetMark), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(targetMark));
}

// Asks one question and blocks in its own message loop until Handle stores an answer. The caller
// must have set promptResult to kPromptWaiting, otherwise the loop ends at once. The chosen radio
// button goes back in question.choice.
int CopyDialog::Prompt(ConflictQuestion& question)
{
    if (!MakeWindow()) {
        m_job.Abort();
        return m_job.promptResult;
    }
    ::RedrawWindow(Item(kCopyProgress), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Works off input from before the question; m_prompting is still false, so an early click on
    // an answer button is not taken for an answer.
    Pump();

    SetText(kCopyName, question.folder ? question.name + L"\\" : question.name);
    // A language file that lacks the key keeps the template's words rather than an empty heading.
    if (!LanguageFile().empty())
        SetText(kCopySameName, LangText(L"DIALOG_MOVECOPY", question.folder ? L"error_samefolder" : L"error_samefile",
                                         m_sameNameText.c_str()));
    FillRows(question);

    m_renameOnly = question.renameOnly;
    // A rename-only question ignores the earlier choice; unknown choice values fall back to New
    // Time.
    m_choice = m_renameOnly ? kChoiceRename : question.choice;
    if (m_choice != kChoiceOverWrite && m_choice != kChoiceRename)
        m_choice = kChoiceNewTime;
    ::CheckRadioButton(m_dialog, kCopyNewTime, kCopyRename, ChoiceButton(m_choice));
    // "All the same" is off too in a rename-only question, so such an answer covers this one item
    // only.
    for (int id : {kCopyNewTime, kCopyOverWrite, kCopyAllSame})
        ::EnableWindow(Item(id), !m_renameOnly);
    // Cleared in other questions so that no name from an earlier one is left in the control.
    SetText(kCopyRenameLabel, m_renameOnly ? question.generatedName : std::wstring());

    // Comes after the fields and m_renameOnly are set, so the panel opens with its new contents.
    Unfold();
    ShowNow();
    ::SetFocus(Item(IDOK));

    m_prompting = true;
    while (m_job.promptResult == kPromptWaiting) {
        // A pump that returns false, a cancelled job or a vanished window all mean that no answer
        // can come any more.
        if (!PumpRoutedMessages(m_dialog) || m_job.cancel.load() || !::IsWindow(m_dialog)) {
            m_job.Abort();
            break;
        }
        // The pump may just have delivered the answer; waiting now would hold the job until some
        // unrelated message arrives.
        if (m_job.promptResult != kPromptWaiting)
            break;
        WaitForMessage(INFINITE);
    }
    m_prompting = false;
    question.choice = m_choice;
    return m_job.promptResult;
}

// Makes the window whatever the open delay says, because the message box needs it as its owner.
void CopyDialog::ShowError(DWORD error, const std::wstring& path)
{
    if (!MakeWindow())
        return;
    ShowNow();
    Pump();
    // With the path: a move that copied but could not delete its source names the file left.
    ShowSystemErrorBox(m_dialog, 120, 120, m_caption.c_str(), path.empty() ? nullptr : path.c_str(), error);
}

// Reads the box while there is one and otherwise gives the last state seen.
bool CopyDialog::ReportTicked()
{
    if (m_dialog)
        m_reportTicked = ::IsDlgButtonChecked(m_dialog, kCopyReportBox) == BST_CHECKED;
    return m_reportTicked;
}

void CopyDialog::Finish(bool aborted)
{
    if (!m_running && !m_dialog)
        return;
    // From here on WindowWhenDue makes no window, even if the delay runs out during the pause.
    m_running = false;
    SetLamp(Lamp::None);
    SetPercent(100);
    if (!m_dialog) {
        // Never shown: no pause for a look nobody can take.
        GaugeStep(kGaugeReset);
        return;
    }
    if (!aborted && ::IsWindowVisible(m_dialog)) {
        // A short look at the full gauge, with the program kept alive meanwhile.
        ULONGLONG end = ::GetTickCount64() + kFinishPauseMs;
        // m_dialog is tested each round because a message handled here can destroy the window. The
        // wait uses the same `now` that was found below `end`, so the difference is 1 to 500 and
        // cannot wrap.
        for (ULONGLONG now = ::GetTickCount64(); now < end && m_dialog; now = ::GetTickCount64()) {
            if (!PumpRoutedMessages(m_dialog))
                break;
            WaitForMessage(static_cast<DWORD>(end - now));
        }
    }
    ReportTicked();
    Destroy();
    GaugeStep(kGaugeReset);
}

// Clears a registration only where it still names this dialog, so another window's entry is left
// alone. A second call, as when Destroy triggers WM_DESTROY, changes nothing.
void CopyDialog::Forget()
{
    if (App().busyWindow.load() == m_dialog)
        App().busyWindow = nullptr;
    if (CurrentModelessDialog() == m_dialog)
        SetCurrentModelessDialog(nullptr);
}

void CopyDialog::Destroy()
{
    m_running = false;
    if (!m_dialog)
        return;
    ReportTicked();
    // WM_NCDESTROY clears m_dialog while DestroyWindow is still running, so the handle is kept
    // apart.
    HWND dialog = m_dialog;
    Forget();
    ::DestroyWindow(dialog);
    m_dialog = nullptr;
    // Icons and font go only after the window whose controls used them.
    m_sourceIcon.reset();
    m_targetIcon.reset();
    m_ownLargeFont.reset();
    m_lamp = Lamp::None;
}

// Gives the panel's controls a white ground and their row's text colour; FALSE leaves those above
// the separator to the default. The comparisons rely on each row's ids being consecutive, 10740 to
// 10745 for the source and 10750 to 10756 for the target with its rename label.
INT_PTR CopyDialog::ControlColour(HDC dc, HWND control)
{
    if (!InPanel(control))
        return FALSE;
    int id = ::GetDlgCtrlID(control);
    ::SetBkColor(dc, kPanelColour);
    if (id >= kCopySourceLabel && id <= kCopySourceAttributes)
        ::SetTextColor(dc, kSourceColour);
    else if (id >= kCopyTargetLabel && id <= kCopyRenameLabel)
        ::SetTextColor(dc, kTargetColour);
    else if (id == kCopySameName)
        ::SetTextColor(dc, kSameNameColour);
    // The title draws text only; with the hollow brush, what lies beneath it stays visible.
    if (id == kCopyNameTitle) {
        ::SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(::GetStockObject(NULL_BRUSH));
    }
    return reinterpret_cast<INT_PTR>(m_white.get());
}

INT_PTR CopyDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        NoteModelessActivation(m_dialog, wParam);
        return FALSE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        switch (id) {
        case IDCANCEL:
            // Only stops the job; the window stays until the engine has wound up and calls Finish.
            m_job.Abort();
            return TRUE;
        // The control's id itself becomes the answer, and the engine compares it with its kPrompt
        // values.
        case IDOK:
        case kCopySkip:
        case kCopyAllSame:
            // Enter or a mnemonic while no question is open answers nothing.
            if (m_prompting && ::IsWindowEnabled(Item(id)))
                m_job.promptResult = id;
            return TRUE;
        case kCopyNewTime:
        case kCopyOverWrite:
        case kCopyRename:
            // A radio button does not answer the question; Prompt hands m_choice over once a
            // button has.
            if (m_prompting && HIWORD(wParam) == BN_CLICKED)
                m_choice = id == kCopyNewTime ? kChoiceNewTime : id == kCopyOverWrite ? kChoiceOverWrite : kChoiceRename;
            return TRUE;
        }
        return FALSE;
    }
    case WM_CLOSE:
        m_job.Abort();
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID != static_cast<UINT>(kCopyLamps))
            return FALSE;
        DrawLamps(*item);
        return TRUE;
    }
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        RECT client{};
        ::GetClientRect(m_dialog, &client);
        RECT top = client;
        // Until MeasureFold has run m_panelTop is huge, so the whole client area gets the button
        // colour.
        top.bottom = std::min<LONG>(client.bottom, m_panelTop);
        ::FillRect(dc, &top, ::GetSysColorBrush(COLOR_BTNFACE));
        if (client.bottom > m_panelTop) {
            RECT panel = client;
            panel.top = m_panelTop;
            ::FillRect(dc, &panel, m_white.get());
        }
        ::SetWindowLongPtrW(m_dialog, DWLP_MSGRESULT, 1);
        // TRUE only says that the message was handled; the result for the system is the 1 stored
        // in DWLP_MSGRESULT.
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        // For the colour messages a dialog procedure returns the brush directly, not through
        // DWLP_MSGRESULT.
        return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    // Arrives while the child controls still exist, so the report box can be read one last time.
    case WM_DESTROY:
        // Also when the owner takes the dialog down with it.
        ReportTicked();
        Forget();
        return FALSE;
    case WM_NCDESTROY:
        m_dialog = nullptr;
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK CopyDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // Set here and not only from the creation call's result, because Handle needs m_dialog for
        // messages that come before that call returns.
        reinterpret_cast<CopyDialog*>(lParam)->m_dialog = dialog;
        return FALSE;  // no focus: the dialog starts hidden
    }
    auto* self = reinterpret_cast<CopyDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages ahead of WM_INITDIALOG find no object yet, and those after WM_NCDESTROY no longer
    // match.
    if (!self || self->m_dialog != dialog)
        return FALSE;
    return self->Handle(message, wParam, lParam);
}

} // namespace

std::unique_ptr<CopyJobUi> MakeCopyDialog(CopyJob& job) { return std::make_unique<CopyDialog>(job); }

} // namespace zrx
