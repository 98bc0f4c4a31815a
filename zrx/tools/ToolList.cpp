// "Tool\UseTool.list": one tool folder name per line, in the system's ANSI code page.
#include "zrx/tools/ToolRegistry.h"

#include <optional>

#include "common/LongPath.h"
#include "common/WinHandles.h"

namespace zrx {
namespace {

// A list names at most a few dozen folders; anything far bigger is not one.
constexpr DWORD kListFileLimit = 1 << 20;

// Empty input returns early, since the conversion treats a length of 0 as an error.
std::wstring FromAnsi(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return text;
}

// None when the code page cannot hold the text exactly: a best-fit look-alike would name another
// folder at the next start.
std::optional<std::string> ToAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    BOOL lossy = FALSE;
    int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                                       0, nullptr, &lossy);
    if (length <= 0 || lossy)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), bytes.data(), length,
                          nullptr, &lossy);
    return bytes;
}

// A short write counts as failure. Empty content succeeds without a write, so an empty list gives
// an empty file.
bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    return bytes.empty() ||
           (::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
}

} // namespace

// Returns the names in file order, duplicates and spaces included. A file that is absent,
// unreadable or over the limit gives an empty result, just like an empty list.
std::vector<std::wstring> ReadToolList(const std::wstring& listFile)
{
    std::vector<std::wstring> names;
    UniqueFile file(::CreateFileW(LongPath(listFile).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return names;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > kListFileLimit)
        return names;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return names;
    // Only the bytes really read are decoded, in case the file shrank after its size was taken.
    bytes.resize(read);
    std::wstring text = FromAnsi(bytes);
    std::wstring line;
    for (wchar_t c : text) {
        // Carriage returns are dropped wherever they stand and blank lines are skipped, so
        // "a\r\n\r\nb" gives "a" and "b". The last line needs no line feed; it is added after the
        // loop.
        if (c == L'\n') {
            if (!line.empty())
                names.push_back(line);
            line.clear();
        } else if (c != L'\r') {
            line.push_back(c);
        }
    }
    if (!line.empty())
        names.push_back(line);
    return names;
}

// All names are converted before the disk is touched, so a single name that does not fit the code
// page leaves the old list as it was.
bool WriteToolList(const std::wstring& listFile, const std::vector<std::wstring>& folderNames)
{
    std::string bytes;
    for (const std::wstring& name : folderNames) {
        std::optional<std::string> ansi = ToAnsi(name);
        if (!ansi) {
            ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return false;
        }
        bytes += *ansi + "\r\n";
    }
    // The old list stays whole until the new one is: written beside it, then moved over it.
    std::wstring temporary = listFile + L".new";
    {
        UniqueFile file(::CreateFileW(LongPath(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        // Flushed before the move, so that the list's name is not given to data still waiting to
        // be written.
        if (!WriteAll(file.get(), bytes) || !::FlushFileBuffers(file.get())) {
            // The file was opened without sharing, so the handle must be closed before the file
            // can be deleted. For the same reason the enclosing block ends before the move.
            file.reset();
            ::DeleteFileW(LongPath(temporary).c_str());
            return false;
        }
    }
    if (!::MoveFileExW(LongPath(temporary).c_str(), LongPath(listFile).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(LongPath(temporary).c_str());
        return false;
    }
    return true;
}

} // namespace zrx
