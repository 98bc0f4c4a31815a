/*
 * Shows a modal message box built from a plain window and its own message loop, and offers
 * variants for language-file texts and system errors. All variants end in ShowMessageBox(record),
 * which fills a BoxState, measures the text, creates the window and its buttons, and runs RunLoop
 * until the window is destroyed. BoxProc and RunLoop share that BoxState: whoever accepts an
 * answer stores it in the record and calls Finish. The owner's top-level window is disabled
 * meanwhile and enabled again before the box disappears.
 */
#include "common/MessageBox.h"

#include <memory>

#include "common/Format.h"
#include "common/Language.h"
#include "common/UiContext.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

constexpr wchar_t kClassName[] = L"QXMSGBOX";
constexpr UINT_PTR kTimeoutTimer = 1;
// The styles go both to AdjustWindowRectEx and to CreateWindowExW; if they differed, the client
// area would not have the computed size.
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kBoxExStyle = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
// Measure and Paint share these flags so that the measured size fits what is drawn. Without
// DT_WORDBREAK, lines break only at line breaks in the text, and DT_NOPREFIX shows an ampersand as
// it is.
constexpr UINT kTextFormat = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS;

struct AcceleratorTraits {
    using type = HACCEL;
    static type invalid() { return nullptr; }
    static void close(type h) { ::DestroyAcceleratorTable(h); }
};
// FormatMessageW allocates its buffer with LocalAlloc, so LocalFree has to release it.
struct LocalTraits {
    using type = HLOCAL;
    static type invalid() { return nullptr; }
    static void close(type h) { ::LocalFree(h); }
};

// The window keeps a bare pointer to this in GWLP_USERDATA, while ShowMessageBox owns it and must
// hold it until the loop has ended.
struct BoxState {
    MsgBoxRecord* record = nullptr;
    std::wstring caption;
    std::vector<MsgBoxButton> buttons;
    size_t defaultIndex = 0;
    // When 0, Escape gives no answer, and a box with buttons cannot be closed from its title bar.
    int escapeId = 0;
    HICON icon = nullptr;
    HFONT font = nullptr;
    MsgBoxMetrics metrics;
    HWND top = nullptr;          // the owner's top-level window
    bool topWasEnabled = false;
    // Set by WM_DESTROY, whatever destroyed the window; RunLoop checks it before waiting for
    // another message.
    bool done = false;
};

