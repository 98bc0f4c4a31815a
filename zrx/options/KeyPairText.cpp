// The key pair as text in the settings files: "0x%08X,0x%08X", modifiers in the high word.
#include "zrx/options/KeyCombo.h"

#include "common/Format.h"
#include "zrx/core/IniFile.h"

namespace zrx {
namespace {

constexpr size_t kKeyPairTextChars = 255;

// Ctrl and Shift with Del give (12 << 16) | 0x2E = 0x000C002E. ComboFrom splits the value at the
// same bit, so both must change together.
uint32_t ComboValue(const KeyCombo& combo) { return (static_cast<uint32_t>(combo.modifiers) << 16) | combo.key; }

KeyCombo ComboFrom(uint32_t value)
{
    return KeyCombo{static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value & 0xFFFF)};
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// One item: blanks skipped, then "0x" and hexadecimal digits up to the first other character.
uint32_t ParseItem(std::wstring_view item)
{
    size_t i = 0;
    while (i < item.size() && (item[i] == L' ' || item[i] == L'\t'))
        ++i;
    // The bounds test comes first, so a lone "0" or an item of blanks gives 0 without reading past
    // the end.
    if (i + 1 >= item.size() || item[i] != L'0' || (item[i + 1] != L'x' && item[i + 1] != L'X'))
        return 0;
    uint32_t value = 0;
    for (i += 2; i < item.size(); ++i) {
        int digit = HexDigit(item[i]);
        if (digit < 0)
            break;
        // With more than eight digits the earliest ones are shifted out and the last eight remain.
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

} // namespace

std::wstring FormatKeyPair(const KeyPair& pair)
{
    return Format(L"0x%08X,0x%08X", ComboValue(pair[0]), ComboValue(pair[1]));
}

bool ParseKeyPair(std::wstring_view text, KeyPair& pair)
{
    if (text.empty())
        return false;
    for (KeyCombo& combo : pair) {
        size_t comma = text.find(L',');
        combo = ComboFrom(ParseItem(text.substr(0, comma)));
        // Without a comma the rest is empty, so the second item parses to 0: "0x00080043" gives
        // Ctrl with C and no second key. Text after a second comma is ignored.
        text = comma == std::wstring_view::npos ? std::wstring_view() : text.substr(comma + 1);
    }
    return true;
}

bool ReadKeyPair(const wchar_t* section, const wchar_t* key, KeyPair& pair, const std::wstring& file)
{
    std::optional<std::wstring> value = IniReadStringIfPresent(file, section, key, kKeyPairTextChars);
    // ParseKeyPair runs only on a value that was found, and touches the pair only when that value
    // is not empty.
    return value && ParseKeyPair(*value, pair);
}

bool WriteKeyPair(const wchar_t* section, const wchar_t* key, const KeyPair& pair, const std::wstring& file)
{
    std::wstring text = FormatKeyPair(pair);
    std::optional<std::wstring> stored = IniReadStringIfPresent(file, section, key, kKeyPairTextChars);
    // Ignoring case keeps a stored value with lower-case hexadecimal digits from being rewritten.
    // The false returned here means that nothing had to be written, so callers cannot read it as a
    // failure.
    if (stored && ::CompareStringOrdinal(stored->c_str(), static_cast<int>(stored->size()), text.c_str(),
                                         static_cast<int>(text.size()), TRUE) == CSTR_EQUAL)
        return false;
    return IniWriteString(file, section, key, text);
}

} // namespace zrx
