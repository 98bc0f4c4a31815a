#pragma once
// The launcher's command line: "/name", "/name=value" with the value in double quotes, single
// quotes, square brackets or up to the next space, and bare arguments kept under "@".
// Portable (no windows.h) so the parser also runs under libFuzzer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zrx::runlow {

struct Option {
    std::u16string name;
    std::u16string value;
};

class OptionTable {
public:
    static constexpr std::size_t kMaxOptions = 11;
    static constexpr std::size_t kMaxName = 31;
    static constexpr std::size_t kMaxValue = 261;
    // Bare arguments are kept under this name and never used.
    static constexpr char16_t kBareName[] = u"@";

    static OptionTable Parse(std::u16string_view commandLine);

    // The first option of that name (case-insensitive), or nullptr when absent.
    const Option* Find(std::u16string_view name) const;
    const std::vector<Option>& Options() const { return m_options; }

private:
    std::vector<Option> m_options;
};

// Case-insensitive for ASCII letters: option names and mode values are plain ASCII words.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

} // namespace zrx::runlow
