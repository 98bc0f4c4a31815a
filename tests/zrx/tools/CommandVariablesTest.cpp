/*
 * Checks the expansion of %%NAME%% to program variables and of %NAME% to environment variables,
 * the limit on the result's length, and the folder values set at startup. The program variables
 * form one table for the whole process: SetCommandVariable and InitCommandVariables write it, and
 * ExpandCommandVariables reads it. The fixture therefore clears the table before and after each
 * test. Environment values come from a lookup function passed to the expansion, or from the real
 * process environment if none is passed.
 */
#include "zrx/tools/CommandVariables.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "testkit/TestKit.h"

namespace zrx {
namespace {

const std::wstring kLong(300, L'L');  // longer than a value's fixed field of old

// Stands in for the process environment, so the results don't depend on the machine. An unknown
// name gives nullopt, while EMPTY gives an existing but empty value; both expand to nothing.
std::optional<std::wstring> FakeEnvironment(const std::wstring& name)
{
    static const std::map<std::wstring, std::wstring> values = {
        {L"TEMP", L"C:\\Temp"}, {L"LONGVAR", kLong}, {L"EMPTY", L""}};
    auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional<std::wstring>(found->second);
}

class CommandVariablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty table, so only the two values set below can show up in an
        // expansion.
        for (int i = 0; i < kCommandVariableCount; ++i)
            SetCommandVariable(i, L"");
        SetCommandVariable(kVarExeDir, L"C:\\Prog\\");
        SetCommandVariable(kVarSelect, kLong + L".txt");
    }
    void TearDown() override
    {
        // The table outlives the fixture, so values left here would be seen by later tests.
        for (int i = 0; i < kCommandVariableCount; ++i)
            SetCommandVariable(i, L"");
    }
};

