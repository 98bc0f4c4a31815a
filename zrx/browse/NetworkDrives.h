#pragma once
// The network drives connected on this machine and the servers behind them, as "net use" tells,
// and the check of a share for a root on a network path ("net view"). Server names from Root.ini
// or a path reach "net" only after the name check; "net" runs from the system folder directly,
// never through a command interpreter.
#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zrx {

constexpr size_t kKnownServerMax = 26;
constexpr size_t kShareNameMax = 64;
constexpr size_t kServerNameMax = 63;

struct ConnectedDrive {
    bool present = false;    // the letter is a connected network resource
    bool available = false;  // "net use" says "OK"
    std::wstring local;      // "X:"
    std::wstring remote;     // "\\server\share"
    std::wstring provider;
};

struct KnownServer {
    bool available = false;
    std::wstring server;  // "\\server"
};

struct NetworkState {
    std::array<ConnectedDrive, 26> drives;
    std::vector<KnownServer> servers;  // at most 26
};

// Letters, digits, '-', '.', '_', at most 63 characters, not empty.
bool IsValidServerName(std::wstring_view name);
// "\\server" of "\\server\share\..."; empty when the text has no further "\" after the server.
std::wstring ServerPart(std::wstring_view path);
// The share name of "\\server\share\..."; empty when there is none.
std::wstring ShareName(std::wstring_view path);

// Marks the drives whose "net use" line begins with "OK" available and enters their servers.
void ApplyNetUseOutput(NetworkState& state, std::wstring_view output);
// The disk shares listed by "net view \\server"; none when the output does not begin with the
// server part.
std::vector<std::wstring> ParseNetViewShares(std::wstring_view output, std::wstring_view serverPart);
// The server's entry in the known-server list, or null.
const KnownServer* FindKnownServer(const NetworkState& state, std::wstring_view serverPart);

// What the network code asks of the system; tests fake it.
struct NetworkServices {
    struct Resource {
        std::wstring local, remote, provider;
    };
    std::function<std::vector<Resource>()> connected;  // connected disk resources
    // Runs "net" with arguments; none when it could not run or did not end in time.
    std::function<std::optional<std::wstring>(const std::wstring& arguments, DWORD timeoutMs)> net;
    std::function<bool(const std::wstring& folder)> folderExists;
};
NetworkServices RealNetworkServices();

// Rebuilds both tables (start-up and every device change).
void RefreshNetworkState(NetworkState& state, const NetworkServices& services, DWORD netUseTimeoutMs);
// Whether the share of a network path can be reached: a valid server name, "net view" listing
// the share as a disk share, and the folder existing. Nothing runs for an invalid name.
bool ShareReachable(const std::wstring& path, DWORD timeoutMs, const NetworkServices& services);

NetworkState& AppNetwork();

} // namespace zrx
