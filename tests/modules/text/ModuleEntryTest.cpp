/*
 * Loads the text module DLLs and drives each through its one exported entry, whose type argument
 * selects the work. Types 11, 12 and 13 are the detection passes and answer a code page or 0. Type
 * 20 returns the decoded text as a global memory block, and type 30 writes it into the caller's
 * buffer and returns the number of units. The tests check that a module answers only for its own
 * kind of text, that bad arguments write nothing, and that decoding stays within length + 1 units
 * including the terminator.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modules/text/TextConvertModule.h"
#include "support/LoadedModule.h"

namespace zrx::test {
namespace {

const std::string kUtf8Mark = "\xEF\xBB\xBF";

TEST(TextModuleEntry, EveryModuleExportsTheEntryAndKeepsItselfOnTheProbe)
{
    for (const wchar_t* file : kModuleFiles) {
        SCOPED_TRACE(Narrow(file));
        LoadedModule module(file);
        ASSERT_TRUE(module.dll);
        ASSERT_NE(module.entry, nullptr);
        // The probe has to work with no window, text or buffer, and answers 0.
        EXPECT_EQ(module.entry(nullptr, kTextConvertProbe, nullptr, 0, nullptr), 0);
        // The text begins with a UTF-8 mark, which the UTF-8 module claims on pass 11. A zero here
        // therefore shows that the type was refused, not the text.
        for (int type : {0, 1, 10, 14, 21, 31, -2})
            EXPECT_EQ(module.Call(type, kUtf8Mark + "\xE3\x81\x82"), 0) << type;
    }
}

// Each module answers only its own detection passes, with its own code page.
TEST(TextModuleEntry, AnswersOnlyItsOwnDetectionPasses)
{
    const std::string sjis = "\x82\xA0\x82\xA2";         // two hiragana
    const std::string euc = "\xA4\xA2\xA4\xA4";          // the same in EUC-JP
    const std::string utf8 = kUtf8Mark + "\xE3\x81\x82"; // mark + one hiragana
    const std::string utf16 = "\xFF\xFE\x42\x30";
    const std::string jis = "\x1B$B$\"\x1B(B";
    // One row holds a text and the answers due on the three passes. UTF-8 with a mark is claimed
    // on passes 11 and 13, without one on 13 only, while UTF-16 is claimed by its mark alone.
    struct Case {
        const wchar_t* file;
        std::string bytes;
        INT_PTR pass11, pass12, pass13;
    } cases[] = {
        {L"CV_Shift-JIS_932.dll", sjis, 0, 0, 932},
        {L"CV_EUC-JP_20932.dll", euc, 0, 0, 20932},
        {L"CV_UTF8_65001.dll", utf8, 65001, 0, 65001},
        {L"CV_UTF8_65001.dll", "\xE3\x81\x82", 0, 0, 65001},
        {L"CV_UNICODE_65534.dll", utf16, 65534, 0, 0},
        {L"CV_UNICODE_65534.dll", "\xFE\xFF\x30\x42", 65534, 0, 0},
        {L"CV_JIS_50220.dll", jis, 0, 50220, 0},
        // Other modules' texts.
        {L"CV_UNICODE_65534.dll", utf8, 0, 0, 0},
        {L"CV_JIS_50220.dll", sjis, 0, 0, 0},
        {L"CV_UTF8_65001.dll", utf16, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.file) + " " + c.bytes);
        // Loaded anew for each row, so an answer can't depend on the texts asked about before.
        LoadedModule module(c.file);
        ASSERT_TRUE(module.entry);
        EXPECT_EQ(module.Call(kTextConvertSignature, c.bytes), c.pass11);
        EXPECT_EQ(module.Call(kTextConvertEscape, c.bytes), c.pass12);
        EXPECT_EQ(module.Call(kTextConvertPattern, c.bytes), c.pass13);
    }
}

TEST(TextModuleEntry, NullInputNegativeLengthAndNullBufferAnswerZeroAndWriteNothing)
{
    // Begins with a UTF-16 mark, so that module would answer if the arguments were good; the zeros
    // below must come from the bad argument.
    const BYTE bytes[] = {0xFF, 0xFE, 0x41, 0x00, 0xEF, 0xBB, 0xBF};
    for (const wchar_t* file : kModuleFiles) {
        SCOPED_TRACE(Narrow(file));
        LoadedModule module(file);
        ASSERT_TRUE(module.entry);
        WCHAR buffer[16];
        for (int type : {11, 12, 13, 20, 30}) {
            // Refilled for each type, so a write by one can't be mistaken for a write by the next.
            std::fill(std::begin(buffer), std::end(buffer), WCHAR(0x5A5A));
            EXPECT_EQ(module.entry(nullptr, type, nullptr, 7, buffer), 0) << type;
            EXPECT_EQ(module.entry(nullptr, type, bytes, -1, buffer), 0) << type;
            // INT_MIN has no positive counterpart, so a module must test the sign and not negate
            // the length. With -1, length + 1 would be 0.
            EXPECT_EQ(module.entry(nullptr, type, bytes, INT_MIN, buffer), 0) << type;
            EXPECT_EQ(module.entry(nullptr, type, bytes, 0, nullptr), 0) << type;
            // Looking at the first unit is enough to catch a stray terminator, which for an empty
            // text would land there.
            EXPECT_EQ(buffer[0], WCHAR(0x5A5A)) << type;
        }
        // Here the text and its length are good and only the buffer is missing.
        EXPECT_EQ(module.entry(nullptr, kTextConvertDecodeInto, bytes, 7, nullptr), 0);
    }
}

// Type 30 stays within the length + 1 units the caller provides, for input that decodes to
// one unit per byte (the most any module yields).
TEST(TextModuleEntry, DecodeIntoStaysWithinLengthPlusOne)
{
    const std::string inputs[] = {
        "plain ascii text",
        std::string("\x1B(I!\"#$%&'", 10) + "()",
        "\xA1\xA2\xA3\xA4\xA5\xA6\x81",
        "\x80\xA0\xFD\xFE\xFF\x8E",
        "\xC3\xA9\xE3\x81\xF0\x9F\x98\x80\xFF\xC0",
    };
    for (const wchar_t* file : kModuleFiles) {
        LoadedModule module(file);
        ASSERT_TRUE(module.entry);
        for (const std::string& input : inputs) {
            SCOPED_TRACE(Narrow(file) + " " + input);
            // The first size + 1 units belong to the module; the 8 after them keep 0x5A5A and
            // reveal an overrun.
            std::vector<WCHAR> buffer(input.size() + 1 + 8, WCHAR(0x5A5A));
            const INT_PTR units = module.Call(kTextConvertDecodeInto, input, buffer.data());
            // Stops the test on a count that is too large, because the next line uses it as an
            // index.
            ASSERT_LE(units, static_cast<INT_PTR>(input.size()));
            // The terminator is written but not counted in the answer.
            EXPECT_EQ(buffer[units], 0);
            for (size_t k = input.size() + 1; k < buffer.size(); ++k)
                EXPECT_EQ(buffer[k], WCHAR(0x5A5A)) << k;
            // Type 20 gives the same text (the UTF-16 module's skips a mark there; tested below).
            std::wstring block;
            // A text that decodes to nothing gives no block from type 20, so there is nothing to
            // compare when units is 0.
            if (units > 0 && std::wstring(file) != L"CV_UNICODE_65534.dll") {
                ASSERT_TRUE(module.Decode(input, block));
                EXPECT_EQ(block, std::wstring(buffer.data(), units));
            }
        }
    }
}

TEST(TextModuleEntry, DecodeGivesAFixedZeroTerminatedBlock)
{
    LoadedModule module(L"CV_Shift-JIS_932.dll");
    ASSERT_TRUE(module.entry);
    // The answer is the handle itself, cast to an integer. The caller owns the block and has to
    // free it, which the wrapper does here.
    UniqueHGlobal block(reinterpret_cast<HGLOBAL>(module.Call(kTextConvertDecode, "ab\x82\xA0")));
    ASSERT_TRUE(block);
    // The block comes back unlocked, so the caller has no lock to undo.
    EXPECT_EQ(::GlobalFlags(block.get()) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(::GlobalLock(block.get()), block.get()); // fixed: the handle is the address
    ::GlobalUnlock(block.get());
    // Three characters and the terminator make 4 units. Windows may round the block up, so a
    // larger size is accepted.
    ASSERT_GE(::GlobalSize(block.get()), 4 * sizeof(WCHAR));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(block.get())), L"ab\x3042");
}

TEST(TextModuleEntry, NothingDecodedAnswersZero)
{
    LoadedModule jis(L"CV_JIS_50220.dll");
    // The two escapes only switch to kanji and back, so there is no character to return. The
    // answer is 0 and there is no block to free.
    EXPECT_EQ(jis.Call(kTextConvertDecode, "\x1B$B\x1B(B"), 0);
    // The first unit starts non-zero, so the check below shows that the terminator is written even
    // when the answer is 0. Bad arguments, by contrast, leave the buffer untouched.
    WCHAR buffer[8] = {0x5A5A};
    EXPECT_EQ(jis.Call(kTextConvertDecodeInto, "\x1B$B\x1B(B", buffer), 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST(TextModuleEntry, Utf16ModuleSkipsTheMarkOnlyWhenMakingABlockAndReadsBothByteOrders)
{
    LoadedModule module(L"CV_UNICODE_65534.dll");
    ASSERT_TRUE(module.entry);
    struct Case {
        std::string bytes;
        // Whether a block comes back at all. A mark alone gives a block with empty text, while a
        // single byte is too short and gives none.
        bool block;
        std::wstring text;
    } cases[] = {
        {std::string("\xFF\xFE", 2), true, L""},                   // mark alone: empty text
        {std::string("\xFF", 1), false, L""},                      // too short
        {std::string("\xFF\xFE\x41\x00\x42", 5), true, L"A"},      // odd last byte dropped
        {std::string("\x41\x00\x42\x00\x43\x00", 6), true, L"BC"}, // chosen by hand: still skips 2
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), true, L"\xD83D\xDE00"},
        // Big endian after its mark.
        {std::string("\xFE\xFF\x30\x42\x00\x41", 6), true, L"\x3042"
                                                                 L"A"},
        {std::string("\xFE\xFF\xD8\x3D\xDE\x00\x00", 7), true, L"\xD83D\xDE00"},
        {std::string("\xFE\xFF", 2), true, L""},
    };
    for (const Case& c : cases) {
        std::wstring text;
        EXPECT_EQ(module.Decode(c.bytes, text), c.block) << c.bytes.size();
        EXPECT_EQ(text, c.text);
    }
    WCHAR buffer[8];
    // Five bytes give two units: the mark, which type 30 keeps, and A. The odd fifth byte is
    // dropped.
    EXPECT_EQ(module.Call(kTextConvertDecodeInto, std::string("\xFF\xFE\x41\x00\x42", 5), buffer),
              2);
    // The literal is split because A is a hex digit and would otherwise become part of the escape.
    EXPECT_EQ(std::wstring(buffer), L"\xFEFF"
                                    L"A");
    // The same result from big-endian input: 00 41 is swapped to A and the mark still reads
    // U+FEFF.
    EXPECT_EQ(module.Call(kTextConvertDecodeInto, std::string("\xFE\xFF\x00\x41\x30", 5), buffer), 2);
    EXPECT_EQ(std::wstring(buffer), L"\xFEFF"
                                    L"A");
}

} // namespace
} // namespace zrx::test
