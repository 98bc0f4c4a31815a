/*
 * Runs short byte strings, many of them malformed, through the Japanese, UTF-8 and UTF-16 decoders
 * and compares the UTF-16 units that come out. Each test hands Check a decoder as a function
 * pointer together with a table of cases. Check supplies the output buffer, calls the decoder and
 * compares the text. The tests hold the decoders to one contract: they return the number of units
 * written, and that number does not exceed the number of input bytes. Every case gets a new
 * buffer, so none depends on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/text/Decoders.h"

namespace zrx::text {
namespace {

using Decoder = std::size_t (*)(const std::uint8_t*, std::size_t, char16_t*);

// A std::string made from a plain literal ends at the first zero byte, so inputs that contain
// zeros are built with an explicit length.
struct Case {
    const char* what;
    std::string bytes;
    std::u16string expected;
};

// The buffer is exactly one unit per input byte, the room the modules promise to keep within.
void Check(Decoder decode, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        // The extra last unit is a guard holding 0xA5A5. It also keeps the vector non-empty when
        // the input is empty.
        std::vector<char16_t> out(c.bytes.size() + 1, u'\xA5A5');
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        const std::size_t units = decode(bytes, c.bytes.size(), out.data());
        // This must stop the function: with a larger count, the string built on the next line
        // would read past the buffer.
        ASSERT_LE(units, c.bytes.size()) << c.what;
        EXPECT_EQ(std::u16string(out.data(), units), c.expected) << c.what;
        EXPECT_EQ(out.back(), u'\xA5A5') << c.what;
    }
}

TEST(TextDecoders, ShiftJisInvalidInput)
{
    // A lead byte with an impossible trail gives U+30FB and the trail is read again, which saves
    // the line break. In 85 40 the trail is possible but the pair has no character, so both bytes
    // go. Half-width katakana are the byte plus 0xFEC0: A1 gives U+FF61.
    Check(DecodeShiftJis, {
        {"stray lead keeps the line break", "\x82\r\n", u"\x30FB\r\n"},
        {"lead at the end", "a\x82", u"a\x30FB"},
        {"unmapped pair takes both bytes", "\x85\x40z", u"\x30FB" u"z"},
        {"single bytes outside the table", "\x80\xA0\xFD\xFE\xFF",
         u"\x0080\xF8F0\xF8F1\xF8F2\xF8F3"},
        {"half-width katakana", "\xA1\xDF", u"\xFF61\xFF9F"},
        {"user-defined area", "\xF0\x40", u"\xE000"},
    });
}

TEST(TextDecoders, EucJpInvalidInput)
{
    // After 8E, the out-of-range trail E0 is consumed with it, giving one U+30FB. 8F stands alone,
    // and A1 A1 after it is read as an ordinary pair. F5 21 gives U+E3AC because the 7-bit trails
    // continue after ten rows of 94: 0xE000 + 940.
    Check(DecodeEucJp, {
        {"stray lead keeps the line break", "\xA4\n", u"\x30FB\n"},
        {"katakana prefix with a kanji trail", "\x8E\xE0", u"\x30FB"},
        {"katakana prefix at the end", "\x8E", u"\x30FB"},
        {"three-byte form is not read as one", "\x8F\xA1\xA1", u"\x008F\x3000"},
        {"JIS X 0212 as lead and 7-bit trail", "\xA2\x2F", u"\x02D8"},
        {"user-defined rows", "\xF5\xA1\xF5\x21", u"\xE000\xE3AC"},
        {"A0 and FF", "\xA0\xFF", u"\xF8F0\xF8F3"},
    });
}

TEST(TextDecoders, Utf8InvalidInput)
{
    // A cut but valid beginning gives one U+FFFD, so E3 81 yields one. When the second byte can't
    // follow the lead, as in E0 80 AF, each byte gives its own. Split literals such as "\xBF" "a"
    // stop the hex escape from taking in the next letter.
    Check(DecodeUtf8, {
        {"truncated three-byte tail", "\xE3\x81", u"\xFFFD"},
        {"truncated then ascii", "\xE3\x81z", u"\xFFFD" u"z"},
        {"overlong two-byte", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"highest scalar", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"mark is kept", "\xEF\xBB\xBF" "a", u"\xFEFF" u"a"},
    });
}

TEST(TextDecoders, Iso2022JpStateMachine)
{
    // The current character set survives a line break, so $$ after \r\n is still kanji. In the
    // katakana set 0x31 gives 0x31 + 0xFF40 = U+FF71, and 0x0E and 0x0F switch that set on and
    // off. Known escapes vanish from the output; unknown or unfinished ones are copied as they
    // are.
    Check(DecodeIso2022Jp, {
        {"kanji then ascii", "\x1B$B$\"\x1B(Ba", u"\x3042" u"a"},
        {"line break inside a kanji run", "\x1B$B$\"\r\n$$", u"\x3042\r\n\x3044"},
        {"odd byte at the end of a kanji run", "\x1B$B$\"$", u"\x3042\x30FB"},
        {"kanji byte before a control", "\x1B$B$\n", u"\x30FB\n"},
        {"half-width katakana set", "\x1B(I1\x1B(Bz", u"\xFF71" u"z"},
        {"katakana set beyond 0x5F", "\x1B(I`", u"\x30FB"},
        {"shift out and in", "a\x0E\x31\x0F" "b", u"a\xFF71" u"b"},
        {"1990 announcer", "\x1B&@\x1B$B$\"", u"\x3042"},
        {"wave dash follows 932", "\x1B$B!A", u"\xFF5E"},
        {"NEC row 13", "\x1B$B-!", u"\x2460"},
        {"unknown escape is kept", "\x1B$(D\x22\x2F", u"\x1B$(D\x22\x2F"},
        {"escape at the end", "a\x1B", u"a\x1B"},
        {"escape and one byte at the end", "a\x1B(", u"a\x1B("},
        {"8-bit katakana", "\xB1\x80", u"\xFF71\x30FB"},
    });
}

TEST(TextDecoders, Utf16CopyReadsTheByteOrderOfTheMark)
{
    // Units are little-endian unless the text begins with FE FF, which swaps every unit and comes
    // out as U+FEFF. An odd last byte is dropped.
    Check(CopyUtf16, {
        {"two units", std::string("\x41\x00\x42\x30", 4), u"A\x3042"},
        {"odd", std::string("\x41\x00\x42", 3), u"A"},
        {"empty", "", u""},
        {"little-endian mark kept", std::string("\xFF\xFE\x41\x00", 4), u"\xFEFF" u"A"},
        {"big-endian mark kept, text swapped", std::string("\xFE\xFF\x00\x41\x30\x42\xD8\x3D\xDE\x00", 10),
         u"\xFEFF" u"A\x3042\xD83D\xDE00"},
        {"big endian, odd", std::string("\xFE\xFF\x00\x41\x30", 5), u"\xFEFF" u"A"},
        {"FE FF later is text", std::string("\x41\x00\xFE\xFF", 4), u"A\xFFFE"},
    });
    // This one skips the first two bytes whatever they hold, so 41 00 42 00 loses its A. They
    // still choose the byte order, and a single byte gives no text.
    Check(CopyUtf16AfterMark, {
        {"little endian", std::string("\xFF\xFE\x41\x00\x42\x30", 6), u"A\x3042"},
        {"big endian", std::string("\xFE\xFF\x00\x41\x30\x42", 6), u"A\x3042"},
        {"big-endian mark alone", std::string("\xFE\xFF", 2), u""},
        {"no mark: two bytes dropped, little endian", std::string("\x41\x00\x42\x00", 4), u"B"},
        {"big endian, odd", std::string("\xFE\xFF\x00\x41\x30", 5), u"A"},
        {"one byte", std::string("\xFE", 1), u""},
    });
}

} // namespace
} // namespace zrx::text
