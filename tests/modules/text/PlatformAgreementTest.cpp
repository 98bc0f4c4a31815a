// The modules against the platform converter, character for character, on valid input (the
// platform's handling of invalid bytes differs between systems).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LoadedModule.h"

namespace zrx::test {
namespace {

// True when the whole byte string converts to exactly one UTF-16 unit. Invalid input makes the
// call return 0 because of MB_ERR_INVALID_CHARS, and a pair that is really two one-byte characters
// returns 2, so both are refused.
bool PlatformAccepts(UINT codePage, const std::string& bytes)
{
    WCHAR out[4];
    return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                 static_cast<int>(bytes.size()), out, 4) == 1;
}

std::wstring PlatformDecode(UINT codePage, const std::string& bytes)
{
    // With a null output and size 0 the call just reports the units needed. The byte length is
    // passed explicitly, so no terminator is counted.
    const int units = ::MultiByteToWideChar(codePage, 0, bytes.data(),
                                            static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(units, L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                          units);
    return text;
}

// Every single byte and byte pair the platform accepts as one character, in one text; ASCII
// letters and line breaks between the pairs keep a misread lead byte from hiding.
std::string EveryValidCharacter(UINT codePage, int& pairs)
{
    std::string text;
    pairs = 0;
    // Byte 0 is left out, as is a zero trail byte below: LoadedModule::Decode reads its block as a
    // null-terminated string, so a zero would cut the text short.
    for (int lead = 1; lead < 256; ++lead) {
        const std::string single(1, static_cast<char>(lead));
        if (PlatformAccepts(codePage, single))
            text += single;
    }
    text += "\r\n";
    for (int lead = 0x80; lead < 256; ++lead) {
        for (int trail = 1; trail < 256; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            if (!PlatformAccepts(codePage, pair))
                continue;
            text += pair;
            // Pairs 16, 32 and 48 are followed by "x", pair 64 by a line break, and so on.
            if (++pairs % 16 == 0)
                text += (pairs % 64 == 0) ? "\r\n" : "x";
        }
    }
    return text;
}

void ExpectAgreement(const wchar_t* file, UINT codePage, const std::string& text)
{
    LoadedModule module(file);
    ASSERT_TRUE(module.entry);
    const std::wstring expected = PlatformDecode(codePage, text);
    ASSERT_FALSE(expected.empty());

    std::wstring block;
    ASSERT_TRUE(module.Decode(text, block));
    // The loop below indexes both strings with one counter, so the sizes must match first.
    ASSERT_EQ(block.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ(block[k], expected[k]) << "unit " << k;

    // The second route writes into the caller's memory. Its result is cut by the returned unit
    // count, not by a terminator.
    std::vector<WCHAR> buffer(text.size() + 1);
    const INT_PTR units = module.Call(kTextConvertDecodeInto, text, buffer.data());
    EXPECT_EQ(std::wstring(buffer.data(), units), expected);
}

TEST(TextPlatformAgreement, ShiftJis932EveryCharacter)
{
    int pairs = 0;
    const std::string text = EveryValidCharacter(932, pairs);
    // A platform that accepted few pairs would leave little to compare, so the floor keeps a
    // near-empty text from passing.
    EXPECT_GT(pairs, 7000);
    ExpectAgreement(L"CV_Shift-JIS_932.dll", 932, text);
}

TEST(TextPlatformAgreement, EucJp20932EveryCharacter)
{
    int pairs = 0;
    const std::string text = EveryValidCharacter(20932, pairs);
    EXPECT_GT(pairs, 7000);
    ExpectAgreement(L"CV_EUC-JP_20932.dll", 20932, text);
}

// Picks the shortest form by range, so U+3042 becomes E3 81 82. It does not check for surrogates
// or values above 0x10FFFF; the caller must keep them out.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

TEST(TextPlatformAgreement, Utf8EveryPlaneOneAndTwoThreeFourByteForm)
{
    // Every scalar value of the basic plane, and every 61st one above it up to the last.
    std::string text;
    for (char32_t c = 1; c < 0x10000; ++c) {
        // D800 to DFFF are surrogates, which have no valid UTF-8 form.
        if (c < 0xD800 || c > 0xDFFF)
            AppendUtf8(text, c);
    }
    for (char32_t c = 0x10000; c <= 0x10FFFF; c += 61)
        AppendUtf8(text, c);
    // Steps of 61 from 0x10000 end at 0x10FFD1, so the last scalar value is added by hand.
    AppendUtf8(text, 0x10FFFF);
    ExpectAgreement(L"CV_UTF8_65001.dll", CP_UTF8, text);
}

} // namespace
} // namespace zrx::test
