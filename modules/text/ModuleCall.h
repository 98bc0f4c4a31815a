#pragma once
// The entry logic shared by the five modules; each module's exported entry passes its own
// description and the caller's arguments.
#include <cstddef>
#include <cstdint>

#include "modules/text/TextConvertModule.h"

namespace zrx::text {

using DetectFunction = int (*)(const std::uint8_t* bytes, std::size_t size);
using DecodeFunction = std::size_t (*)(const std::uint8_t* bytes, std::size_t size, char16_t* out);

struct ModuleDescription {
    DetectFunction signature; // type 11, or null
    DetectFunction escape;    // type 12, or null
    DetectFunction pattern;   // type 13, or null
    DecodeFunction decode; // types 20 and 30
    // The UTF-16 module's type 20 instead: it reads the whole buffer but drops the two-byte
    // mark (present or not), and a mark alone is an empty text, not a failure. Null elsewhere.
    DecodeFunction decodeAfterMark;
};

INT_PTR RunModuleCall(const ModuleDescription& module, int type, const BYTE* bytes, int length,
                      WCHAR* output) noexcept;

} // namespace zrx::text
