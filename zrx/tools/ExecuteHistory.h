#pragma once
// The command lines offered for a file in the execute dialog: those of the path history that
// started it, and its own history file "<file>_fcl" (one section COMMANDLINE, newest first).
#include <string>
#include <string_view>
#include <vector>

namespace zrx {

// The combo box holds at most this many characters; longer saved lines are cut to it.
constexpr size_t kCommandLineChars = 259;
// A history file is read up to this many characters and this many lines.
constexpr size_t kHistoryReadChars = 65536;
constexpr size_t kHistoryLines = 256;

// "<folder><name>.<ext>_fcl"; a file without extension gets "<name>._fcl".
std::wstring CommandHistoryFile(const std::wstring& filePath);

// The command lines recorded in the path history for this file: each entry that begins with the
// file's full path (letters a-z compared without case) and a space gives the rest after its
// spaces. In the history's order, without repeats.
std::vector<std::wstring> PathHistoryCommandLines(const std::vector<std::wstring>& history,
                                                  std::wstring_view filePath);

struct CommandLineChoices {
    std::vector<std::wstring> items;
    int selected = -1;  // the current command line's item; -1 when it is empty
};
// The path history's lines, then the history file's lines not listed yet; the current command
// line is selected and added when missing. Empty lines are left out, long ones cut.
CommandLineChoices BuildCommandLineChoices(const std::vector<std::wstring>& pathLines,
                                           const std::vector<std::wstring>& fileLines, const std::wstring& current);

// What "Save Command Line" writes: the typed text first, then every item that differs from it.
std::vector<std::wstring> CommandLinesToSave(const std::wstring& typed, const std::vector<std::wstring>& items);

// The lines of a section as the profile routines hand it over (zero-separated, double-zero
// end). `truncated`: the buffer was too small, so its last line may be cut and is dropped.
std::vector<std::wstring> SplitSectionLines(std::wstring_view buffer, bool truncated);
// The whole history file: a UTF-16 byte-order mark, "[COMMANDLINE]" and the lines.
std::wstring CommandHistoryText(const std::vector<std::wstring>& lines);

std::vector<std::wstring> ReadCommandHistory(const std::wstring& historyFile);
// Rewrites the file (hidden) with the lines; false when it could not be written.
bool WriteCommandHistory(const std::wstring& historyFile, const std::vector<std::wstring>& lines);

} // namespace zrx
