// The language file: choosing it by code page, its sections in memory, and text lookups.
#include "common/Language.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "common/WinHandles.h"

namespace zrx {
namespace {

struct LanguageState {
    std::wstring file;
    unsigned codePage = 437;
    LANGID languageId = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
    std::wstring defaultFontFace;
    int defaultFontHeight = 0;
    std::unique_ptr<LangTable> menu;
    std::unique_ptr<LangTable> font;
    std::unique_ptr<LangTable> common;
};

LanguageState& State()
{
    static LanguageState state;
    return state;
}

// The profile routines never hand out more than this in one value.
constexpr DWORD kMaxValueChars = 32767;
// A default no language file can hold: control characters are not left in real values.
constexpr wchar_t kAbsent[] = L"\x01\x02zrx-absent\x02\x01";

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool EndsWithNoCase(std::wstring_view text, std::wstring_view tail)
{
    return text.size() >= tail.size() && EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

std::wstring WithBackslash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

// Searching goes through the long-path form; relative paths cannot take the prefix.
std::wstring LongPathForm(const std::wstring& path)
{
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path;
    if (path.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + path.substr(2);
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\')
        return L"\\\\?\\" + path;
    return path;
}

// [section] key of the language file, or nothing when the key (or the file) is absent.
std::optional<std::wstring> ReadValue(const wchar_t* section, const wchar_t* key)
{
    const std::wstring& file = State().file;
    if (file.empty() || !section || !key)
        return std::nullopt;
    std::vector<wchar_t> buffer(kMaxValueChars + 1, L'\0');
    DWORD n = ::GetPrivateProfileStringW(section, key, kAbsent, buffer.data(), static_cast<DWORD>(buffer.size()),
                                         file.c_str());
    std::wstring value(buffer.data(), std::min<DWORD>(n, kMaxValueChars));
    if (value == kAbsent)
        return std::nullopt;
    return value;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// One "key=value" line of a section into the table, under the rules for language files.
void AddSectionLine(LangTable& table, std::wstring_view line)
{
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    line.remove_prefix(start);
    if (line.empty() || line[0] == L';')
        return;
    size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos || equals + 1 == line.size())
        return;
    std::wstring_view key = line.substr(0, equals);
    while (!key.empty() && IsBlank(key.back()))
        key.remove_suffix(1);
    if (key.empty())
        return;
    table.entries.push_back(LangEntry{CutLangKey(key), 0, UnescapeLangText(line.substr(equals + 1))});
}

} // namespace

bool ChooseLanguageFile(const std::wstring& languageFolder, unsigned codePage)
{
    const std::wstring folder = WithBackslash(languageFolder);
    const std::wstring tail = L"_" + std::to_wstring(codePage) + L".ini";
    const std::wstring pattern = LongPathForm(folder) + L"*" + tail;

    WIN32_FIND_DATAW data{};
    UniqueFind find(::FindFirstFileW(pattern.c_str(), &data));
    if (!find)
        return false;
    do {
        // The search also matches short 8.3 names and longer extensions ("x_932.ini.bak");
        // only a file whose own name ends in "_<code page>.ini" counts.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && EndsWithNoCase(data.cFileName, tail)) {
            if (!LoadLanguage(folder + data.cFileName))
                return false;
            State().codePage = codePage;
            return true;
        }
    } while (::FindNextFileW(find.get(), &data));
    return false;
}

bool SelectLanguage(const std::wstring& languageFolder, unsigned configured, unsigned oemCodePage)
{
    ReleaseLanguage();
    unsigned codePage = EffectiveCodePage(configured, oemCodePage);
    bool found = ChooseLanguageFile(languageFolder, codePage);
    if (!found && codePage != 437) {
        codePage = 437;
        found = ChooseLanguageFile(languageFolder, codePage);
    }
    State().codePage = found ? codePage : 437;
    return found;
}

bool LoadLanguage(const std::wstring& file)
{
    unsigned codePage = State().codePage;
    ReleaseLanguage();
    State().codePage = codePage;
    if (::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;

    LanguageState& state = State();
    state.file = file;
    state.menu = ReadLangSection(L"MENU");
    state.font = ReadLangSection(L"FONT");
    state.common = ReadLangSection(L"COMMON");

    const wchar_t* path = file.c_str();
    // The system takes the primary language in the low 10 bits and the sublanguage above them.
    UINT lang = ::GetPrivateProfileIntW(L"LANGUAGE", L"lang", 0, path);
    UINT sublang = ::GetPrivateProfileIntW(L"LANGUAGE", L"sublang", 1, path);
    state.languageId = MAKELANGID(lang & 0x3FF, sublang & 0x3F);

    // A face name must fit LOGFONT.
    wchar_t face[LF_FACESIZE] = {};
    DWORD n = ::GetPrivateProfileStringW(L"DEFAULTFONT", L"facename", L"", face, LF_FACESIZE, path);
    state.defaultFontFace.assign(face, std::min<DWORD>(n, LF_FACESIZE - 1));
    state.defaultFontHeight = static_cast<int>(::GetPrivateProfileIntW(L"DEFAULTFONT", L"height", 0, path));
    return true;
}

void ReleaseLanguage()
{
    LanguageState& state = State();
    state.file.clear();
    state.codePage = 437;
    state.languageId = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
    state.defaultFontFace.clear();
    state.defaultFontHeight = 0;
    state.menu.reset();
    state.font.reset();
    state.common.reset();
}

const std::wstring& LanguageFile() { return State().file; }
unsigned LanguageCodePage() { return State().codePage; }
LANGID LanguageId() { return State().languageId; }
const std::wstring& DefaultFontFace() { return State().defaultFontFace; }
int DefaultFontHeight() { return State().defaultFontHeight; }

LangTable* MenuTable() { return State().menu.get(); }
LangTable* FontTable() { return State().font.get(); }
LangTable* CommonTable() { return State().common.get(); }

std::unique_ptr<LangTable> ReadLangSection(const wchar_t* section)
{
    const std::wstring& file = State().file;
    if (file.empty() || !section)
        return nullptr;
    // Read the section whole: a buffer that was filled to the brim is grown rather than lose
    // the entries at the end.
    std::vector<wchar_t> buffer(kMaxValueChars + 1);
    DWORD n = 0;
    for (;;) {
        n = ::GetPrivateProfileSectionW(section, buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 22))
            break;
        buffer.assign(buffer.size() * 2, L'\0');
    }
    n = std::min<DWORD>(n, static_cast<DWORD>(buffer.size() - 1));

    auto table = std::make_unique<LangTable>();
    std::wstring_view block(buffer.data(), n);
    while (!block.empty()) {
        size_t end = block.find(L'\0');
        std::wstring_view line = block.substr(0, end);
        AddSectionLine(*table, line);
        if (end == std::wstring_view::npos)
            break;
        block.remove_prefix(end + 1);
    }
    if (table->entries.empty())
        return nullptr;
    return table;
}

LangEntry* FindLangEntry(LangTable* table, const wchar_t* key, int number)
{
    if (!table)
        return nullptr;
    if (key) {
        const std::wstring wanted = CutLangKey(key);
        for (LangEntry& entry : table->entries) {
            if (EqualNoCase(entry.key, wanted))
                return &entry;
        }
        return nullptr;
    }
    for (LangEntry& entry : table->entries) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

std::wstring LangText(const wchar_t* section, const wchar_t* key, const wchar_t* defaultText, size_t size)
{
    const size_t limit = size > 0 ? size - 1 : 0;
    std::wstring text;
    if (std::optional<std::wstring> value = ReadValue(section, key))
        text = UnescapeLangText(*value);
    else if (defaultText)
        text = defaultText;  // the program's own texts are already in their final form
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

std::wstring LangCommon(const wchar_t* key, const wchar_t* defaultText)
{
    if (LangEntry* entry = FindLangEntry(CommonTable(), key))
        return entry->value;
    return defaultText ? defaultText : L"";
}

} // namespace zrx
