#pragma once
// The running system's version and the text that names it.
#include <functional>
#include <optional>
#include <string>

namespace zrx {

struct OsVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
    unsigned platform = 0;
    std::wstring servicePack;
    unsigned productType = 0;  // 1 workstation, 2 domain controller, 3 server
    unsigned wordWidth = 0;    // 64, 32, or 0 when unknown
};

// What a version routine reports.
struct RawOsVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
    unsigned platform = 0;
    std::wstring servicePack;
    unsigned productType = 0;
};

// The system's answers ReadOsVersion is made of; tests stand in for them.
struct OsVersionQueries {
    std::function<std::optional<RawOsVersion>()> rtlGetVersion;  // none: missing or failed
    std::function<std::optional<RawOsVersion>()> getVersionEx;
    bool process64 = sizeof(void*) == 8;
    std::function<std::optional<bool>()> underWow64;  // none: the query failed
};
OsVersionQueries SystemOsVersionQueries();

// Asks RtlGetVersion (GetVersionExW when it is missing or fails) and the process's bitness.
OsVersion ReadOsVersion(const OsVersionQueries& queries);
OsVersion ReadOsVersion();

// The word width: a 64-bit process, or a 32-bit one under the 64-bit system's emulation, runs on
// a 64-bit system. `wow64Known` false means the emulation query failed.
unsigned SystemWordWidth(bool process64, bool wow64Known, bool underWow64);

// "Windows 7(6.1) 64bit Build 7601  Service Pack 1" and the like.
std::wstring FormatOSVersion(const OsVersion& os);

} // namespace zrx
