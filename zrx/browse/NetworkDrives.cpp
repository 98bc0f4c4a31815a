/*
 * Builds the table of connected drives and their servers, and answers whether a share can be
 * reached. A refresh starts from an empty state, fills the drive slots from the connected
 * resources, then runs "net use", whose text decides availability and enters the servers. The
 * share check does not use that state: it runs "net view" for one server, looks for the share in
 * the output and then looks for the folder. Both reach the system through the function objects of
 * NetworkServices, while the parsers work on plain text.
 */
#include "zrx/browse/NetworkDrives.h"

#include <winnetwk.h>

#include <algorithm>

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "zrx/browse/DirectoryListing.h"
#include "zrx/tools/ConsoleCommand.h"

namespace zrx {
namespace {

constexpr DWORD kEnumBufferBytes = 4096;

// Folds ASCII only; other letters match only when they are identical.
wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i]))
            return false;
    return true;
}

bool ContainsNoCase(std::wstring_view text, std::wstring_view part)
{
    if (part.empty())
        return true;
    // The bound is written as a sum because text.size() - part.size() would wrap round when the
    // part is longer than the text.
    for (size_t i = 0; i + part.size() <= text.size(); ++i)
        if (StartsWithNoCase(text.substr(i), part))
            return true;
    return false;
}

// Lines split at "\r\n", "\n" or "\r".
std::vector<std::wstring_view> Lines(std::wstring_view text)
{
    std::vector<std::wstring_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // "\r\n" is one break, so "a\r\nb" gives two lines, while "a\n\nb" gives three with an
        // empty one in the middle.
        if (text[end] == L'\r' && start < text.size() && text[start] == L'\n')
            ++start;
    }
    return lines;
}

std::wstring_view SkipBlanks(std::wstring_view text)
{
    size_t i = text.find_first_not_of(L" \t");
    return i == std::wstring_view::npos ? std::wstring_view() : text.substr(i);
}

// Equal length plus a prefix match amounts to equality without case. Once the list is full a new
// server is dropped, but a known one is still updated.
void EnterServer(NetworkState& state, const std::wstring& server, bool available)
{
    for (KnownServer& known : state.servers) {
        if (known.server.size() == server.size() && StartsWithNoCase(known.server, server)) {
            known.available = available;  // the newer word counts
            return;
        }
    }
    if (state.servers.size() < kKnownServerMax)
        state.servers.push_back(KnownServer{available, server});
}

} // namespace

bool IsValidServerName(std::wstring_view name)
{
    if (name.empty() || name.size() > kServerNameMax)
        return false;
    return std::all_of(name.begin(), name.end(), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
               c == L'.' || c == L'_';
    });
}

std::wstring ServerPart(std::wstring_view path)
{
    if (path.size() < 3 || path[0] != L'\\' || path[1] != L'\\')
        return {};
    // In "\\srv\data" the search from index 2 finds the slash at 5, giving "\\srv". A slash at 2
    // means the server name is empty.
    size_t slash = path.find(L'\\', 2);
    if (slash == std::wstring_view::npos || slash == 2)
        return {};
    return std::wstring(path.substr(0, slash));
}

std::wstring ShareName(std::wstring_view path)
{
    std::wstring server = ServerPart(path);
    if (server.empty())
        return {};
    // ServerPart succeeds only when a "\" follows the server, so stepping over one more character
    // stays within the path. "\\srv\" leaves an empty share name.
    std::wstring_view rest = path.substr(server.size() + 1);
    return std::wstring(rest.substr(0, rest.find(L'\\')));
}

void ApplyNetUseOutput(NetworkState& state, std::wstring_view output)
{
    std::vector<std::wstring_view> lines = Lines(output);
    for (ConnectedDrive& drive : state.drives) {
        if (!drive.present || drive.local.empty())
            continue;
        // The blanks on both sides keep "X:" from matching inside a longer word.
        const std::wstring needle = L" " + drive.local + L" ";
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](std::wstring_view l) { return ContainsNoCase(l, needle); });
        if (line == lines.end())
            continue;
        // A drive without a line of its own keeps its earlier mark. Drives are visited in letter
        // order, so for a server behind two drives the later letter's result stands.
        drive.available = StartsWithNoCase(*line, L"OK");
        std::wstring server = ServerPart(drive.remote);
        if (!server.empty())
            EnterServer(state, server, drive.available);
    }
}

std::vector<std::wstring> ParseNetViewShares(std::wstring_view output, std::wstring_view serverPart)
{
    std::vector<std::wstring> shares;
    if (serverPart.empty() || !StartsWithNoCase(output, serverPart))
        return shares;
    std::vector<std::wstring_view> lines = Lines(output);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::wstring_view rest = SkipBlanks(lines[i]);
        size_t end = rest.find(L' ');
        std::wstring_view name = rest.substr(0, end);
        rest = end == std::wstring_view::npos ? std::wstring_view() : SkipBlanks(rest.substr(end));
        std::wstring_view type = rest.substr(0, rest.find_first_of(L" \t"));
        // Length 4 together with the prefix test means exactly "disk" in any case: "Data  Disk" is
        // kept, while a "Print" entry is dropped.
        if (name.empty() || type.size() != 4 || !StartsWithNoCase(type, L"disk"))
            continue;
        shares.emplace_back(name.substr(0, kShareNameMax));
    }
    return shares;
}

// The pointer leads into state.servers, so it must not be kept across a refresh or the entering of
// another server.
const KnownServer* FindKnownServer(const NetworkState& state, std::wstring_view serverPart)
{
    for (const KnownServer& known : state.servers)
        if (known.server.size() == serverPart.size() && StartsWithNoCase(known.server, serverPart))
            return &known;
    return nullptr;
}

