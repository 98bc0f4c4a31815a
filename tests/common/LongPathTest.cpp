/*
 * Checks the path helpers on plain strings: adding and removing the extended-length prefix,
 * joining two parts, and handling backslashes at the end.
 */
#include "common/LongPath.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(LongPathTest, DrivesAndSharesGetTheirPrefixOthersStayAsTheyAre)
{
    const struct { const wchar_t* in; const wchar_t* out; } cases[] = {
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"c:\\deep\\folder\\", L"\\\\?\\c:\\deep\\folder\\"},
        {L"\\\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
        {L"\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
        {L"\\\\?\\UNC\\s\\x", L"\\\\?\\UNC\\s\\x"},
        {L"\\\\.\\C:", L"\\\\.\\C:"},
        {L"relative\\x", L"relative\\x"},
        {L"C:", L"C:"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LongPath(c.in), c.out) << c.in;
        if (std::wstring(c.in).find(L"?") == std::wstring::npos && std::wstring(c.in) != L"\\\\.\\C:")
            EXPECT_EQ(PlainPath(LongPath(c.in)), c.in) << c.in;
    }
}

TEST(LongPathTest, JoiningAndTrailingBackslashes)
{
    EXPECT_EQ(JoinPath(L"C:\\a", L"b"), L"C:\\a\\b");
    EXPECT_EQ(JoinPath(L"C:\\a\\", L"\\b"), L"C:\\a\\b");
    EXPECT_EQ(JoinPath(L"", L"b"), L"b");
    EXPECT_EQ(WithTrailingSlash(L"C:\\a"), L"C:\\a\\");
    EXPECT_EQ(WithTrailingSlash(L"C:\\a\\"), L"C:\\a\\");
    EXPECT_EQ(WithoutTrailingSlash(L"C:\\a\\\\"), L"C:\\a");
    // A drive root keeps its backslash, because C: alone means the current folder of that drive
    // and not its root.
    EXPECT_EQ(WithoutTrailingSlash(L"C:\\"), L"C:\\");
    EXPECT_EQ(WithoutTrailingSlash(L"\\\\?\\C:\\a\\"), L"\\\\?\\C:\\a");
}

} // namespace
} // namespace zrx
