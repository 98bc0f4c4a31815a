#include "zrx/tools/CommandVariables.h"

#include <windows.h>

#include <array>

namespace zrx {

namespace {

constexpr const wchar_t* kNames[kCommandVariableCount] = {
    L"OS",         L"SYSTEM",    L"SYSTEM32", L"EXEDIR",  L"THIS",    L"SELECT",   L"PATHDIR",   L"ONEDRIVE",
    L"DOWNLOAD",   L"DESKTOP",   L"MYDOCUMENT", L"MYPICTURE", L"MYMUSIC", L"MYVIDEO", L"PROGRAM", L"PROGRAM86",
    L"USER",       L"USERALL",
};

std::array<std::wstring, kCommandVariableCount> g_values;

std::optional<std::wstring> ProcessEnvironment(const std::wstring& name)
{
    std::wstring value(256, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        DWORD length = ::GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0)
            return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::wstring>(L"");
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);  // the size asked for, terminating zero included
    }
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

int FindProgramVariable(const std::wstring& name)
{
    for (int i = 0; i < kCommandVariableCount; ++i)
        if (::CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), kNames[i], -1, TRUE) == CSTR_EQUAL)
            return i;
    return -1;
}

} // namespace

const wchar_t* CommandVariableName(int index)
{
    return index >= 0 && index < kCommandVariableCount ? kNames[index] : L"";
}

const std::wstring& CommandVariableValue(int index)
{
    static const std::wstring empty;
    return index >= 0 && index < kCommandVariableCount ? g_values[index] : empty;
}

void SetCommandVariable(int index, std::wstring value)
{
    if (index >= 0 && index < kCommandVariableCount)
        g_values[index] = std::move(value);
}

std::wstring ExpandCommandVariables(std::wstring_view text)
{
    return ExpandCommandVariables(text, ProcessEnvironment);
}

std::wstring ExpandCommandVariables(std::wstring_view text, const EnvironmentLookup& environment)
{
    std::wstring result;
    auto append = [&](std::wstring_view part) {
        result.append(part.substr(0, kExpansionLimit - result.size()));
    };
    size_t i = 0;
    while (i < text.size() && result.size() < kExpansionLimit) {
        if (text[i] != L'%') {
            size_t next = text.find(L'%', i);
            append(text.substr(i, next == std::wstring_view::npos ? std::wstring_view::npos : next - i));
            i = next == std::wstring_view::npos ? text.size() : next;
            continue;
        }
        const bool program = i + 1 < text.size() && text[i + 1] == L'%';
        i += program ? 2 : 1;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        size_t end = text.find(L'%', i);
        std::wstring name(text.substr(i, end == std::wstring_view::npos ? std::wstring_view::npos : end - i));
        i = end == std::wstring_view::npos ? text.size() : end + 1;
        if (program) {
            if (i < text.size() && text[i] == L'%')
                ++i;
            if (int index = FindProgramVariable(name); index >= 0)
                append(g_values[index]);
        } else if (!name.empty()) {
            if (std::optional<std::wstring> value = environment(name))
                append(*value);
        }
    }
    return result;
}

} // namespace zrx
