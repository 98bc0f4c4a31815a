#pragma once
// The decisions of the program's message box, apart from its window: buttons of a type, default
// and Escape ids, keys, layout and placement.
#include <windows.h>

#include <string>
#include <vector>

namespace zrx {

struct MsgBoxButton {
    std::wstring text;  // at most 31 characters
    int id = 0;
};

enum class MsgBoxIcon { None, Stop, Question, Exclamation, Information, Application };

inline constexpr int kMsgBoxCentreScreen = -32767;
inline constexpr int kMsgBoxCentreOwner = -32766;

// Buttons of type bits 0-3, left to right, with their texts from the language tables.
std::vector<MsgBoxButton> MsgBoxButtons(UINT type);
// Index of the default button (bits 8-11); the first button when that index has no button.
size_t MsgBoxDefaultIndex(UINT type, size_t buttonCount);
// The id Escape gives, or 0 when Escape does nothing (and Close is greyed).
int MsgBoxEscapeId(UINT type);
MsgBoxIcon MsgBoxIconOf(UINT type);

struct MsgBoxKey {
    WORD key;  // virtual key
    int id;
};
// Escape for the Escape id and the letter after "&" of each button. Enter is not among them: it
// presses the focused button (MsgBoxEnterId).
std::vector<MsgBoxKey> MsgBoxKeys(const std::vector<MsgBoxButton>& buttons, int escapeId);
// The id Enter gives: the focused button's when `focusedId` is one of the buttons, else the
// default button's; 0 without buttons.
int MsgBoxEnterId(const std::vector<MsgBoxButton>& buttons, size_t defaultIndex, int focusedId);

struct MsgBoxMetrics {
    int cw = 0;  // average width of the capitals
    int lh = 0;  // their line height
    SIZE caption{};
    SIZE text{};
    bool icon = false;
    int buttons = 0;
};
SIZE MsgBoxClientSize(const MsgBoxMetrics& m);
// Button n of `count` in a client area of `client`.
RECT MsgBoxButtonRect(const MsgBoxMetrics& m, SIZE client, int index, int count);

// Top-left corner of a box of `size` by the x and y of its record.
POINT PlaceMsgBox(int x, int y, SIZE size, const RECT* owner, const RECT& screen);

} // namespace zrx
