// The JIS module against reference texts made once by scripts/gen_iso2022jp_reference.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LoadedModule.h"

namespace zrx::test {
namespace {

// Each name stands for two files in the data directory, the input as .jis and the expected text as
// .u16, so a new name needs both.
const wchar_t* const kCases[] = {L"jisx0208", L"jisx0208_1978", L"nec_row13",   L"katakana",
                                 L"roman",    L"mixed",         L"unterminated"};

// The path is joined without a separator, so SourceDir() has to end in one.
std::wstring DataPath(const std::wstring& name)
{
    return SourceDir() + L"tests\\modules\\text\\data\\" + name;
}

// The file holds raw UTF-16 in the machine's byte order, copied straight into wchar_t, which is
// two bytes on Windows. Dividing by 2 drops an odd last byte, and the copy uses the rounded
// length.
std::wstring Expected(const std::wstring& name)
{
    const std::string bytes = ReadFileBytes(DataPath(name + L".u16"));
    std::wstring text(bytes.size() / 2, L'\0');
    memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

TEST(TextIso2022JpReference, ModuleMatchesEveryReferenceText)
{
    // One loaded module serves all the files, so state left over from one text would show up in
    // the next.
    LoadedModule module(L"CV_JIS_50220.dll");
    ASSERT_TRUE(module.entry);
    for (const wchar_t* name : kCases) {
        SCOPED_TRACE(Narrow(name));
        const std::string input = ReadFileBytes(DataPath(std::wstring(name) + L".jis"));
        const std::wstring expected = Expected(name);
        // Two empty texts would compare equal and prove nothing.
        ASSERT_FALSE(input.empty());
        ASSERT_FALSE(expected.empty());
        // The escape pass must answer exactly when the text holds both a kanji escape and an
        // escape with a parenthesis. A text with katakana escapes alone therefore expects 0.
        EXPECT_EQ(module.Call(kTextConvertEscape, input) != 0,
                  input.find("\x1B$") != std::string::npos &&
                      input.find("\x1B(") != std::string::npos);

        std::wstring block;
        ASSERT_TRUE(module.Decode(input, block));
        // Must come before the loop, which indexes block by the length of expected.
        ASSERT_EQ(block.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ(block[k], expected[k]) << "unit " << k;

        // One unit per input byte plus the terminator.
        std::vector<WCHAR> buffer(input.size() + 1);
        const INT_PTR units = module.Call(kTextConvertDecodeInto, input, buffer.data());
        EXPECT_EQ(std::wstring(buffer.data(), units), expected);
    }
}

// Where the system has the code page itself (not Wine), it must give the same texts.
TEST(TextIso2022JpReference, PlatformConverterAgreesWhereItExists)
{
    // Converting one letter with an explicit length of 1 gives 1 where a converter exists and 0
    // where it does not.
    WCHAR probe[4];
    if (::MultiByteToWideChar(50220, 0, "a", 1, probe, 4) != 1)
        GTEST_SKIP() << "this system has no converter for code page 50220";
    LoadedModule module(L"CV_JIS_50220.dll");
    ASSERT_TRUE(module.entry);
    for (const wchar_t* name : kCases) {
        SCOPED_TRACE(Narrow(name));
        const std::string input = ReadFileBytes(DataPath(std::wstring(name) + L".jis"));
        // With no output buffer the call returns the number of units needed. The flags must be 0,
        // since Windows refuses others for this code page.
        const int units = ::MultiByteToWideChar(50220, 0, input.data(),
                                                static_cast<int>(input.size()), nullptr, 0);
        std::wstring platform(units, L'\0');
        ::MultiByteToWideChar(50220, 0, input.data(), static_cast<int>(input.size()),
                              platform.data(), units);
        std::wstring block;
        ASSERT_TRUE(module.Decode(input, block));
        EXPECT_EQ(block, platform);
    }
}

} // namespace
} // namespace zrx::test
