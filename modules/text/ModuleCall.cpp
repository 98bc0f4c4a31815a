#include "modules/text/ModuleCall.h"

#include <cwchar>

#include "common/WinHandles.h"

namespace zrx::text {

static_assert(sizeof(WCHAR) == sizeof(char16_t));

namespace {

INT_PTR Detect(DetectFunction test, const BYTE* bytes, int length)
{
    if (!test || !bytes || length <= 0)
        return 0;
    return test(bytes, static_cast<std::size_t>(length));
}

// Type 20: a fixed block sized for the worst case, shrunk to the text once it is known.
INT_PTR DecodeToBlock(const ModuleDescription& module, const BYTE* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    const std::size_t size = static_cast<std::size_t>(length);
    const bool afterMark = module.decodeAfterMark != nullptr;
    if (afterMark && size < 2)
        return 0;
    UniqueHGlobal block(::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (size + 1) * sizeof(char16_t)));
    if (!block)
        return 0;
    auto* text = reinterpret_cast<char16_t*>(block.get());
    const DecodeFunction decode = afterMark ? module.decodeAfterMark : module.decode;
    const std::size_t units = decode(bytes, size, text);
    if (units == 0 && !afterMark)
        return 0;
    text[units] = 0;
    if (units < size) {
        // A fixed block shrinks in place; when it cannot, the larger block serves as well.
        if (HGLOBAL smaller = ::GlobalReAlloc(block.get(), (units + 1) * sizeof(char16_t), 0)) {
            block.release();
            block.reset(smaller);
        }
    }
    return reinterpret_cast<INT_PTR>(block.release());
}

// Type 30: the caller's buffer holds length + 1 units; no decoder writes more than one unit
// per input byte.
INT_PTR DecodeIntoBuffer(const ModuleDescription& module, const BYTE* bytes, int length,
                         WCHAR* output)
{
    if (!bytes || !output || length < 0)
        return 0;
    auto* text = reinterpret_cast<char16_t*>(output);
    const std::size_t units = module.decode(bytes, static_cast<std::size_t>(length), text);
    text[units] = 0;
    return static_cast<INT_PTR>(std::wcslen(output));
}

} // namespace

INT_PTR RunModuleCall(const ModuleDescription& module, int type, const BYTE* bytes, int length,
                      WCHAR* output) noexcept
{
    try {
        switch (type) {
        case kTextConvertSignature:
            return Detect(module.signature, bytes, length);
        case kTextConvertEscape:
            return Detect(module.escape, bytes, length);
        case kTextConvertPattern:
            return Detect(module.pattern, bytes, length);
        case kTextConvertDecode:
            return DecodeToBlock(module, bytes, length);
        case kTextConvertDecodeInto:
            return DecodeIntoBuffer(module, bytes, length, output);
        default:
            // The probe (-1) is not handled: 0 tells the viewer to keep the module.
            return 0;
        }
    } catch (...) {
        return 0;
    }
}

} // namespace zrx::text
