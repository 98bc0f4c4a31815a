/*
 * Turns a message box's type bits, texts and measurements into plain data, without creating a
 * window. The button list from MsgBoxButtons feeds MsgBoxKeys, MsgBoxEnterId and, through its
 * length, MsgBoxDefaultIndex. The client size from MsgBoxClientSize must be known before
 * MsgBoxButtonRect can lay out the buttons, since they are placed from the right and bottom edges.
 * The functions share no state.
 */
#include "common/MessageBoxLogic.h"

#include <algorithm>
#include <cwctype>

#include "common/Language.h"

namespace zrx {
namespace {

struct ButtonText {
    const wchar_t* key;
    const wchar_t* text;
    int id;
};
// Looked up in the COMMON table, where "ok" and "cancel" already live.
constexpr ButtonText kOk{L"ok", L"OK", 1};
constexpr ButtonText kCancel{L"cancel", L"Cancel", 2};
constexpr ButtonText kAbort{L"abort", L"Abort(&A)", 3};
constexpr ButtonText kRetry{L"retry", L"Retry(&R)", 4};
constexpr ButtonText kIgnore{L"ignore", L"Ignore(&I)", 5};
constexpr ButtonText kYes{L"yes", L"Yes(&Y)", 6};
constexpr ButtonText kNo{L"no", L"No(&N)", 7};
constexpr ButtonText kTryAgain{L"tryagain", L"TryAgain(&T)", 10};
constexpr ButtonText kContinue{L"continue", L"Continue(&C)", 11};

MsgBoxButton Make(const ButtonText& b)
{
    std::wstring text = LangCommon(b.key, b.text);
    if (text.size() > 31)
        text.resize(31);
    return {std::move(text), b.id};
}

} // namespace

std::vector<MsgBoxButton> MsgBoxButtons(UINT type)
{
    switch (type & 0xF) {
    case 0: return {Make(kOk)};
    case 1: return {Make(kOk), Make(kCancel)};
    case 2: return {Make(kAbort), Make(kRetry), Make(kIgnore)};
    case 3: return {Make(kYes), Make(kNo), Make(kCancel)};
    case 4: return {Make(kYes), Make(kNo)};
    case 5: return {Make(kRetry), Make(kCancel)};
    case 6: return {Make(kCancel), Make(kTryAgain), Make(kContinue)};
    default: return {};
    }
}

size_t MsgBoxDefaultIndex(UINT type, size_t buttonCount)
{
    // A type of 0x100 gives index 1, the second button.
    size_t index = (type >> 8) & 0xF;
    // A default beyond the buttons (0x300 on an OK box) would point at nothing.
    return index < buttonCount ? index : 0;
}

int MsgBoxEscapeId(UINT type)
{
    // Types 2 and 4 have no Cancel button, so Escape does nothing there. An OK box gives 2
    // although its only button has the id 1.
    switch (type & 0xF) {
    case 0: case 1: case 3: case 5: case 6: return 2;
    default: return 0;
    }
}

MsgBoxIcon MsgBoxIconOf(UINT type)
{
    switch (type & 0xF0) {
    case 0x10: return MsgBoxIcon::Stop;
    case 0x20: return MsgBoxIcon::Question;
    case 0x30: return MsgBoxIcon::Exclamation;
    case 0x40: return MsgBoxIcon::Information;
    case 0x80: return MsgBoxIcon::Application;
    default: return MsgBoxIcon::None;
    }
}

std::vector<MsgBoxKey> MsgBoxKeys(const std::vector<MsgBoxButton>& buttons, int escapeId)
{
    std::vector<MsgBoxKey> keys;
    if (escapeId)
        keys.push_back({VK_ESCAPE, escapeId});
    for (const MsgBoxButton& b : buttons) {
        size_t amp = b.text.find(L'&');
        // An "&" at the very end has no letter after it, so that button gets no key.
        if (amp == std::wstring::npos || amp + 1 >= b.text.size())
            continue;
        wchar_t c = b.text[amp + 1];
        // Virtual key codes of letters equal their capitals, so "&r" and "&R" both give the key R.
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        if (c >= L'A' && c <= L'Z')
            keys.push_back({static_cast<WORD>(c), b.id});
    }
    return keys;
}

int MsgBoxEnterId(const std::vector<MsgBoxButton>& buttons, size_t defaultIndex, int focusedId)
{
    for (const MsgBoxButton& b : buttons)
        if (b.id == focusedId)
            return b.id;
    return defaultIndex < buttons.size() ? buttons[defaultIndex].id : 0;
}

SIZE MsgBoxClientSize(const MsgBoxMetrics& m)
{
    int n = m.buttons;
    // The widest of the three needs wins. With cw 8, lh 16, three buttons, an icon, a text 200
    // wide and a caption 100 wide they are 200, 312 and 376, so the client is 376 wide.
    int byCaption = m.caption.cx + 100;
    int byText = m.text.cx + 8 * m.cw + (m.icon ? 2 * m.cw + 32 : 0);
    int byButtons = (n + 1) * m.lh + 13 * n * m.cw;
    SIZE size;
    size.cx = std::max({byCaption, byText, byButtons});
    size.cy = std::max<int>(m.text.cy, 32) + 8 * m.lh;
    return size;
}

RECT MsgBoxButtonRect(const MsgBoxMetrics& m, SIZE client, int index, int count)
{
    // The row is right-aligned: buttons 13 cw wide with gaps of one cw, ending one lh before the
    // edge. In a client 376 wide with cw 8 and lh 16, the last of three starts at 256 and the
    // first at 256 - 2 * 112 = 32.
    int lastLeft = client.cx - 13 * m.cw - m.lh;
    int left = lastLeft - (count - 1 - index) * 14 * m.cw;
    int top = client.cy - 3 * m.lh;
    return {left, top, left + 13 * m.cw, top + 2 * m.lh};
}

POINT PlaceMsgBox(int x, int y, SIZE size, const RECT* owner, const RECT& screen)
{
    RECT base = owner ? *owner : screen;
    // Each axis is decided on its own, so one may be centred and the other an offset. Without an
    // owner, both centring values mean the screen.
    const RECT& centreOn = (owner && x == kMsgBoxCentreOwner) ? *owner : screen;
    POINT at;
    if (x == kMsgBoxCentreScreen || x == kMsgBoxCentreOwner)
        at.x = centreOn.left + ((centreOn.right - centreOn.left) - size.cx) / 2;
    else
        at.x = base.left + x;
    // An ordinary y counts from the owner's top edge, or the screen's without an owner: 80 with an
    // owner at 300 gives 380.
    const RECT& centreOnY = (owner && y == kMsgBoxCentreOwner) ? *owner : screen;
    if (y == kMsgBoxCentreScreen || y == kMsgBoxCentreOwner)
        at.y = centreOnY.top + ((centreOnY.bottom - centreOnY.top) - size.cy) / 2;
    else
        at.y = base.top + y;
    return at;
}

} // namespace zrx
