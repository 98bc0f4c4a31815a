#pragma once
// Helpers shared by the test programs: where the build put things, and scratch folders.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zrx::test {

// The laid-out program folder (ZRX.exe and its subfolders), ending in "\".
std::wstring DistDir();
// The source tree, for fixtures checked into tests/, ending in "\".
std::wstring SourceDir();
// The build tree, ending in "\".
std::wstring BuildDir();

// A fresh folder below the build tree, removed with its contents when the object dies.
class TempDir {
public:
    explicit TempDir(const std::wstring& tag = L"tmp");
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    // Ends in "\".
    const std::wstring& path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + name; }

private:
    std::wstring m_path;
};

bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool WriteFileBytes(const std::wstring& path, const std::vector<unsigned char>& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
void RemoveTree(const std::wstring& path);

// Saves a picture of the whole screen as <build>\screenshots\<name>.png; returns whether it worked.
bool SaveScreenshot(const std::wstring& name);
bool SaveScreenToPng(const std::wstring& file);
// Top-down 32-bit BGRX pixels to a PNG file (through the Windows Imaging Component).
bool SavePixelsToPng(const std::wstring& file, const unsigned char* bgrx, int width, int height);

// A test program can run as its own helper process, e.g. to prove something across processes:
// `<test program> --zrx-helper=<name> <arguments...>` runs the helper registered under that name
// instead of the tests and ends with its exit code. Register with a namespace-scope
// `const bool registered = RegisterHelper(L"name", Function);`.
using HelperMain = int (*)(const std::vector<std::wstring>& arguments);
bool RegisterHelper(const wchar_t* name, HelperMain main);
// Starts this program as the named helper (suspended when asked); answers the process, or null.
HANDLE StartHelper(const std::wstring& name, const std::vector<std::wstring>& arguments);
// In main(): when the command line asks for a helper, runs it and answers true with its exit code.
bool RunHelperIfAsked(int& exitCode);

// This thread's messages. A WM_QUIT is dropped: it belongs to a window a test destroyed.
void PumpPendingMessages();
// Pumps until `done` answers true or the time runs out; waits for messages, not time.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Pumps for `ms`, waking for each message as it comes.
void PumpFor(DWORD ms);

// The environment variable a driver sets so that the program answers its state query.
constexpr wchar_t kTestDriverVariable[] = L"ZRX_TEST_DRIVER";

std::string Narrow(const std::wstring& text);
std::wstring Widen(const std::string& text);

} // namespace zrx::test