TEST_F(CommandVariablesTest, ExpandsProgramAndEnvironmentVariables)
{
    // Two percent signs open a program variable and one opens an environment variable. In a%%%%b
    // the second pair closes the name that the first pair has just opened, so the name is empty
    // and ab remains. In %%EXEDIR% a single sign is enough to end the name. Names without a value
    // vanish together with their percent signs.
    struct Case {
        const wchar_t* text;
        std::wstring expected;
    } cases[] = {
        {L"%%exedir%%tools", L"C:\\Prog\\tools"},  // names are not case-sensitive
        {L"%% EXEDIR%%", L"C:\\Prog\\"},           // blanks after the percent signs are skipped
        {L"%%\t EXEDIR%%x", L"C:\\Prog\\x"},
        {L"%UNDEFINED_NAME%x", L"x"},
        {L"100%", L"100"},                          // a lone percent sign at the end
        {L"%TEMP%\\a", L"C:\\Temp\\a"},
        {L"% TEMP%", L"C:\\Temp"},
        {L"[%EMPTY%]", L"[]"},
        {L"%%EXEDIR", L"C:\\Prog\\"},               // unterminated: the name runs to the end
        {L"%%EXEDIR%", L"C:\\Prog\\"},
        {L"%TEMP", L"C:\\Temp"},
        {L"a%%%%b", L"ab"},                         // the empty program name is dropped
        {L"%%UNKNOWN%%rest", L"rest"},
        {L"%%OS%%|%%THIS%%|", L"||"},               // empty values
        {L"no variables", L"no variables"},
        {L"%%SELECT%%", kLong + L".txt"},           // values past 262 characters come whole
        {L"<%LONGVAR%>", L"<" + kLong + L">"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandCommandVariables(c.text, FakeEnvironment), c.expected) << test::Narrow(c.text);
}

TEST_F(CommandVariablesTest, TheResultStopsAtTheLimit)
{
    // 100 copies of a value of 100000 characters plus a dash would make 10000100 characters, which
    // is more than the limit allows.
    SetCommandVariable(kVarThis, std::wstring(100000, L'v'));
    std::wstring text;
    for (int i = 0; i < 100; ++i)
        text += L"%%THIS%%-";
    std::wstring result = ExpandCommandVariables(text, FakeEnvironment);
    ASSERT_EQ(result.size(), kExpansionLimit);
    // The first value and the dash after it come through whole, so the limit cuts the end of the
    // result and doesn't shorten single values.
    EXPECT_EQ(result.substr(0, 100001), std::wstring(100000, L'v') + L"-");

    // Plain text past the limit is cut as well.
    EXPECT_EQ(ExpandCommandVariables(std::wstring(kExpansionLimit + 10, L'p'), FakeEnvironment).size(),
              kExpansionLimit);
}

TEST_F(CommandVariablesTest, TheProcessEnvironmentIsAskedWithoutASizeLimit)
{
    std::wstring value(1000, L'e');
    ASSERT_TRUE(::SetEnvironmentVariableW(L"ZRX_VARS_TEST", value.c_str()));
    // An empty string creates a variable with an empty value, whereas nullptr, used for the
    // cleanup below, deletes the variable.
    ASSERT_TRUE(::SetEnvironmentVariableW(L"ZRX_VARS_EMPTY", L""));
    EXPECT_EQ(ExpandCommandVariables(L"%ZRX_VARS_TEST%!"), value + L"!");
    EXPECT_EQ(ExpandCommandVariables(L"[%ZRX_VARS_EMPTY%][%ZRX_VARS_MISSING%]"), L"[][]");
    ::SetEnvironmentVariableW(L"ZRX_VARS_TEST", nullptr);
    ::SetEnvironmentVariableW(L"ZRX_VARS_EMPTY", nullptr);
}

// The current user's "Environment" key names OneDrive when the SkyDrive key has no folder.
class OneDriveValue {
public:
    explicit OneDriveValue(const wchar_t* folder)
    {
        // The size of a REG_SZ value is given in bytes and includes the terminating null, hence
        // the + 1 and the multiplication.
        m_ok = ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Environment", L"OneDrive", REG_SZ, folder,
                                 static_cast<DWORD>((wcslen(folder) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    ~OneDriveValue() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"OneDrive"); }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

TEST_F(CommandVariablesTest, StartupValuesAreFoldersEndingInABackslash)
{
    DWORD size = 0;
    // With no data buffer the call only tells whether the value exists. If it does, it takes
    // precedence over the OneDrive value written below.
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\SkyDrive", L"UserFolder",
                       RRF_RT_ANY, nullptr, nullptr, &size) == ERROR_SUCCESS)
        GTEST_SKIP() << "this user has a OneDrive folder of the SkyDrive key; the fallback cannot be shown";
    {
        // The block limits the value's life to the first initialization. Its destructor deletes
        // the value at the closing brace, so that the second initialization further down finds
        // none.
        OneDriveValue oneDrive(L"C:\\Users\\Someone\\OneDrive");
        ASSERT_TRUE(oneDrive.ok());
        InitCommandVariables(L"C:\\Program Folder");
    }
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    // GetWindowsDirectoryW returns the path without a final backslash unless it is a root folder,
    // so one is added before comparing.
    std::wstring os = std::wstring(windows) + L"\\";
    EXPECT_EQ(CommandVariableValue(kVarOs), os);
    EXPECT_EQ(CommandVariableValue(kVarSystem), os + L"System\\");
    EXPECT_EQ(CommandVariableValue(kVarSystem32), os + L"System32\\");
    EXPECT_EQ(CommandVariableValue(kVarExeDir), L"C:\\Program Folder\\");
    EXPECT_EQ(CommandVariableValue(kVarOneDrive), L"C:\\Users\\Someone\\OneDrive\\");
    // These folders differ between machines and users, so the test only asks for more than a bare
    // root such as C:\, which has 3 characters.
    for (int index : {kVarDesktop, kVarMyDocument, kVarUser, kVarUserAll}) {
        const std::wstring& value = CommandVariableValue(index);
        EXPECT_GT(value.size(), 3u) << test::Narrow(CommandVariableName(index));
    }
    for (int i = 0; i < kCommandVariableCount; ++i) {
        // These three are set for each use and need not be folders: SELECT still holds a name
        // ending in .txt here.
        if (i == kVarThis || i == kVarSelect || i == kVarPathDir)
            continue;
        const std::wstring& value = CommandVariableValue(i);
        if (!value.empty())
            EXPECT_EQ(value.back(), L'\\') << test::Narrow(CommandVariableName(i));
        // The last character but one must not be a backslash too, so a folder that already ends in
        // one doesn't get a second. Both spellings of the program folder in this test give the
        // same value.
        if (value.size() > 1)
            EXPECT_NE(value[value.size() - 2], L'\\') << test::Narrow(CommandVariableName(i));
    }
    // Per-use values are left alone.
    EXPECT_EQ(CommandVariableValue(kVarSelect), kLong + L".txt");

    // Without any OneDrive value the variable is empty.
    InitCommandVariables(L"C:\\Program Folder\\");
    // The folder from the first initialization must not survive: a missing source resets the
    // variable to empty.
    EXPECT_EQ(CommandVariableValue(kVarOneDrive), L"");
    EXPECT_EQ(CommandVariableValue(kVarExeDir), L"C:\\Program Folder\\");
}

} // namespace
} // namespace zrx
