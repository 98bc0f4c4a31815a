/*
 * Turns key codes into the bracketed names the user sees, and fills combo boxes with keys to
 * choose from. One constant table serves both: KeyPairText joins what KeyText gives for each half
 * of a pair, KeyText looks the name up by code, and FillKeyList walks the rows from top to bottom
 * and stores the code with each entry. The position of a row decides its group, since a key
 * belongs to the nearest marker above it. The table is never written, so the functions need no
 * set-up and no order of calls.
 */
#include "zrx/options/KeyCombo.h"

namespace zrx {
namespace {

// Each marker is one bit above the low 16, so groups can be combined in a single mask and no
// marker can equal a 16-bit key code.
constexpr uint32_t kGroupLetters = 0x10000, kGroupDigits = 0x20000, kGroupControl = 0x40000,
                   kGroupPunctuation = 0x80000, kGroupFunction = 0x100000, kGroupMoreFunction = 0x200000;

// Group markers (codes above 0xFFFF, no name) open a group; the rows after them are its keys.
constexpr KeyName kKeyNames[] = {
    {kGroupLetters, L""},
    {0x41, L"A"}, {0x42, L"B"}, {0x43, L"C"}, {0x44, L"D"}, {0x45, L"E"}, {0x46, L"F"}, {0x47, L"G"},
    {0x48, L"H"}, {0x49, L"I"}, {0x4A, L"J"}, {0x4B, L"K"}, {0x4C, L"L"}, {0x4D, L"M"}, {0x4E, L"N"},
    {0x4F, L"O"}, {0x50, L"P"}, {0x51, L"Q"}, {0x52, L"R"}, {0x53, L"S"}, {0x54, L"T"}, {0x55, L"U"},
    {0x56, L"V"}, {0x57, L"W"}, {0x58, L"X"}, {0x59, L"Y"}, {0x5A, L"Z"},
    {kGroupDigits, L""},
    {0x30, L"0"}, {0x31, L"1"}, {0x32, L"2"}, {0x33, L"3"}, {0x34, L"4"}, {0x35, L"5"}, {0x36, L"6"},
    {0x37, L"7"}, {0x38, L"8"}, {0x39, L"9"},
    {kGroupControl, L""},
    {0x08, L"BS"}, {0x0D, L"Enter"}, {0x13, L"Pause"}, {0x1B, L"Esc"}, {0x20, L"SPACE"}, {0x2D, L"INS"},
    {0x2E, L"Del"},
    {kGroupPunctuation, L""},
    {0x6A, L"*"}, {0x6B, L"+"}, {0x6C, L"SEP"}, {0x6D, L"-"}, {0x6E, L"."}, {0x6F, L"/"}, {0xBA, L":"},
    {0xBB, L";"}, {0xBC, L","}, {0xBD, L"-"}, {0xBE, L"."}, {0xBF, L"/"}, {0xC0, L"@"}, {0xDB, L"["},
    {0xDC, L"\\"}, {0xDD, L"]"}, {0xDE, L"^"}, {0xE2, L"_"},
    {kGroupFunction, L""},
    {0x70, L"F1"}, {0x71, L"F2"}, {0x72, L"F3"}, {0x73, L"F4"}, {0x74, L"F5"}, {0x75, L"F6"},
    {0x76, L"F7"}, {0x77, L"F8"}, {0x78, L"F9"}, {0x79, L"F10"}, {0x7A, L"F11"}, {0x7B, L"F12"},
    {kGroupMoreFunction, L""},
    {0x7C, L"F13"}, {0x7D, L"F14"}, {0x7E, L"F15"}, {0x7F, L"F16"}, {0x80, L"F17"}, {0x81, L"F18"},
    {0x82, L"F19"}, {0x83, L"F20"}, {0x84, L"F21"}, {0x85, L"F22"}, {0x86, L"F23"}, {0x87, L"F24"},
    {0x400000, L""},
    {0x09, L"TAB"}, {0x0C, L"CLEAR"}, {0x23, L"END"}, {0x24, L"HOME"}, {0x2A, L"PRINT"}, {0x03, L"ScrollLock"},
    {0x800000, L""},
    {0x29, L"SELECT"}, {0x2B, L"EXECUTE"}, {0x2F, L"HELP"}, {0x1E, L"ACCEPT"}, {0x1F, L"MODECHANGE"},
    {0x91, L"Scr-Lk"}, {0x2C, L"PSc/SRq"},
    {0x1000000, L""},
    {0x10, L"Shift"}, {0x11, L"Ctrl"}, {0x12, L"Alt"}, {0x21, L"PageUp"}, {0x22, L"PageDown"}, {0x25, L"LEFT"},
    {0x26, L"UP"}, {0x27, L"RIGHT"}, {0x28, L"DOWN"},
    {0x2000000, L""},
    {0x90, L"NumLock"}, {0x60, L"NUM-0"}, {0x61, L"NUM-1"}, {0x62, L"NUM-2"}, {0x63, L"NUM-3"},
    {0x64, L"NUM-4"}, {0x65, L"NUM-5"}, {0x66, L"NUM-6"}, {0x67, L"NUM-7"}, {0x68, L"NUM-8"}, {0x69, L"NUM-9"},
    {0x4000000, L""},
    {0xA0, L"LSHIFT"}, {0xA1, L"RSHIFT"}, {0xA2, L"LCONTROL"}, {0xA3, L"RCONTROL"}, {0xA4, L"LMENU"},
    {0xA5, L"RMENU"},
    {0x8000000, L""},
    {0x01, L"LBUTTON"}, {0x02, L"RBUTTON"}, {0x04, L"MBUTTON"},
    {0x10000000, L""},
    {0x5B, L"L-Windows"}, {0x5C, L"R-Windows"}, {0x5D, L"Application"}, {0xF6, L"ATTN"}, {0xF7, L"CRSEL"},
    {0xF8, L"EXSEL"}, {0xF9, L"EREOF"}, {0xFA, L"PLAY"}, {0xFB, L"ZOOM"}, {0xFC, L"NONAME"}, {0xFD, L"PA1"},
    {0xFE, L"OEM_CLEAR"},
    // Input method keys of Japanese keyboards.
    {0x20000000, L""},
    {0x14, L"CAPS"}, {0xF0, L"CAPS"}, {0x15, L"KANA"},
    {0x19, L"ALT+\u6F22\u5B57"},      // ALT+kanji
    {0x1C, L"\u524D\u5019\u88DC"},    // previous candidate
    {0x1D, L"\u7121\u5909\u63DB"},    // no conversion
    {0xE5, L"\u3072\u3089\u304C\u306A"},  // hiragana
    {0xF4, L"\u6F22\u5B57"},          // kanji
    {0x11A, L"\u30AB\u30BF\u30AB\u30CA"}, // katakana
    {0x17, L"JUNJA"}, {0x18, L"FINAL"},
};

bool IsGroupMarker(uint32_t code) { return code > 0xFFFF; }

const wchar_t* KeyNameOf(uint16_t key)
{
    if (key == 0)
        return nullptr;
    // The search goes by code, which finds one row. A name cannot be turned back the same way:
    // 0x14 and 0xF0 both give CAPS.
    for (const KeyName& row : kKeyNames)
        if (!IsGroupMarker(row.code) && row.code == key)
            return row.name;
    return nullptr;
}

} // namespace

// The view points into the constant table, so it stays valid for the whole run. A caller that
// walks it meets the group markers too and has to skip them.
std::span<const KeyName> KeyNames() { return kKeyNames; }

std::wstring KeyText(uint16_t key, uint16_t modifiers)
{
    const wchar_t* name = KeyNameOf(key);
    // A key without a name gives no text even when modifiers are set; KeyPairText relies on this
    // to leave the combination out.
    if (!name)
        return {};
    std::wstring text;
    // Other modifier bits are masked off first, so they cannot push a Ctrl or Shift combination
    // into the default case. Modifiers 12 with key 0x43 give "[Ctrl][Shift]+[C]".
    switch (modifiers & (kKeyCtrl | kKeyShift)) {
    case kKeyCtrl:
        text = L"[Ctrl]+";
        break;
    case kKeyShift:
        text = L"[Shift]+";
        break;
    case kKeyCtrl | kKeyShift:
        text = L"[Ctrl][Shift]+";
        break;
    default:
        break;
    }
    return text + L"[" + name + L"]";
}

std::wstring KeyPairText(const KeyPair& pair)
{
    std::wstring text;
    for (const KeyCombo& combo : pair) {
        std::wstring one = KeyText(combo.key, combo.modifiers);
        if (one.empty())
            continue;
        // The separator is added only after some text, so an empty first half followed by key 0x58
        // gives "[X]" without a leading slash.
        if (!text.empty())
            text += L" / ";
        text += one;
    }
    return text;
}

int FillKeyList(HWND combo, uint32_t groupMask)
{
    int added = 0;
    bool inGroup = false;
    for (const KeyName& row : kKeyNames) {
        if (IsGroupMarker(row.code)) {
            // A marker switches the rows below it on or off until the next marker. With the mask
            // 0x30000 the letters and digits are taken, 26 + 10 = 36 entries.
            inGroup = (row.code & groupMask) != 0;
            continue;
        }
        if (!inGroup)
            continue;
        std::wstring text = std::wstring(L"[") + row.name + L"]";
        // A sorted box may insert anywhere, so the code is attached at the index the box returns
        // and not at a running count.
        LRESULT index = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // An entry the box refuses is left out of the count as well, so the result is the number
        // of entries really added.
        if (index == CB_ERR || index == CB_ERRSPACE)
            continue;
        ::SendMessageW(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(row.code));
        ++added;
    }
    return added;
}

} // namespace zrx
