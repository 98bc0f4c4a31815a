/*
 * Splits a command line into a fixed table of key and value copies and looks options up in it.
 * ParseCommandLine walks the text once with a Scanner, whose position only moves forward, and the
 * last stored record is followed by an end marker at which FindCommandLineArg stops. Tokens that
 * are too long are skipped without an error, as is anything after the tenth record.
 */
#include "zrx/core/CommandLine.h"

#include <cwctype>

namespace zrx {
namespace {

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

class Scanner {
public:
    explicit Scanner(std::wstring_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // The 0 at the end matches no opening character, so /x= as the last token gets an empty value
    // instead of a read past the text.
    wchar_t Peek() const { return AtEnd() ? L'\0' : m_text[m_pos]; }
    void Advance() { ++m_pos; }
    void SkipSpaces()
    {
        while (!AtEnd() && m_text[m_pos] == L' ')
            ++m_pos;
    }
    // Up to (not including) the first of `stops`, or the end.
    std::wstring_view ReadUntilAny(std::wstring_view stops)
    {
        size_t start = m_pos;
        while (!AtEnd() && stops.find(m_text[m_pos]) == std::wstring_view::npos)
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // Up to the closing character, which is skipped.
    std::wstring_view ReadEnclosed(wchar_t close)
    {
        std::wstring_view inner = ReadUntilAny(std::wstring_view(&close, 1));
        if (!AtEnd())
            ++m_pos;
        return inner;
    }

private:
    std::wstring_view m_text;
    size_t m_pos = 0;
};

wchar_t ClosingFor(wchar_t open)
{
    switch (open) {
    case L'"': return L'"';
    case L'\'': return L'\'';
    case L'[': return L']';
    default: return 0;
    }
}

} // namespace

// For "C:\My Docs" /x=[a b]c /y the records are @ with C:\My Docs, x with a b, and y with an empty
// value; the glued c is dropped and slot 3 holds the end marker.
CommandLineTable ParseCommandLine(std::wstring_view commandLine)
{
    CommandLineTable table{};
    size_t count = 0;
    auto store = [&](std::wstring_view key, std::wstring_view value) {
        table[count].valid = 1;
        table[count].key.assign(key);
        table[count].value.assign(value);
        ++count;
        // Stays in bounds after the tenth record: count is then 10 and the array has 11 slots.
        table[count].valid = kArgEndMarker;
    };
    table[0].valid = kArgEndMarker;

    Scanner in(commandLine);
    while (count < kCommandLineArgs) {
        in.SkipSpaces();
        if (in.AtEnd())
            break;
        if (in.Peek() != L'/') {
            std::wstring_view token;
            if (in.Peek() == L'"') {
                in.Advance();
                token = in.ReadEnclosed(L'"');
            } else {
                token = in.ReadUntilAny(L" ");
            }
            if (token.size() < kArgValueChars)
                store(L"@", token);
        } else {
            in.Advance();
            // A space before the equals sign ends the option: /x =5 gives x without a value, then
            // =5 as a positional argument.
            std::wstring_view name = in.ReadUntilAny(L" =");
            bool hasValue = in.Peek() == L'=';
            std::wstring_view value;
            if (hasValue) {
                in.Advance();
                if (wchar_t close = ClosingFor(in.Peek())) {
                    in.Advance();
                    // Without its closing character the value runs to the end of the line, spaces
                    // and later options included.
                    value = in.ReadEnclosed(close);
                } else {
                    value = in.ReadUntilAny(L" ");
                }
            }
            // An over-long name or value is dropped, but its value is still consumed so that
            // the tokens after it are read as they were written.
            if (name.size() < kArgKeyChars && value.size() < kArgValueChars)
                store(name, value);
        }
        // Characters glued to a closing quote belong to nothing.
        in.ReadUntilAny(L" ");
    }
    return table;
}

const CommandLineArg* FindCommandLineArg(const CommandLineTable& table, std::wstring_view key)
{
    for (const CommandLineArg& arg : table) {
        if (arg.valid != 1)
            break;
        if (EqualsNoCase(arg.key, key))
            return &arg;
    }
    return nullptr;
}

} // namespace zrx