NetworkServices RealNetworkServices()
{
    NetworkServices services;
    services.connected = [] {
        std::vector<NetworkServices::Resource> found;
        // mpr.dll is needed only here: it is loaded for the look.
        UniqueModule mpr(::LoadLibraryW(L"mpr.dll"));
        if (!mpr)
            return found;
        using OpenEnum = DWORD(WINAPI*)(DWORD, DWORD, DWORD, NETRESOURCEW*, HANDLE*);
        using EnumResource = DWORD(WINAPI*)(HANDLE, DWORD*, void*, DWORD*);
        using CloseEnum = DWORD(WINAPI*)(HANDLE);
        auto openEnum = reinterpret_cast<OpenEnum>(reinterpret_cast<void*>(::GetProcAddress(mpr.get(), "WNetOpenEnumW")));
        auto enumResource =
            reinterpret_cast<EnumResource>(reinterpret_cast<void*>(::GetProcAddress(mpr.get(), "WNetEnumResourceW")));
        auto closeEnum = reinterpret_cast<CloseEnum>(reinterpret_cast<void*>(::GetProcAddress(mpr.get(), "WNetCloseEnum")));
        HANDLE handle = nullptr;
        // The pointers are tested first, so openEnum is called only when the handle it returns can
        // also be read and closed.
        if (!openEnum || !enumResource || !closeEnum ||
            openEnum(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &handle) != NO_ERROR)
            return found;
        // One pass of at most 4096 bytes of results.
        std::vector<BYTE> buffer(kEnumBufferBytes);
        // A count of -1 asks for as many entries as fit; on return it holds the number delivered.
        DWORD count = static_cast<DWORD>(-1);
        DWORD size = kEnumBufferBytes;
        DWORD result = enumResource(handle, &count, buffer.data(), &size);
        if (result == NO_ERROR) {
            auto* resources = reinterpret_cast<NETRESOURCEW*>(buffer.data());
            // The second condition keeps the structures read within the buffer, whatever the count
            // says.
            for (DWORD i = 0; i < count && (i + 1) * sizeof(NETRESOURCEW) <= buffer.size(); ++i) {
                const NETRESOURCEW& r = resources[i];
                // The names are pointers owned by the enumeration's results, so they are copied
                // into strings before the buffer goes. A null name becomes an empty string.
                found.push_back({r.lpLocalName ? r.lpLocalName : L"", r.lpRemoteName ? r.lpRemoteName : L"",
                                 r.lpProvider ? r.lpProvider : L""});
            }
        }
        // Closed while mpr is still in scope, because closeEnum points into that module.
        closeEnum(handle);
        return found;
    };
    services.net = [](const std::wstring& arguments, DWORD timeoutMs) {
        return RunConsoleCommand(SystemProgram(L"net.exe"), arguments, timeoutMs);
    };
    services.folderExists = [](const std::wstring& folder) {
        FindRecord record;
        // A file of that name does not count: the entry must be found and be a directory.
        return Lister().Examine(folder, record) && (record.attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    return services;
}

void RefreshNetworkState(NetworkState& state, const NetworkServices& services, DWORD netUseTimeoutMs)
{
    // Starting afresh drops drives that have gone and every availability mark. If "net use" then
    // gives no output, the drives stay present but not available.
    state = NetworkState{};
    bool any = false;
    for (const NetworkServices::Resource& resource : services.connected ? services.connected()
                                                                        : std::vector<NetworkServices::Resource>{}) {
        const std::wstring& local = resource.local;
        // Connections without a drive letter have no slot in the table.
        if (local.size() < 2 || local[1] != L':')
            continue;
        wchar_t letter = local[0] >= L'a' && local[0] <= L'z' ? wchar_t(local[0] - L'a' + L'A') : local[0];
        if (letter < L'A' || letter > L'Z')
            continue;
        // 'c' was raised to 'C' and lands in slot 2; 'Z' takes the last slot, 25.
        ConnectedDrive& drive = state.drives[static_cast<size_t>(letter - L'A')];
        drive.present = true;
        drive.local = std::wstring(1, letter) + L":";
        drive.remote = resource.remote.substr(0, 64);
        drive.provider = resource.provider.substr(0, 64);
        any = true;
    }
    // With no drive found there is nothing for "net use" to tell, so the process is not started.
    if (!any || !services.net)
        return;
    if (std::optional<std::wstring> output = services.net(L"use", netUseTimeoutMs))
        ApplyNetUseOutput(state, *output);
}

bool ShareReachable(const std::wstring& path, DWORD timeoutMs, const NetworkServices& services)
{
    std::wstring server = ServerPart(path);
    std::wstring share = ShareName(path);
    // Only a plain server name is ever handed to "net": anything else is unreachable.
    if (server.empty() || share.empty() || !IsValidServerName(std::wstring_view(server).substr(2)) || !services.net)
        return false;
    std::optional<std::wstring> output = services.net(L"view " + server, timeoutMs);
    if (!output)
        return false;
    // One run both counts and collects the shares.
    std::vector<std::wstring> shares = ParseNetViewShares(*output, server);
    bool listed = std::any_of(shares.begin(), shares.end(), [&](const std::wstring& s) {
        return s.size() == share.size() && StartsWithNoCase(s, share);
    });
    // The folder is looked up only after the share was listed. The whole path is examined, so a
    // missing subfolder of a listed share also gives false.
    return listed && services.folderExists && services.folderExists(WithoutTrailingSlash(path));
}

// Created on the first call and handed out by reference; no lock is taken here.
NetworkState& AppNetwork()
{
    static NetworkState state;
    return state;
}

} // namespace zrx
