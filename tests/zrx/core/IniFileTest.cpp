#include <gtest/gtest.h>

#include "testkit/TestKit.h"
#include "zrx/core/IniFile.h"

using zrx::test::ReadFileBytes;
using zrx::test::TempDir;
using zrx::test::WriteFileBytes;

namespace {

const std::string kBom = "\xFF\xFE";

TEST(IniFile, NewFilesStartAsUnicode)
{
    TempDir dir(L"ini");
    const std::wstring file = dir / L"New.ini";
    ASSERT_TRUE(zrx::EnsureUnicodeIni(file));
    EXPECT_EQ(ReadFileBytes(file), kBom);

    const std::wstring empty = dir / L"Empty.ini";
    ASSERT_TRUE(WriteFileBytes(empty, std::string()));
    ASSERT_TRUE(zrx::EnsureUnicodeIni(empty));
    EXPECT_EQ(ReadFileBytes(empty), kBom);

    const std::wstring existing = dir / L"Old.ini";
    ASSERT_TRUE(WriteFileBytes(existing, "[SYSTEM]\r\ncodepage=932\r\n"));
    ASSERT_TRUE(zrx::EnsureUnicodeIni(existing));
    EXPECT_EQ(ReadFileBytes(existing), "[SYSTEM]\r\ncodepage=932\r\n");

    EXPECT_FALSE(zrx::EnsureUnicodeIni(dir / L"no such folder\\x.ini"));
}

TEST(IniFile, NamesOutsideTheAnsiCodePageSurvive)
{
    TempDir dir(L"ini");
    const std::wstring file = dir / L"Round.ini";
    const std::wstring name = L"C:\\\u65e5\u672c\u8a9e\\\u30d5\u30a9\u30eb\u30c0\\";
    ASSERT_TRUE(zrx::IniWriteString(file, L"SYSTEM", L"startup", name));
    EXPECT_EQ(ReadFileBytes(file).substr(0, 2), kBom);
    EXPECT_EQ(zrx::IniReadString(file, L"SYSTEM", L"startup", L"", 1024), name);
}

TEST(IniFile, PresenceAndLimits)
{
    TempDir dir(L"ini");
    const std::wstring file = dir / L"Keys.ini";
    ASSERT_TRUE(zrx::IniWriteString(file, L"S", L"empty", L""));
    ASSERT_TRUE(zrx::IniWriteString(file, L"S", L"long", L"abcdefghij"));
    ASSERT_TRUE(zrx::IniWriteInt(file, L"S", L"number", -42));

    EXPECT_EQ(zrx::IniReadStringIfPresent(file, L"S", L"empty", 31), std::wstring());
    EXPECT_EQ(zrx::IniReadStringIfPresent(file, L"S", L"missing", 31), std::nullopt);
    EXPECT_EQ(zrx::IniReadStringIfPresent(file, L"S", L"missing", 2), std::nullopt);  // shorter than the marker
    EXPECT_EQ(zrx::IniReadStringIfPresent(file, L"S", L"long", 4), L"abcd");
    EXPECT_EQ(zrx::IniReadString(file, L"S", L"missing", L"fallback", 4), L"fall");
    EXPECT_EQ(zrx::IniReadString(file, L"S", L"empty", L"fallback", 31), L"");
    EXPECT_EQ(zrx::IniReadInt(file, L"S", L"number", 7), -42);
    EXPECT_EQ(zrx::IniReadInt(file, L"S", L"missing", 7), 7);
    EXPECT_EQ(zrx::IniReadInt(dir / L"absent.ini", L"S", L"number", 7), 7);
    EXPECT_EQ(zrx::IniReadInt(L"", L"S", L"number", 7), 7);
}

} // namespace
