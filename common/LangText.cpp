// Text rules of the language tables that need no language file.
#include "common/Language.h"

namespace zrx {

std::wstring UnescapeLangText(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\\') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size())
            break;  // a trailing backslash is dropped
        if (text[i + 1] == L'n')
            out += L'\n';
        ++i;  // any other escaped character goes with its backslash
    }
    return out;
}

unsigned EffectiveCodePage(unsigned configured, unsigned oemCodePage)
{
    if (configured != 0)
        return configured;
    return oemCodePage != 0 ? oemCodePage : 437;
}

wchar_t MenuMnemonic(std::wstring_view text)
{
    size_t at = text.find(L"(&");
    if (at == std::wstring_view::npos || at + 2 >= text.size())
        return 0;
    return text[at + 2];
}

wchar_t StripMnemonic(std::wstring& text)
{
    wchar_t mnemonic = MenuMnemonic(text);
    if (mnemonic != 0)
        text.erase(text.find(L"(&"));
    return mnemonic;
}

std::wstring CutLangKey(std::wstring_view key)
{
    return std::wstring(key.substr(0, kLangKeyChars));
}

} // namespace zrx
