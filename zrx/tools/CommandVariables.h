#pragma once
// The program's named variables (%%NAME%%) and the expansion of texts that hold them and
// environment variables (%NAME%): tool paths, tool command lines and the texts tools send.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zrx {

enum CommandVariableIndex : int {
    kVarOs, kVarSystem, kVarSystem32, kVarExeDir, kVarThis, kVarSelect, kVarPathDir, kVarOneDrive,
    kVarDownload, kVarDesktop, kVarMyDocument, kVarMyPicture, kVarMyMusic, kVarMyVideo, kVarProgram,
    kVarProgram86, kVarUser, kVarUserAll,
    kCommandVariableCount
};

// "OS", "SYSTEM", ... by index.
const wchar_t* CommandVariableName(int index);
const std::wstring& CommandVariableValue(int index);
void SetCommandVariable(int index, std::wstring value);

// Fills the values that do not change while the program runs (all but THIS, SELECT, PATHDIR).
void InitCommandVariables(const std::wstring& programFolder);

// An environment variable's value, or none when it does not exist.
using EnvironmentLookup = std::function<std::optional<std::wstring>(const std::wstring& name)>;

// Expands %NAME% from the environment and %%NAME%% from the program's variables; unknown names
// vanish. The result is bounded (kExpansionLimit characters): a text that names a long variable
// many times cannot grow without end.
std::wstring ExpandCommandVariables(std::wstring_view text);
std::wstring ExpandCommandVariables(std::wstring_view text, const EnvironmentLookup& environment);

constexpr size_t kExpansionLimit = 1 << 20;

} // namespace zrx
