#pragma once
// Key combinations as the shortcut keys store and show them: modifiers (8 Ctrl, 4 Shift) and a
// virtual key code; every command and tool has a pair of them.
#include <windows.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zrx {

struct KeyCombo {
    uint16_t modifiers = 0;  // 8 Ctrl, 4 Shift
    uint16_t key = 0;        // 0 = no key
    bool operator==(const KeyCombo&) const = default;
};
using KeyPair = std::array<KeyCombo, 2>;

constexpr uint16_t kKeyCtrl = 8, kKeyShift = 4;

// "0x00080043,0x00000000". Parsing: unreadable items give 0; false when the text is empty.
std::wstring FormatKeyPair(const KeyPair& pair);
bool ParseKeyPair(std::wstring_view text, KeyPair& pair);

// From and to a settings file; a missing or empty value leaves the pair as it is. Writing
// happens only when the text differs (ignoring case) from the stored one.
bool ReadKeyPair(const wchar_t* section, const wchar_t* key, KeyPair& pair, const std::wstring& file);
bool WriteKeyPair(const wchar_t* section, const wchar_t* key, const KeyPair& pair, const std::wstring& file);

// "[Del]", "[Ctrl]+[C]"; empty when the key code is 0 or not a known key.
std::wstring KeyText(uint16_t key, uint16_t modifiers);
// "[Ctrl]+[C] / [X]", leaving out a combination without text.
std::wstring KeyPairText(const KeyPair& pair);

// One row of the key-name table: a group marker (code above 0xFFFF, empty name) or a key.
struct KeyName {
    uint32_t code;
    const wchar_t* name;
};
// The 164 rows, without the ending row.
std::span<const KeyName> KeyNames();
// Appends "[name]" for every key of the groups in the mask to a combo box, the code as item data.
int FillKeyList(HWND combo, uint32_t groupMask);

} // namespace zrx