std::wstring WindowText(HWND window, int limit)
{
    if (!window)
        return {};
    // GetWindowTextW counts the terminating null in its size, hence one character more than the
    // limit. The string is then cut to what was really copied, or to nothing on failure.
    std::wstring text(static_cast<size_t>(limit) + 1, L'\0');
    int length = ::GetWindowTextW(window, text.data(), limit + 1);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

// The icons are shared ones from LoadIconW or belong to the main window's class, so they must not
// be destroyed here.
HICON IconFor(MsgBoxIcon icon)
{
    switch (icon) {
    case MsgBoxIcon::Stop: return ::LoadIconW(nullptr, IDI_HAND);
    case MsgBoxIcon::Question: return ::LoadIconW(nullptr, IDI_QUESTION);
    case MsgBoxIcon::Exclamation: return ::LoadIconW(nullptr, IDI_EXCLAMATION);
    case MsgBoxIcon::Information: return ::LoadIconW(nullptr, IDI_ASTERISK);
    case MsgBoxIcon::Application:
        if (Ui().mainWindow)
            if (auto icon = reinterpret_cast<HICON>(::GetClassLongPtrW(Ui().mainWindow, GCLP_HICON)))
                return icon;
        return ::LoadIconW(nullptr, IDI_APPLICATION);
    case MsgBoxIcon::None: break;
    }
    return nullptr;
}

bool IsButtonId(const BoxState& state, int id)
{
    for (const MsgBoxButton& b : state.buttons)
        if (b.id == id)
            return true;
    return false;
}

// The owner must be usable again before the box goes, or the system activates some other window.
void Finish(HWND box, BoxState& state)
{
    // DestroyWindow sends WM_DESTROY before it returns, so done is already set when Finish comes
    // back.
    if (state.top && state.topWasEnabled)
        ::EnableWindow(state.top, TRUE);
    ::DestroyWindow(box);
}

void Paint(HWND box, BoxState& state)
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(box, &ps);
    RECT client;
    ::GetClientRect(box, &client);
    const MsgBoxMetrics& m = state.metrics;
    RECT white = client;
    // The bottom four line heights are left for the buttons. With a line height of 16 and a client
    // height of 150, white ends at 86, and the text is clipped there too.
    white.bottom = client.bottom - 4 * m.lh;
    ::FillRect(dc, &white, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    int textLeft = 4 * m.cw;
    if (state.icon) {
        ::DrawIconEx(dc, 4 * m.cw, 2 * m.lh, state.icon, 32, 32, 0, nullptr, DI_NORMAL);
        // The icon starts at four letter widths, is 32 pixels wide and is followed by a gap of
        // two. With a letter width of 7, text starts at 74 instead of 28.
        textLeft = 6 * m.cw + 32;
    }
    SelectObjectScope font(dc, state.font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    RECT text{textLeft, 2 * m.lh, client.right - 4 * m.cw, white.bottom};
    ::DrawTextW(dc, state.record->text.c_str(), static_cast<int>(state.record->text.size()), &text, kTextFormat);
    ::EndPaint(box, &ps);
}

LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_NCCREATE has stored it. Some messages arrive even earlier, so every handler
    // tests it.
    auto* state = reinterpret_cast<BoxState*>(::GetWindowLongPtrW(box, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        state = static_cast<BoxState*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        // The message must still reach DefWindowProcW, whose result lets the creation continue.
        break;
    case WM_COMMAND:
        if (state) {
            int id = LOWORD(wParam);
            // Only our buttons and the Escape id end the box; the dialog manager's stray
            // IDOK/IDCANCEL must not answer a Yes/No box.
            if (IsButtonId(*state, id) || (state->escapeId && id == state->escapeId)) {
                state->record->result = id;
                Finish(box, *state);
            }
        }
        return 0;
    case WM_TIMER:
        if (state && wParam == kTimeoutTimer) {
            ::KillTimer(box, kTimeoutTimer);
            // The result is left alone, so a box that times out answers 0.
            Finish(box, *state);
            return 0;
        }
        break;
    case WM_CLOSE:
        // A box without buttons would otherwise have no way out.
        if (state && (state->escapeId || state->buttons.empty()))
            Finish(box, *state);
        return 0;
    case WM_PAINT:
        if (state) {
            Paint(box, *state);
            return 0;
        }
        break;
    case WM_DESTROY:
        if (state)
            state->done = true;
        break;
    }
    return ::DefWindowProcW(box, message, wParam, lParam);
}

bool RegisterBoxClass()
{
    return RegisterKitPanelClass(kClassName, BoxProc, CS_HREDRAW | CS_VREDRAW);
}

// Needs the font, caption, icon, buttons and record to be set already; the client size, button
// positions and painting are all derived from these metrics.
void Measure(BoxState& state)
{
    WindowDC dc(nullptr);
    SelectObjectScope font(dc.get(), state.font);
    static constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    SIZE letters{};
    ::GetTextExtentPoint32W(dc.get(), kAlphabet, 26, &letters);
    MsgBoxMetrics& m = state.metrics;
    // The average width of the capital letters, rounded down: 190 pixels for the 26 letters give
    // 7.
    m.cw = letters.cx / 26;
    m.lh = letters.cy;
    ::GetTextExtentPoint32W(dc.get(), state.caption.c_str(), static_cast<int>(state.caption.size()), &m.caption);
    RECT text{0, 0, 0, 0};
    const std::wstring& body = state.record->text;
    ::DrawTextW(dc.get(), body.c_str(), static_cast<int>(body.size()), &text, kTextFormat | DT_CALCRECT);
    m.text = {text.right - text.left, text.bottom - text.top};
    m.icon = state.icon != nullptr;
    m.buttons = static_cast<int>(state.buttons.size());
}

// Returns the default button.
HWND CreateButtons(HWND box, BoxState& state)
{
    // Stays null for a box without buttons, and the caller then sets no focus.
    HWND defaultButton = nullptr;
    RECT client;
    ::GetClientRect(box, &client);
    SIZE size{client.right, client.bottom};
    int count = static_cast<int>(state.buttons.size());
    for (int i = 0; i < count; ++i) {
        RECT r = MsgBoxButtonRect(state.metrics, size, i, count);
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                      (static_cast<size_t>(i) == state.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = ::CreateWindowExW(0, L"BUTTON", state.buttons[i].text.c_str(), style, r.left, r.top,
                                        r.right - r.left, r.bottom - r.top, box,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(state.buttons[i].id)),
                                        KitModule(), nullptr);
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        if (static_cast<size_t>(i) == state.defaultIndex)
            defaultButton = button;
    }
    return defaultButton;
}

Unique<AcceleratorTraits> MakeAccelerators(const BoxState& state)
{
    std::vector<ACCEL> table;
    for (const MsgBoxKey& k : MsgBoxKeys(state.buttons, state.escapeId))
        table.push_back({FVIRTKEY, k.key, static_cast<WORD>(k.id)});
    // An empty handle makes RunLoop skip the accelerator step.
    if (table.empty())
        return {};
    return Unique<AcceleratorTraits>(::CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}

int FocusedButtonId(HWND box)
{
    HWND focus = ::GetFocus();
    // Returns 0 when the focus is outside the box or on the box itself, which callers take as no
    // button.
    return focus && ::GetParent(focus) == box ? ::GetDlgCtrlID(focus) : 0;
}

// The default frame sits on the focused button, so the user sees what Enter will press.
void FrameFocusedButton(HWND box, const BoxState& state)
{
    int focused = FocusedButtonId(box);
    if (!IsButtonId(state, focused))
        return;
    for (const MsgBoxButton& b : state.buttons) {
        HWND button = ::GetDlgItem(box, b.id);
        LONG style = ::GetWindowLongW(button, GWL_STYLE);
        LONG wanted = b.id == focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        // Only buttons whose type differs are changed, which avoids repainting them after every
        // dialog message.
        if ((style & BS_TYPEMASK) != wanted)
            ::SendMessageW(button, BM_SETSTYLE, wanted, TRUE);
    }
}

void RunLoop(HWND box, BoxState& state, HACCEL keys)
{
    MSG msg;
    while (!state.done) {
        // No window filter: the thread's other windows must go on painting and handling timers
        // while the box is open.
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // Keep the quit request for the outer loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            // The box may already be gone when the quit request arrives, and Finish must not run
            // on a destroyed window.
            if (::IsWindow(box))
                Finish(box, state);
            break;
        }
        if (got == -1)
            break;
        bool forBox = msg.hwnd == box || ::IsChild(box, msg.hwnd);
        // Enter is handled before the accelerators and the dialog manager and is always swallowed
        // here, even when no button id results.
        if (forBox && msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
            // Enter presses the focused button, as in the system's own boxes; the dialog manager
            // would press the default one (or a stray IDOK) instead.
            if (int id = MsgBoxEnterId(state.buttons, state.defaultIndex, FocusedButtonId(box))) {
                state.record->result = id;
                Finish(box, state);
            }
            continue;
        }
        if (forBox && keys && ::TranslateAcceleratorW(box, keys, &msg))
            continue;
        // Handles Tab and the arrow keys, which may move the focus, so the default frame is
        // updated afterwards.
        if (forBox && ::IsDialogMessageW(box, &msg)) {
            FrameFocusedButton(box, state);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace

int ShowMessageBox(MsgBoxRecord& record)
{
    // Cleared first, so that failure, timeout and closing the window all return 0 rather than an
    // old answer from a reused record.
    record.result = 0;
    if (!RegisterBoxClass())
        return 0;
    auto state = std::make_unique<BoxState>();
    state->record = &record;
    state->caption = record.caption;
    // An empty caption falls back to the application name, then to the owner's title.
    if (state->caption.empty())
        state->caption = Ui().appName;
    if (state->caption.empty())
        state->caption = WindowText(record.owner, 255);
    state->buttons = MsgBoxButtons(record.type);
    state->defaultIndex = MsgBoxDefaultIndex(record.type, state->buttons.size());
    state->escapeId = MsgBoxEscapeId(record.type);
    state->icon = IconFor(MsgBoxIconOf(record.type));
    state->font = UiNormalFont();
    // Comes after all the fields it reads and before the window exists, because the window's size
    // depends on it.
    Measure(*state);

    RECT frame{0, 0, 0, 0};
    SIZE client = MsgBoxClientSize(state->metrics);
    frame.right = client.cx;
    frame.bottom = client.cy;
    ::AdjustWindowRectEx(&frame, kBoxStyle, FALSE, kBoxExStyle);
    // The adjusted rectangle usually has a negative left and top, so the size is the difference. A
    // client area of 300 by 120 widened to -3,-26,303,123 gives 306 by 149.
    SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    RECT ownerRect;
    bool hasOwner = record.owner && ::GetWindowRect(record.owner, &ownerRect);
    POINT at = PlaceMsgBox(record.x, record.y, size, hasOwner ? &ownerRect : nullptr, screen);

    // Remembered before the box is created, since showing it moves the focus.
    HWND focusBefore = ::GetFocus();
    // Disabling just a child control would leave the rest of its window usable, so its top-level
    // window is taken.
    state->top = record.owner ? ::GetAncestor(record.owner, GA_ROOT) : nullptr;
    // Read before disabling. If another modal box has already disabled the window, it stays
    // disabled when this one ends.
    state->topWasEnabled = state->top && ::IsWindowEnabled(state->top);

    HWND box = ::CreateWindowExW(kBoxExStyle, kClassName, state->caption.c_str(), kBoxStyle, at.x, at.y, size.cx,
                                 size.cy, state->top, nullptr, KitModule(), state.get());
    // The owner has not been disabled yet, so there is nothing to undo.
    if (!box)
        return 0;
    // Only a window we disabled ourselves is enabled again afterwards.
    if (state->topWasEnabled)
        ::EnableWindow(state->top, FALSE);
    // Matches the WM_CLOSE rule: a box that has buttons but no Escape id must be answered with a
    // button.
    if (!state->escapeId && !state->buttons.empty())
        ::EnableMenuItem(::GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    HWND defaultButton = CreateButtons(box, *state);
    ::ShowWindow(box, SW_SHOW);
    if (defaultButton)
        ::SetFocus(defaultButton);
    // A timeout of 0 means the box waits without limit; other values are milliseconds.
    if (record.timeout)
        ::SetTimer(box, kTimeoutTimer, record.timeout, nullptr);
    Unique<AcceleratorTraits> keys = MakeAccelerators(*state);
    RunLoop(box, *state, keys.get());

    // Messages handled during the loop may have destroyed the owner, so the handle is checked
    // again.
    if (state->top && ::IsWindow(state->top)) {
        // Finish has normally done this already; it matters when the loop ended without calling
        // Finish.
        if (state->topWasEnabled)
            ::EnableWindow(state->top, TRUE);
        ::SetForegroundWindow(state->top);
        ::BringWindowToTop(state->top);
    }
    if (focusBefore && ::IsWindow(focusBefore))
        ::SetFocus(focusBefore);
    return record.result;
}

int ShowMessageBox(HWND owner, int x, int y, const std::wstring& text, const std::wstring& caption, UINT type)
{
    MsgBoxRecord record;
    record.owner = owner;
    record.x = x;
    record.y = y;
    record.text = text;
    record.caption = caption;
    record.type = type;
    return ShowMessageBox(record);
}

int ShowLangMessageBox(const wchar_t* section, const wchar_t* key, HWND owner, const wchar_t* caption,
                       const wchar_t* defaultText, UINT type)
{
    if (!owner)
        owner = Ui().mainWindow;
    // A null caption takes the owner's title. An empty one is not null, but then gets the main
    // window's title just below.
    std::wstring title = caption ? std::wstring(caption) : WindowText(owner, 255);
    if (title.empty())
        title = WindowText(Ui().mainWindow, 255);
    // A text from the language file is cut to 255 characters; the built-in default is used at full
    // length.
    std::wstring text = LangText(section, key, defaultText ? defaultText : L"", 256);
    return ShowMessageBox(owner, 80, 80, text, title, type);
}

std::wstring SystemErrorText(DWORD error)
{
    constexpr DWORD flags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores a new buffer's address in the
    // pointer, which is why the pointer's own address is passed, cast to a string.
    DWORD length = ::FormatMessageW(flags, nullptr, error, LanguageId(), reinterpret_cast<LPWSTR>(&buffer), 0,
                                    nullptr);
    if (!length) {
        // The system may lack texts in the language file's language; its own beat an empty box.
        length = ::FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    }
    // Takes over the buffer, which is freed on return, after the text has been copied out.
    Unique<LocalTraits> owned(buffer);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    // System messages usually end in a line break, which would add an empty line to the box or
    // before the extra text.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    // A code the system has no text for is shown as its decimal number, so the box is never empty.
    if (text.empty())
        text = Format(L"%lu", static_cast<unsigned long>(error));
    return text;
}

int ShowSystemErrorBox(HWND owner, int x, int y, const wchar_t* caption, const wchar_t* extra, DWORD error)
{
    std::wstring text = SystemErrorText(error);
    if (extra && *extra) {
        text += L'\n';
        text += extra;
    }
    // A null caption becomes empty, which starts the fallback in ShowMessageBox.
    return ShowMessageBox(owner, x, y, text, caption ? caption : L"", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace zrx
