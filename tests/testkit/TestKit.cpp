/*
 * Shared support for the tests: folders, files, helper processes, screenshots and message pumping.
 * A helper is a function registered by name; StartHelper runs this same executable again with a
 * switch that carries the name, and RunHelperIfAsked, called in the new process, finds the
 * function and runs it. Temporary folders and screenshots are made below the build folder. Screen
 * capture hands raw 32-bit pixels to the PNG writer, and the timed pumps are built on
 * PumpPendingMessages.
 */
#include "testkit/TestKit.h"

#include "common/LongPath.h"

#include <wincodec.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <shellapi.h>

namespace zrx::test {
namespace {

// Returns a full path ending in a backslash, so callers can append names. A Unix value such as
// `/src/dist` becomes `Z:\src\dist\`.
std::wstring EnvFolder(const wchar_t* name, const wchar_t* fallback)
{
    wchar_t buffer[32768];
    DWORD n = ::GetEnvironmentVariableW(name, buffer, 32768);
    // For a buffer that is too small the call returns the size needed, so the upper bound matters
    // too; an unset or empty variable also takes the fallback.
    std::wstring value = (n > 0 && n < 32768) ? std::wstring(buffer, n) : std::wstring(fallback);
    // The build passes Unix paths; Wine maps the root to Z:.
    if (!value.empty() && value[0] == L'/') {
        for (auto& c : value)
            if (c == L'/')
                c = L'\\';
        value = L"Z:" + value;
    }
    wchar_t full[32768];
    DWORD length = ::GetFullPathNameW(value.c_str(), 32768, full, nullptr);
    if (length > 0 && length < 32768)
        value.assign(full, length);
    if (!value.empty() && value.back() != L'\\')
        value += L'\\';
    return value;
}

// The map is built at first use, so helpers can be registered during static initialisation,
// whatever order the source files are initialised in.
std::map<std::wstring, HelperMain>& Helpers()
{
    static std::map<std::wstring, HelperMain> helpers;
    return helpers;
}

constexpr wchar_t kHelperSwitch[] = L"--zrx-helper=";

// Quotes one argument so that CommandLineToArgvW gives it back unchanged. Backslashes are held
// back until the next character shows whether they stand before a quote: `a\"b` becomes
// `"a\\\"b"`.
std::wstring Quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes would escape the closing quote, so they are doubled: `C:\dir\` becomes
    // `"C:\dir\\"`.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

// The constant result lets a call initialise a namespace-scope variable. A second registration
// under the same name replaces the first.
bool RegisterHelper(const wchar_t* name, HelperMain main)
{
    Helpers()[name] = main;
    return true;
}

// The caller owns the returned process handle and must close it; null means the start failed.
HANDLE StartHelper(const std::wstring& name, const std::vector<std::wstring>& arguments)
{
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring line = Quoted(program) + L" " + Quoted(kHelperSwitch + name);
    for (const std::wstring& argument : arguments)
        line += L" " + Quoted(argument);
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return nullptr;
    ::CloseHandle(info.hThread);
    return info.hProcess;
}

// False means an ordinary run and leaves exitCode alone. True means this process was a helper,
// whose work is done by now, and should end with exitCode.
bool RunHelperIfAsked(int& exitCode)
{
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv)
        return false;
    std::vector<std::wstring> arguments(argv, argv + count);
    ::LocalFree(argv);
    if (arguments.size() < 2 || arguments[1].rfind(kHelperSwitch, 0) != 0)
        return false;
    // The array size counts the terminator, hence the minus one. An unknown name gives 2; a known
    // helper gets only the arguments after the switch.
    auto helper = Helpers().find(arguments[1].substr(std::size(kHelperSwitch) - 1));
    exitCode = helper == Helpers().end() ? 2 : helper->second({arguments.begin() + 2, arguments.end()});
    return true;
}

std::wstring DistDir() { return EnvFolder(L"ZRX_DIST_DIR", L".\\"); }
std::wstring SourceDir() { return EnvFolder(L"ZRX_SOURCE_DIR", L".\\"); }
std::wstring BuildDir() { return EnvFolder(L"ZRX_BUILD_DIR", L".\\"); }

TempDir::TempDir(const std::wstring& tag)
{
    std::wstring base = BuildDir() + L"testtmp\\";
    ::CreateDirectoryW(base.c_str(), nullptr);
    // Creating the folder is also the test for a free name, so two processes cannot both take the
    // same one; a taken name moves on to the next number.
    for (unsigned n = ::GetTickCount() ^ ::GetCurrentProcessId();; ++n) {
        std::wstring candidate = base + tag + L"-" + std::to_wstring(n);
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            m_path = candidate + L"\\";
            return;
        }
        // Another error would repeat for every number, so the loop ends and the path stays empty.
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

TempDir::~TempDir()
{
    // An empty path means no folder was made. RemoveTree must not see it, since it appends `\*` to
    // what it gets and deletes whatever matches.
    if (!m_path.empty())
        RemoveTree(m_path);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Empty content needs no write: the file has just been created or cut to zero length, and
    // written is 0 as well.
    BOOL ok = bytes.empty() || ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size();
}

bool WriteFileBytes(const std::wstring& path, const std::vector<unsigned char>& bytes)
{
    return WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

// A missing file and an empty one both give an empty string. Write sharing lets a file be read
// while its writer still has it open.
std::string ReadFileBytes(const std::wstring& path)
{
    std::string out;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return out;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        out.append(buffer, got);
    ::CloseHandle(file);
    return out;
}

bool FileExists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::wstring& path)
{
    // Long-path form: tests make folders deeper than the plain path limit.
    std::wstring folder = LongPath(path);
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            // The attributes are reset first because a read-only file cannot be deleted; the
            // checks below use those from the listing.
            std::wstring full = folder + L"\\" + name;
            ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A link to a folder is removed as an entry and not entered, or the files in its
            // target would be deleted.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(full);
            else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ::RemoveDirectoryW(full.c_str());
            else
                ::DeleteFileW(full.c_str());
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
}

// The first call measures, the second converts. With an explicit length no terminator is counted;
// length 0 is an error for the API, so empty text returns early.
std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return {};
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

bool SaveScreenshot(const std::wstring& name)
{
    std::wstring folder = BuildDir() + L"screenshots\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return SaveScreenToPng(folder + name + L".png");
}

bool SaveScreenToPng(const std::wstring& file)
{
    int width = ::GetSystemMetrics(SM_CXSCREEN);
    int height = ::GetSystemMetrics(SM_CYSCREEN);
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order the PNG writer needs.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // The pixels belong to the bitmap, so it is deleted only after saving.
    bool ok = bitmap && bits && SavePixelsToPng(file, static_cast<const unsigned char*>(bits), width, height);
    if (bitmap)
        ::DeleteObject(bitmap);
    return ok;
}

bool SavePixelsToPng(const std::wstring& file, const unsigned char* bgra, int width, int height)
{
    // This fails if the thread already uses another apartment model. The work then goes on in that
    // one, and CoUninitialize is skipped because it must only match a successful call.
    HRESULT init = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    bool ok = false;
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    // The chain stops at the first failure; pointers not reached stay null and are skipped by the
    // releases below.
    if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                     reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
        SUCCEEDED(frame->SetSize(width, height))) {
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
        // The encoder may write a different format back. Saving then fails, as the rows are passed
        // on unconverted at four bytes per pixel.
        ok = SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat32bppBGR) &&
             SUCCEEDED(frame->WritePixels(height, width * 4, width * 4 * height, const_cast<BYTE*>(bgra))) &&
             SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    }
    if (frame)
        frame->Release();
    if (encoder)
        encoder->Release();
    if (stream)
        stream->Release();
    if (factory)
        factory->Release();
    if (SUCCEEDED(init))
        ::CoUninitialize();
    return ok && FileExists(file);
}

void PumpPendingMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A WM_QUIT is dropped, so a window that posts it on closing does not end the pumping.
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        PumpPendingMessages();
        // Checked before the time, so the condition is tested at least once even with a timeout of
        // 0.
        if (done())
            return true;
        // Each wait lasts 50 ms at most, so a condition changed without any message is still
        // noticed; with 30 ms left it waits only 30.
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end)
            return false;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 50)), QS_ALLINPUT,
                                      MWMO_INPUTAVAILABLE);
    }
}

// The condition is never met, so this runs for the full time while windows stay responsive.
void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

} // namespace zrx::test
