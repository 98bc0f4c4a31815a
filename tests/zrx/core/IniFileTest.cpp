/*
 * Tests reading and writing settings files on real files in temporary folders, from their encoding
 * up to two processes writing at once. New and empty files get a Unicode mark so that names in
 * other scripts survive, while files with content keep their bytes. A mutex named after the file
 * makes writers take turns. The last test starts helper processes by a registered name, lets them
 * go with a shared event and then counts the keys that arrived.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cwctype>
#include <thread>

#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "zrx/core/IniFile.h"
#include "zrx/core/Settings.h"

using zrx::test::ReadFileBytes;
using zrx::test::TempDir;
using zrx::test::WriteFileBytes;

namespace {

// The byte order mark of little-endian UTF-16, compared with the raw bytes of a file.
const std::string kBom = "\xFF\xFE";

TEST(IniFile, NewFilesStartAsUnicode)
{
    TempDir dir(L"ini");
    const std::wstring file = dir / L"New.ini";
    ASSERT_TRUE(zrx::EnsureUnicodeIni(file));
    EXPECT_EQ(ReadFileBytes(file), kBom);

    const std::wstring empty = dir / L"Empty.ini";
    // A file of zero bytes counts as new, as there is no text yet that the mark could spoil.
    ASSERT_TRUE(WriteFileBytes(empty, std::string()));
    ASSERT_TRUE(zrx::EnsureUnicodeIni(empty));
    EXPECT_EQ(ReadFileBytes(empty), kBom);

    const std::wstring existing = dir / L"Old.ini";
    // Single-byte text must stay as it is: with the mark in front, its bytes would be read as
    // UTF-16.
    ASSERT_TRUE(WriteFileBytes(existing, "[SYSTEM]\r\ncodepage=932\r\n"));
    ASSERT_TRUE(zrx::EnsureUnicodeIni(existing));
    EXPECT_EQ(ReadFileBytes(existing), "[SYSTEM]\r\ncodepage=932\r\n");

    // A missing folder is not created; the call reports failure.
    EXPECT_FALSE(zrx::EnsureUnicodeIni(dir / L"no such folder\\x.ini"));
}

TEST(IniFile, NamesOutsideTheAnsiCodePageSurvive)
{
    TempDir dir(L"ini");
    const std::wstring file = dir / L"Round.ini";
    const std::wstring name = L"C:\\\u65e5\u672c\u8a9e\\\u30d5\u30a9\u30eb\u30c0\\";
    ASSERT_TRUE(zrx::IniWriteString(file, L"SYSTEM", L"startup", name));
    // No EnsureUnicodeIni call came before, so the mark shows that the write itself set up the new
    // file.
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

    // A key with an empty value is present and gives an empty string; a missing key gives nullopt.
    // Callers depend on this difference.
    EXPECT_EQ(zrx::IniReadStringIfPresent(file, L"S", L"empty", 31), std::wstring());
    EXPECT_EQ(zrx::IniReadStringIfPresent(file, L"S", L"missing", 31), std::nullopt);
    EXPECT_EQ(zrx::IniReadStringIfPresent(file, L"S", L"missing", 2), std::nullopt);  // shorter than the marker
    // The limit counts characters of the result, without a terminator: 4 gives "abcd". The next
    // line shows that it cuts the fallback text as well.
    EXPECT_EQ(zrx::IniReadStringIfPresent(file, L"S", L"long", 4), L"abcd");
    EXPECT_EQ(zrx::IniReadString(file, L"S", L"missing", L"fallback", 4), L"fall");
    EXPECT_EQ(zrx::IniReadString(file, L"S", L"empty", L"fallback", 31), L"");
    EXPECT_EQ(zrx::IniReadInt(file, L"S", L"number", 7), -42);
    EXPECT_EQ(zrx::IniReadInt(file, L"S", L"missing", 7), 7);
    // A file that does not exist and an empty path both lead to the default, not to an error.
    EXPECT_EQ(zrx::IniReadInt(dir / L"absent.ini", L"S", L"number", 7), 7);
    EXPECT_EQ(zrx::IniReadInt(L"", L"S", L"number", 7), 7);
}

TEST(IniFile, OneMutexNamePerFileWhateverItsSpelling)
{
    TempDir dir(L"ini");
    const std::wstring file = dir / L"ZRX.ini";
    ASSERT_TRUE(zrx::IniWriteString(file, L"S", L"k", L"v"));
    const std::wstring name = zrx::IniMutexName(file);
    EXPECT_EQ(name.rfind(L"Local\\", 0), 0u);
    // "Local\" takes up positions 0 to 5, so the search for another backslash starts at 6.
    EXPECT_EQ(name.find(L'\\', 6), std::wstring::npos) << "a mutex name holds no further backslash";
    std::wstring upper = file;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(::towupper(c));
    // These differ in case, in a detour through a folder and in a dot. The test does not create
    // the folder "sub", so the name must not depend on its existence.
    const std::wstring same[] = {upper, dir / L"sub\\..\\zrx.INI", dir / L".\\ZRX.ini"};
    for (const std::wstring& spelling : same)
        EXPECT_EQ(zrx::IniMutexName(spelling), name) << zrx::test::Narrow(spelling);
    EXPECT_NE(zrx::IniMutexName(dir / L"App1.ini"), name);

    // Held, the file's mutex keeps another process's writer (another handle) waiting.
    zrx::IniFileHold hold(file);
    ASSERT_TRUE(hold.Held());
    std::atomic<DWORD> result{0};
    // A mutex belongs to a thread, and its owner could take it again at once, so the attempt has
    // to come from another thread. A wait of 0 reports the state without blocking.
    std::thread other([&] {
        zrx::UniqueHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()));
        result = mutex ? ::WaitForSingleObject(mutex.get(), 0) : WAIT_FAILED;
        if (result == WAIT_OBJECT_0)
            ::ReleaseMutex(mutex.get());
    });
    other.join();
    EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
}

constexpr int kKeysPerWriter = 150;

// Helper process: waits for the go event, then writes its keys one by one and the three view
// values of a close, as fast as it can. Arguments: file, key prefix, go event name.
int WriteKeysHelper(const std::vector<std::wstring>& arguments)
{
    // The return values tell the failures apart in the exit code: 2 for a wrong number of
    // arguments, 3 if the go event is missing or does not come within 30 seconds, 4 if a write
    // failed.
    if (arguments.size() != 3)
        return 2;
    const std::wstring& file = arguments[0];
    zrx::UniqueHandle go(::OpenEventW(SYNCHRONIZE, FALSE, arguments[2].c_str()));
    if (!go || ::WaitForSingleObject(go.get(), 30000) != WAIT_OBJECT_0)
        return 3;
    int failed = 0;
    for (int i = 0; i < kKeysPerWriter; ++i) {
        failed += !zrx::IniWriteString(file, L"KEYS", (arguments[1] + std::to_wstring(i)).c_str(), L"v" + std::to_wstring(i));
        // True for i = 0, 50 and 100. WriteViewValues is given no path, so ReadSettings has to
        // name the file first.
        if (i % 50 == 0) {
            zrx::ReadSettings(file, L"", 6);
            zrx::WriteViewValues(zrx::Settings());
        }
    }
    return failed ? 4 : 0;
}
// The constant exists for its initialiser, which registers the helper before the tests run.
const bool kWriteKeysHelper = zrx::test::RegisterHelper(L"write-ini-keys", WriteKeysHelper);

TEST(IniFile, TwoProcessesWritingAtOnceLoseNoKey)
{
    TempDir dir(L"ini");
    const std::wstring file = dir / L"ZRX.ini";
    // The process id keeps test runs at the same time from setting off each other's writers.
    const std::wstring goName = L"ZRX_TEST_INI_GO_" + std::to_wstring(::GetCurrentProcessId());
    // Manual reset lets one SetEvent release both writers, even one that begins to wait later. The
    // event must exist before the helpers start, since they just open it.
    zrx::UniqueHandle go(::CreateEventW(nullptr, TRUE, FALSE, goName.c_str()));
    ASSERT_TRUE(go);
    std::vector<zrx::UniqueHandle> writers;
    for (const wchar_t* prefix : {L"a", L"b"}) {
        writers.emplace_back(zrx::test::StartHelper(L"write-ini-keys", {file, prefix, goName}));
        ASSERT_TRUE(writers.back());
    }
    ::SetEvent(go.get());
    for (auto& writer : writers) {
        ASSERT_EQ(::WaitForSingleObject(writer.get(), 120000), WAIT_OBJECT_0);
        DWORD code = 1;
        ::GetExitCodeProcess(writer.get(), &code);
        EXPECT_EQ(code, 0u);
    }
    // Counts absent keys over both prefixes, 300 in all. An optional holding an empty string would
    // still count as present.
    int lost = 0;
    for (const wchar_t* prefix : {L"a", L"b"})
        for (int i = 0; i < kKeysPerWriter; ++i)
            lost += !zrx::IniReadStringIfPresent(file, L"KEYS", (prefix + std::to_wstring(i)).c_str(), 31);
    EXPECT_EQ(lost, 0);
    for (const wchar_t* key : {L"viewitem", L"viewtype", L"sortmode"})
        EXPECT_TRUE(zrx::IniReadStringIfPresent(file, L"FILE", key, 31)) << zrx::test::Narrow(key);
    EXPECT_EQ(ReadFileBytes(file).substr(0, 2), kBom);
}

} // namespace
