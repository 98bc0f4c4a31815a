#include "modules/text/Detectors.h"

namespace zrx::text {

namespace {
constexpr std::uint8_t kEsc = 0x1B;
}

int DetectUtf8Mark(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes || size < 3)
        return 0;
    return bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 65001 : 0;
}

int DetectUtf16LeMark(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes || size < 2)
        return 0;
    return bytes[0] == 0xFF && bytes[1] == 0xFE ? 65534 : 0;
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
        if (c >= 0x81 && c <= 0x9F) {
            if (i + 1 == size)
                break;
            const unsigned t = bytes[i + 1];
            // Only pairs up to the end of the first kanji level make a convincing sample.
            if (c * 256 + t >= 0x989F)
                return 0;
            if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)))
                return 0;
            ++count;
            ++i;
            continue;
        }
        if (i + 1 != size)
            return 0;
    }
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
        std::size_t follow = 0;
        if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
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
