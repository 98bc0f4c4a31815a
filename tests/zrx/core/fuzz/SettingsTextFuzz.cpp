// Fuzzes the readers of view values and signed decimals: any text gives a value, never a crash;
// texts that start neither with "RGB" nor "0x" give 0, an empty text the default.
// Longer run: scripts/fuzz.sh zrx_fuzz_settings_text 600
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "zrx/core/SettingsText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    std::uint32_t value = zrx::ParseViewValue(text, 0x1234);
    if (text.empty() && value != 0x1234)
        std::abort();
    bool rgb = text.rfind(L"RGB", 0) == 0;
    bool hex = text.rfind(L"0x", 0) == 0 || text.rfind(L"0X", 0) == 0;
    if (!text.empty() && !rgb && !hex && value != 0)
        std::abort();
    zrx::ParseSignedDecimal(text);
    return 0;
}
