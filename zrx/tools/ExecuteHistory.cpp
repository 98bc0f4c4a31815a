/*
 * Gathers, orders and stores the command lines offered for one file. Reading takes the COMMANDLINE
 * section through the profile API, splits it and leaves it to be merged behind the lines from the
 * path history. Saving puts the typed line first and rewrites the whole file. The steps between
 * reading and writing work on plain values and keep no state.
 */
#include "zrx/tools/ExecuteHistory.h"

#include <windows.h>

#include <algorithm>

#include "common/LongPath.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

constexpr wchar_t kSection[] = L"COMMANDLINE";

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool StartsWithAsciiFolded(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldAscii(text[i]) != FoldAscii(prefix[i]))
            return false;
    return true;
}

bool Contains(const std::vector<std::wstring>& items, const std::wstring& line)
{
    return std::find(items.begin(), items.end(), line) != items.end();
}

// A line of the file: one line, so a pasted line break cannot start a section of its own.
std::wstring OneLine(std::wstring line)
{
    std::replace_if(line.begin(), line.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
    return line;
}

} // namespace

std::wstring CommandHistoryFile(const std::wstring& filePath)
{
    size_t nameStart = filePath.find_last_of(L"\\/");
    nameStart = nameStart == std::wstring::npos ? 0 : nameStart + 1;
    // A dot in a folder name must not count, so the search starts at the file name: "C:\v1.2\run"
    // becomes "C:\v1.2\run._fcl", and "a.exe" becomes "a.exe_fcl".
    bool hasExtension = filePath.find(L'.', nameStart) != std::wstring::npos;
    return filePath + (hasExtension ? L"_fcl" : L"._fcl");
}

std::vector<std::wstring> PathHistoryCommandLines(const std::vector<std::wstring>& history,
                                                  std::wstring_view filePath)
{
    std::vector<std::wstring> lines;
    for (const std::wstring& entry : history) {
        // The space right after the path proves that the file name ends there: for "C:\a.exe" the
        // entry "C:\a.exe2 x" is passed over, while "C:\a.exe  -v" gives "-v".
        if (!StartsWithAsciiFolded(entry, filePath) || entry.size() <= filePath.size() ||
            entry[filePath.size()] != L' ')
            continue;
        size_t start = entry.find_first_not_of(L' ', filePath.size());
        if (start == std::wstring::npos)
            continue;
        std::wstring line = entry.substr(start);
        if (!Contains(lines, line))
            lines.push_back(std::move(line));
    }
    return lines;
}

CommandLineChoices BuildCommandLineChoices(const std::vector<std::wstring>& pathLines,
                                           const std::vector<std::wstring>& fileLines, const std::wstring& current)
{
    CommandLineChoices choices;
    auto add = [&](const std::wstring& line) {
        // Cutting comes before the duplicate test, so two long lines that agree in their first 259
        // characters become one item.
        std::wstring item = line.substr(0, kCommandLineChars);
        if (!item.empty() && !Contains(choices.items, item))
            choices.items.push_back(std::move(item));
    };
    for (const std::wstring& line : pathLines)
        add(line);
    for (const std::wstring& line : fileLines)
        add(line);
    std::wstring selected = current.substr(0, kCommandLineChars);
    if (!selected.empty()) {
        add(selected);
        // After add the line is present, new or from before, so the search cannot miss. Path lines
        // a, b, file lines b, c and the current line c give a, b, c with 2 selected.
        choices.selected =
            static_cast<int>(std::find(choices.items.begin(), choices.items.end(), selected) - choices.items.begin());
    }
    return choices;
}

std::vector<std::wstring> CommandLinesToSave(const std::wstring& typed, const std::vector<std::wstring>& items)
{
    std::vector<std::wstring> lines;
    std::wstring first = OneLine(typed);
    if (!first.empty())
        lines.push_back(first);
    for (const std::wstring& item : items) {
        // Flattened before comparing, so an item that differs from the typed line only by a line
        // break in place of a space is left out. The typed line counts towards the 256.
        std::wstring line = OneLine(item);
        if (!line.empty() && line != first && lines.size() < kHistoryLines)
            lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::wstring> SplitSectionLines(std::wstring_view buffer, bool truncated)
{
    std::vector<std::wstring> lines;
    size_t at = 0;
    // An empty string ends the section: "a\0b\0\0" gives a and b. In "a\0bc" the last line has no
    // terminator and is dropped, leaving a.
    while (at < buffer.size() && buffer[at] != L'\0') {
        size_t end = buffer.find(L'\0', at);
        if (end == std::wstring_view::npos) {
            end = buffer.size();
            truncated = true;  // an unterminated last line is as good as cut
        }
        lines.emplace_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    if (truncated && !lines.empty())
        lines.pop_back();
    return lines;
}

std::wstring CommandHistoryText(const std::vector<std::wstring>& lines)
{
    // The mark makes the profile functions read the file as UTF-16. The "[" also ends the hex
    // escape; a hex digit in its place would be read into it.
    std::wstring text = L"\xFEFF[";
    text += kSection;
    text += L"]\r\n";
    for (const std::wstring& line : lines)
        text += OneLine(line) + L"\r\n";
    return text;
}

std::vector<std::wstring> ReadCommandHistory(const std::wstring& historyFile)
{
    std::wstring buffer(kHistoryReadChars, L'\0');
    DWORD length = ::GetPrivateProfileSectionW(kSection, buffer.data(), static_cast<DWORD>(buffer.size()),
                                               historyFile.c_str());
    buffer.resize(std::min<size_t>(length, buffer.size()));
    // The profile call answers its buffer size minus two when the section does not fit: 65534
    // here, and adding 2 reaches the limit. A missing file answers 0 and gives no lines.
    std::vector<std::wstring> lines = SplitSectionLines(buffer, length + 2 >= kHistoryReadChars);
    if (lines.size() > kHistoryLines)
        lines.resize(kHistoryLines);
    return lines;
}

// The system's section writer would do, but some profile implementations drop lines without '='
// and every saved command line is one: the file (ours alone, one section) is written whole.
bool WriteCommandHistory(const std::wstring& historyFile, const std::vector<std::wstring>& lines)
{
    std::wstring path = LongPath(historyFile);
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    DWORD system = attributes != INVALID_FILE_ATTRIBUTES ? attributes & FILE_ATTRIBUTE_SYSTEM : 0;
    // A hidden (or system) file can only be replaced by one that says so.
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | system, nullptr));
    if (!file)
        return false;
    std::wstring text = CommandHistoryText(lines);
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t)), written = 0;
    bool ok = ::WriteFile(file.get(), text.data(), bytes, &written, nullptr) && written == bytes;
    file.reset();
    // Asks again, in case the file did not take the hidden attribute at creation. A failure here
    // does not change the result, which tells only whether the text was written.
    attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_HIDDEN))
        ::SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
    return ok;
}

} // namespace zrx
