#include <gtest/gtest.h>

#include <windows.h>

#include "testkit/TestKit.h"

int main(int argc, char** argv)
{
    int helperExit = 0;
    if (zrx::test::RunHelperIfAsked(helperExit))
        return helperExit;
    // Programs these tests start, and the program's code inside them, are run for testing.
    ::SetEnvironmentVariableW(zrx::test::kTestDriverVariable, L"1");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
