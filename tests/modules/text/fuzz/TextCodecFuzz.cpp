// One libFuzzer target per decoder and per detector, chosen by a ZRX_FUZZ_* definition.
// Decoders write into a heap buffer of exactly one unit per input byte, so AddressSanitizer
// catches any write past the room the modules promise to keep within.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "modules/text/Decoders.h"
#include "modules/text/Detectors.h"

namespace {

using namespace zrx::text;

[[maybe_unused]] void Decode(std::size_t (*decode)(const std::uint8_t*, std::size_t, char16_t*),
                             const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> input(data, data + size); // own copy: exact bounds for ASan
    std::vector<char16_t> out(size);
    if (decode(input.data(), input.size(), out.data()) > size)
        std::abort();
}

[[maybe_unused]] void Detect(int (*detect)(const std::uint8_t*, std::size_t), int codePage,
                             const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> input(data, data + size);
    const int answer = detect(input.data(), input.size());
    if (answer != 0 && answer != codePage)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
#if defined(ZRX_FUZZ_DECODE_SHIFTJIS)
    Decode(DecodeShiftJis, data, size);
#elif defined(ZRX_FUZZ_DECODE_EUCJP)
    Decode(DecodeEucJp, data, size);
#elif defined(ZRX_FUZZ_DECODE_UTF8)
    Decode(DecodeUtf8, data, size);
#elif defined(ZRX_FUZZ_DECODE_ISO2022JP)
    Decode(DecodeIso2022Jp, data, size);
#elif defined(ZRX_FUZZ_DECODE_UTF16)
    Decode(CopyUtf16, data, size);
#elif defined(ZRX_FUZZ_DECODE_UTF16_AFTER_MARK)
    Decode(CopyUtf16AfterMark, data, size);
#elif defined(ZRX_FUZZ_DETECT_UTF8_MARK)
    Detect(DetectUtf8Mark, 65001, data, size);
#elif defined(ZRX_FUZZ_DETECT_UTF16_MARK)
    Detect(DetectUtf16Mark, 65534, data, size);
#elif defined(ZRX_FUZZ_DETECT_JIS_ESCAPE)
    Detect(DetectIso2022JpEscape, 50220, data, size);
#elif defined(ZRX_FUZZ_DETECT_SHIFTJIS)
    Detect(DetectShiftJisPattern, 932, data, size);
#elif defined(ZRX_FUZZ_DETECT_EUCJP)
    Detect(DetectEucJpPattern, 20932, data, size);
#elif defined(ZRX_FUZZ_DETECT_UTF8)
    Detect(DetectUtf8Pattern, 65001, data, size);
#else
#error "no fuzz subject chosen"
#endif
    return 0;
}
