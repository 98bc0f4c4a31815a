#include <gtest/gtest.h>

#include <windows.h>

#include "common/EnvironmentText.h"

namespace zrx {
namespace {

TEST(EnvironmentText, ExpandsValuesLongerThanTheTextAndKeepsUnknownNames)
{
    // A value far longer than the text asks for a second, larger buffer.
    const std::wstring value(3000, L'v');
    ASSERT_TRUE(::SetEnvironmentVariableW(L"ZRX_TEST_LONG", value.c_str()));
    EXPECT_EQ(ExpandEnvironmentText(L"%ZRX_TEST_LONG%\\x"), value + L"\\x");
    EXPECT_EQ(ExpandEnvironmentText(L"a%ZRX_TEST_NOT_SET%b"), L"a%ZRX_TEST_NOT_SET%b");
    EXPECT_EQ(ExpandEnvironmentText(L""), L"");
    EXPECT_EQ(ExpandEnvironmentText(L"C:\\plain"), L"C:\\plain");
    ::SetEnvironmentVariableW(L"ZRX_TEST_LONG", nullptr);
}

} // namespace
} // namespace zrx
