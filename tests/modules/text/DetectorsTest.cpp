/*
 * Checks the functions that judge a text's encoding from its bytes; each answers a code page
 * number, or 0 when the text is not its kind. Every test passes a detector and a table of cases to
 * Check. The mark tests look only at the start of the text, the escape test looks for a pair of
 * JIS escapes, and the pattern tests walk lead and trail bytes. Pure 7-bit text gives 0 in the
 * pattern tests, because it is no evidence for any encoding. The detectors do not exclude one
 * another: the last test holds a text that two of them accept, so the order in which they are
 * asked matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "modules/text/Detectors.h"

namespace zrx::text {
namespace {

using Detector = int (*)(const std::uint8_t*, std::size_t);

struct Case {
    const char* what;
    std::string bytes;
    int expected;
};

// Uses EXPECT, so one failing row does not hide the rows after it.
void Check(Detector detect, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        EXPECT_EQ(detect(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()),
                  c.expected)
            << c.what;
    }
}

// Keeps zero bytes, which a string made from a plain literal would lose: Bytes({0xFF, 0xFE, 0x41,
// 0}) has four bytes.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

TEST(TextDetectors, Marks)
{
    // All three bytes are needed, and only at the start of the text.
    Check(DetectUtf8Mark, {
        {"mark", "\xEF\xBB\xBF", 65001},
        {"mark and text", "\xEF\xBB\xBFhello", 65001},
        {"two bytes of it", "\xEF\xBB", 0},
        {"mark later", "a\xEF\xBB\xBF", 0},
        {"empty", "", 0},
    });
    // Both byte orders give the same number, 65534, so the answer does not tell which one the text
    // uses.
    Check(DetectUtf16Mark, {
        {"little endian", Bytes({0xFF, 0xFE}), 65534},
        {"with text", Bytes({0xFF, 0xFE, 0x41, 0}), 65534},
        {"big endian", Bytes({0xFE, 0xFF, 0, 0x41}), 65534},
        {"big endian mark alone", Bytes({0xFE, 0xFF}), 65534},
        {"one byte", Bytes({0xFF}), 0},
        {"one byte of the big-endian mark", Bytes({0xFE}), 0},
        {"mark bytes doubled", Bytes({0xFF, 0xFF, 0x41, 0}), 0},
        {"mark later", Bytes({0x41, 0, 0xFF, 0xFE}), 0},
    });
}

TEST(TextDetectors, JisEscapes)
{
    // The first escape must be followed by $ and the second by an opening parenthesis. The letter
    // after that is free: both B and @ open kanji, and J closes it as well as B. An escape in the
    // last place has no byte after it and must not cause a read beyond the end.
    Check(DetectIso2022JpEscape, {
        {"kanji in and out", "a\x1B$B$\"\x1B(Bz", 50220},
        {"kanji in, roman out", "\x1B$@0!\x1B(J", 50220},
        {"first escape not $", "\x1B(B\x1B$B", 0},
        {"second escape not (", "\x1B$B\x1B$@", 0},
        {"only one escape", "\x1B$B0!", 0},
        {"escape as last byte", "\x1B$B0!\x1B", 0},
        {"lone escape", "\x1B", 0},
        {"none", "plain", 0},
    });
    // A null pointer gives 0 even with a length that claims four bytes.
    EXPECT_EQ(DetectIso2022JpEscape(nullptr, 4), 0);
}

TEST(TextDetectors, ShiftJisPattern)
{
    // At least one two-byte character is needed, so B1 B2 B3 alone gives 0 and adding 82 A0 gives
    // 932. Trails run from 40 to 7E and 80 to FC. The last byte is not held against the text: 82
    // A0 FD passes, but with a z behind it FD is in the middle and the answer is 0. Text that is
    // valid UTF-8, even cut in its last character, is refused although E3 81, 93 E3 and 82 93
    // would do as pairs.
    Check(DetectShiftJisPattern, {
        {"7-bit ascii counts nothing", "hello, world\r\n", 0},
        {"hiragana", "a\x82\xA0\x82\xA2", 932},
        {"half-width katakana alone is not counted", "\xB1\xB2\xB3", 0},
        {"katakana with one pair", "\xB1\x82\xA0", 932},
        {"lone lead byte at the end still passes", "\x82\xA0\x82", 932},
        {"bad trail byte", "\x82\x20", 0},
        {"trail 0x7F", "\x82\x7F", 0},
        {"trail 0x3F", "\x82\x3F", 0},
        {"trail 0xFD", "\x82\xFDz", 0},
        {"lowest and highest trail bytes", "\x81\x40\x9F\xFC", 932},
        {"0x80 in the middle", "\x82\xA0\x80z", 0},
        {"0xA0 in the middle", "\x82\xA0\xA0z", 0},
        {"0xFD as last byte", "\x82\xA0\xFD", 932},
        {"0xFD in the middle", "\x82\xA0\xFDz", 0},
        // Code page 932 leads with 0xE0 to 0xFC too: second-level kanji and the extension rows.
        {"second-level kanji 0x989F", "\x98\x9F", 932},
        {"kanji with lead bytes 0xE0 and 0xEA", "\xE0\x40\xEA\xA4", 932},
        {"extension rows up to lead 0xFC", "\xED\x40\xFA\x40\xFC\x4B", 932},
        {"lead 0xFC with a bad trail", "\xFC\x3Fz", 0},
        {"Japanese text with a second-level kanji", "\x93\xFA\x96\x7B\x8C\xEA\x82\xC5\xE4\x70", 932},
        // Japanese UTF-8 also passes the wider ranges; it is left to the UTF-8 module.
        {"UTF-8 hiragana", "\xE3\x81\x93\xE3\x82\x93", 0},
        {"UTF-8 cut in its last character", "\xE3\x81\x93\xE3\x82", 0},
        {"UTF-8 two-byte characters", "\xC3\xA9t\xC3\xA9", 0},
        {"not UTF-8 after all: a Shift-JIS lead 0x82 follows", "\xE3\x81\x93\x82\xA0", 932},
    });
}

TEST(TextDetectors, EucJpPattern)
{
    // A fault counts only when more text follows: A4 A2 8E E0 passes, while 8E E0 z does not.
    // After 8E the trail must lie in A1 to DF. C8 FE and C6 FD settle the answer on the spot, so
    // the invalid bytes after them are not looked at.
    Check(DetectEucJpPattern, {
        {"7-bit ascii counts nothing", "plain", 0},
        {"hiragana", "\xA4\xA2\xA4\xA4", 20932},
        {"half-width katakana", "\x8E\xB1", 20932},
        {"bad katakana trail", "\x8E\xE0z", 0},
        {"bad katakana trail at the end", "\xA4\xA2\x8E\xE0", 20932},
        {"lone lead byte at the end", "\xA4\xA2\xA4", 20932},
        {"bad trail", "\xA4\x41z", 0},
        {"0x8F three-byte form is refused", "\x8F\xA2\xAF", 0},
        {"0x8F at the end", "\xA4\xA2\x8F", 20932},
        {"C8 FE answers at once", "\xC8\xFE\x80\x80", 20932},
        {"C6 FD answers at once", "\xC6\xFD\xFF", 20932},
        // Both ends of the two-byte range hold: 0xA1 and 0xFE lead and trail, 0xA0 and 0xFF not.
        {"lead and trail 0xFE", "\xFE\xFE", 20932},
        {"lead 0xFE, trail 0xA1", "\xFE\xA1z", 20932},
        {"lead and trail 0xA1", "\xA1\xA1", 20932},
        {"lead 0xFF", "\xFF\xA1z", 0},
        {"lead 0xA0", "\xA0\xA1z", 0},
        {"trail 0xFF", "\xA4\xFFz", 0},
        {"trail 0xA0", "\xA4\xA0z", 0},
        {"katakana trail 0xDF and 0xE0", "\x8E\xDF\x8E\xE0z", 0},
        {"katakana trail 0xDF", "\x8E\xA1\x8E\xDF", 20932},
    });
}

TEST(TextDetectors, Utf8Pattern)
{
    // The leniency covers one last byte only. C3 A9 E3 passes with its lone lead, and so does a
    // stray 80 at the end, but in C3 A9 E3 81 the broken sequence starts before the last byte and
    // gives 0. C0 and F5 are refused as leads.
    Check(DetectUtf8Pattern, {
        {"7-bit ascii counts nothing", "plain", 0},
        {"two, three and four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", 65001},
        {"lone lead byte at the end passes", "\xC3\xA9\xE3", 65001},
        {"truncated tail does not pass", "\xC3\xA9\xE3\x81", 0},
        {"missing continuation", "\xE3\x81z", 0},
        {"C0 is not a lead byte", "\xC0\x80", 0},
        {"F5 is not a lead byte", "\xC3\xA9\xF5\x80\x80\x80", 0},
        {"stray continuation at the end", "\xC3\xA9\x80", 65001},
        {"mark is text too", "\xEF\xBB\xBF", 65001},
    });
}

TEST(TextDetectors, EucJpTextThatAlsoPassesShiftJis)
{
    // EUC-JP half-width katakana (8E xx) reads as a Shift-JIS kanji pair and A4 A2 as two
    // half-width katakana: both pattern tests accept it, and the module order decides.
    const std::string text = "\x8E\xB1\xA4\xA2";
    // Detectors take unsigned bytes; through plain char, values from 0x80 up would be negative
    // where char is signed.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    EXPECT_EQ(DetectEucJpPattern(bytes, text.size()), 20932);
    EXPECT_EQ(DetectShiftJisPattern(bytes, text.size()), 932);
}

} // namespace
} // namespace zrx::text
