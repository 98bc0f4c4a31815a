#pragma once
// The running system's version and the text that names it.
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

// Asks RtlGetVersion (GetVersionExW when it is missing or fails) and the process's bitness.
OsVersion ReadOsVersion();

// The word width: a 64-bit process, or a 32-bit one under the 64-bit system's emulation, runs on
// a 64-bit system. `wow64Known` false means the emulation query failed.
unsigned SystemWordWidth(bool process64, bool wow64Known, bool underWow64);

// "Windows 7(6.1) 64bit Build 7601  Service Pack 1" and the like.
std::wstring FormatOSVersion(const OsVersion& os);

} // namespace zrx
