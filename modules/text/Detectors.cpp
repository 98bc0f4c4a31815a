#include "modules/text/Detectors.h"

#include <algorithm>

namespace zrx::text {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Continuation bytes a UTF-8 lead byte takes, 0 when it is no lead byte.
std::size_t Utf8Follow(unsigned c)
{
    if (c >= 0xC2 && c <= 0xDF)
        return 1;
    if (c >= 0xE0 && c <= 0xEF)
        return 2;
    if (c >= 0xF0 && c <= 0xF4)
        return 3;
    return 0;
}

// True when the bytes are UTF-8 with at least one multi-byte character, allowing only the last
// character to be cut off. Such text is almost never Shift-JIS: its lead bytes 0x81 to 0x9F are
// UTF-8 continuation bytes.
bool ReadsAsUtf8(const std::uint8_t* bytes, std::size_t size)
{
    bool multiByte = false;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] < 0x80)
            continue;
        const std::size_t follow = Utf8Follow(bytes[i]);
        if (follow == 0)
            return false;
        const std::size_t present = std::min(follow, size - i - 1);
        for (std::size_t k = 1; k <= present; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        }
        multiByte = true;
        i += present;
    }
    return multiByte;
}

} // namespace

int DetectUtf8Mark(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes || size < 3)
        return 0;
    return bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 65001 : 0;
}

int DetectUtf16Mark(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes || size < 2)
        return 0;
    const bool little = bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool big = bytes[0] == 0xFE && bytes[1] == 0xFF;
    return little || big ? 65534 : 0;
}

int DetectIso2022JpEscape(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes)
        return 0;
    bool designatorSeen = false;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != kEsc)
            continue;
        if (i + 1 == size)
            return 0;
        const std::uint8_t next = bytes[++i];
        if (designatorSeen)
            return next == '(' ? 50220 : 0;
        if (next != '$')
            return 0;
        designatorSeen = true;
    }
    return 0;
}

// In the three pattern tests a bad byte ends the walk; the text still passes when that byte
// was the last one, so that a buffer cut in the middle of a character is not held against it.

int DetectShiftJisPattern(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes)
        return 0;
    int count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned c = bytes[i];
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF))
            continue;
        // Lead bytes of code page 932: both ranges, so that second-level kanji (0x989F and up,
        // lead bytes 0xE0 to 0xEA) and the extension rows count like first-level ones.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            if (i + 1 == size)
                break;
            const unsigned t = bytes[i + 1];
            if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)))
                return 0;
            ++count;
            ++i;
            continue;
        }
        if (i + 1 != size)
            return 0;
    }
    // With lead bytes 0xE0 to 0xEF accepted, Japanese UTF-8 (E3 81 93 ...) passes as well; the
    // Shift-JIS module comes first in the list, so it gives way to text that reads as UTF-8.
    if (count > 0 && ReadsAsUtf8(bytes, size))
        return 0;
    return count > 0 ? 932 : 0;
}

int DetectEucJpPattern(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes)
        return 0;
    int count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned c = bytes[i];
        if (c < 0x80)
            continue;
        const bool kana = c == 0x8E;
        if (!kana && !(c >= 0xA1 && c <= 0xFE)) {
            if (i + 1 != size)
                return 0;
            break;
        }
        if (i + 1 == size)
            break;
        const unsigned t = bytes[i + 1];
        if (!kana && ((c == 0xC8 && t == 0xFE) || (c == 0xC6 && t == 0xFD)))
            return 20932;
        const bool trailOk = kana ? (t >= 0xA1 && t <= 0xDF) : (t >= 0xA1 && t <= 0xFE);
        if (!trailOk) {
            if (i + 2 != size)
                return 0;
            break;
        }
        ++count;
        ++i;
    }
    return count > 0 ? 20932 : 0;
}

int DetectUtf8Pattern(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes)
        return 0;
    int count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned c = bytes[i];
        if (c < 0x80)
            continue;
        const std::size_t follow = Utf8Follow(c);
        bool ok = follow > 0 && size - i - 1 >= follow;
        for (std::size_t k = 1; ok && k <= follow; ++k)
            ok = (bytes[i + k] & 0xC0) == 0x80;
        if (!ok) {
            if (i + 1 != size)
                return 0;
            break;
        }
        ++count;
        i += follow;
    }
    return count > 0 ? 65001 : 0;
}

} // namespace zrx::text
