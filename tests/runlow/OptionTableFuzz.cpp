// Fuzzes the launcher's command-line parser and the rules built on it with arbitrary UTF-16.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runlow/LaunchRules.h"
#include "runlow/OptionTable.h"

using namespace zrx::runlow;

// Checked in every build type (assert would vanish in release builds).
static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string line(size / 2, u'\0');
    if (!line.empty())
        std::memcpy(line.data(), data, line.size() * 2);
    OptionTable table = OptionTable::Parse(line);
    Check(table.Options().size() <= OptionTable::kMaxOptions);
    for (const Option& option : table.Options()) {
        Check(option.name.size() <= OptionTable::kMaxName);
        Check(option.value.size() <= OptionTable::kMaxValue);
        Check(table.Find(option.name) != nullptr);
    }
    (void)ModeOf(table.Find(u"M"));
    (void)ShowCommandOf(table.Find(u"S"));
    if (const Option* program = table.Find(u"P")) {
        (void)RunAsParameters(program->value);
        const Option* parameters = table.Find(u"C");
        (void)TokenCommandLine(program->value, parameters ? parameters->value : std::u16string());
    }
    return 0;
}
