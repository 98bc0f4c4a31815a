/*
 * Splits a command line into name and value pairs in one pass from left to right. Parse drives a
 * Scanner that moves forward over the caller's text; each round skips spaces, reads one token and
 * copies it into the table, so the table stays valid after the caller's text is gone. Lookups walk
 * the stored order and fold ASCII case on both sides.
 */
#include "runlow/OptionTable.h"

namespace zrx::runlow {
namespace {

char16_t FoldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

class Scanner {
public:
    explicit Scanner(std::u16string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Has no bounds check: test AtEnd first, as the callers here do.
    char16_t Peek() const { return m_text[m_pos]; }
    void Advance() { ++m_pos; }

    void SkipSpaces()
    {
        while (!AtEnd() && Peek() == u' ')
            ++m_pos;
    }

    // Up to (not including) the first of `stops`, or the end.
    std::u16string_view TakeUntil(std::u16string_view stops)
    {
        std::size_t start = m_pos;
        while (!AtEnd() && stops.find(Peek()) == std::u16string_view::npos)
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    // Called on an opening character: the text up to its closing character, which is consumed.
    // An unclosed value runs to the end of the line.
    std::u16string_view TakeEnclosed(char16_t close)
    {
        Advance();
        std::u16string_view inside = TakeUntil(std::u16string_view(&close, 1));
        if (!AtEnd())
            Advance();
        return inside;
    }

    // Whatever follows a value in the same token is not part of anything.
    void SkipRestOfToken() { TakeUntil(u" "); }

private:
    std::u16string_view m_text;
    std::size_t m_pos = 0;
};

std::u16string_view TakeOptionValue(Scanner& scan)
{
    if (scan.AtEnd())
        return {};
    switch (scan.Peek()) {
    case u'"':
        return scan.TakeEnclosed(u'"');
    case u'\'':
        return scan.TakeEnclosed(u'\'');
    case u'[':
        return scan.TakeEnclosed(u']');
    default:
        return scan.TakeUntil(u" ");
    }
}

} // namespace

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

OptionTable OptionTable::Parse(std::u16string_view commandLine)
{
    OptionTable table;
    Scanner scan(commandLine);
    for (;;) {
        scan.SkipSpaces();
        // The limit counts stored options, so an oversized one that is skipped below takes no
        // place.
        if (scan.AtEnd() || table.m_options.size() >= kMaxOptions)
            break;
        std::u16string_view name;
        std::u16string_view value;
        if (scan.Peek() == u'/') {
            scan.Advance();
            name = scan.TakeUntil(u" =");
            // "/x" and "/x=" both end up with an empty value. From "/a='b c'd /e" come a with "b
            // c", then e; the d is dropped by SkipRestOfToken.
            if (!scan.AtEnd() && scan.Peek() == u'=') {
                scan.Advance();
                value = TakeOptionValue(scan);
            }
        } else {
            name = kBareName;
            value = scan.Peek() == u'"' ? scan.TakeEnclosed(u'"') : scan.TakeUntil(u" ");
        }
        scan.SkipRestOfToken();
        // Dropped whole, not cut short: a name of 31 characters is stored, one of 32 is not.
        if (name.size() > kMaxName || value.size() > kMaxValue)
            continue;
        table.m_options.push_back(Option{std::u16string(name), std::u16string(value)});
    }
    return table;
}

const Option* OptionTable::Find(std::u16string_view name) const
{
    for (const Option& option : m_options)
        if (EqualsNoCase(option.name, name))
            return &option;
    return nullptr;
}

} // namespace zrx::runlow
