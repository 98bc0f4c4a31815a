#pragma once
// Language tables: every user-visible text has a built-in English default and may be replaced
// from a language file "Language\*_<codepage>.ini" chosen at startup.
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zrx {

// Keys longer than this are cut to it.
constexpr size_t kLangKeyChars = 31;

struct LangEntry {
    std::wstring key;    // at most 31 characters
    int number = 0;      // command id stored by TranslateMenu, else 0
    std::wstring value;  // unescaped
};

struct LangTable {
    std::vector<LangEntry> entries;  // in file order
};

// "\n" becomes a line feed; a backslash and the character after it are dropped otherwise; a
// trailing backslash is dropped.
std::wstring UnescapeLangText(std::wstring_view text);

std::wstring CutLangKey(std::wstring_view key);

// The code page the language file is chosen by: `configured` if not 0, else `oemCodePage`, else 437.
unsigned EffectiveCodePage(unsigned configured, unsigned oemCodePage);

// Searches "<folder>*_<codePage>.ini" (long-path prefixed) and loads the first match.
bool ChooseLanguageFile(const std::wstring& languageFolder, unsigned codePage);
// Startup: `configured` code page, falling back to 437; returns whether a file was loaded.
// Afterwards LanguageCodePage() is the effective code page.
bool SelectLanguage(const std::wstring& languageFolder, unsigned configured, unsigned oemCodePage);
bool LoadLanguage(const std::wstring& file);
void ReleaseLanguage();

const std::wstring& LanguageFile();     // empty when none
unsigned LanguageCodePage();            // effective code page
LANGID LanguageId();                    // MAKELANGID(lang, sublang) of section LANGUAGE
const std::wstring& DefaultFontFace();  // [DEFAULTFONT] facename
int DefaultFontHeight();                // [DEFAULTFONT] height

LangTable* MenuTable();    // [MENU], or null
LangTable* FontTable();    // [FONT], or null
LangTable* CommonTable();  // [COMMON], or null

// A section of the language file; null when there is no file or the section is missing or empty.
std::unique_ptr<LangTable> ReadLangSection(const wchar_t* section);
// By key (case-insensitive) or, when key is null, by number.
LangEntry* FindLangEntry(LangTable* table, const wchar_t* key, int number = 0);

// [section] key of the language file, unescaped, cut to size - 1 characters; the default (taken
// as it is, it is already in final form) when absent.
std::wstring LangText(const wchar_t* section, const wchar_t* key, const wchar_t* defaultText, size_t size = 256);
// The COMMON table's value for key, or the default.
std::wstring LangCommon(const wchar_t* key, const wchar_t* defaultText);

// Cuts `text` at its "(&" and returns the mnemonic character after it, or 0 when there is none
// (text unchanged then).
wchar_t StripMnemonic(std::wstring& text);
// The mnemonic of "Name(&X)" without changing the text, or 0.
wchar_t MenuMnemonic(std::wstring_view text);

// Gives each item with a "(&X)" mnemonic its key (bar position, then the mnemonics down the
// popups) and, when the table has it, the entry's text; the entry's number becomes the item's id.
void TranslateMenu(HMENU menu, LangTable* table);
// Applies a dialog section: "title", numeric control ids, and "ok"/"cancel" (falling back to COMMON).
void TranslateDialog(LangTable* section, HWND dialog, std::wstring* caption = nullptr);

} // namespace zrx
