#include "zrx/core/OsVersion.h"

#include <windows.h>

#include "common/Format.h"

namespace zrx {
namespace {

constexpr unsigned kAnyType = 0;

struct NamedVersion {
    const wchar_t* name;
    unsigned major;
    unsigned minor;
    unsigned productType;
};

// Tried in order; a row with a specific product type only matches that type.
constexpr NamedVersion kNamedVersions[] = {
    {L"NT3.1", 3, 1, kAnyType},   {L"NT3.5", 3, 5, kAnyType},  {L"NT3.51", 3, 51, kAnyType},
    {L"NT4.0", 4, 0, 1},          {L"95", 4, 0, kAnyType},     {L"98", 4, 10, kAnyType},
    {L"me", 4, 90, kAnyType},     {L"2000", 5, 0, kAnyType},   {L"XP", 5, 1, kAnyType},
    {L"2003R2", 5, 2, kAnyType},  {L"Vista", 6, 0, kAnyType},  {L"2008R2", 6, 1, 3},
    {L"7", 6, 1, kAnyType},       {L"2012", 6, 2, 3},          {L"8", 6, 2, kAnyType},
    {L"2012R2", 6, 3, 3},         {L"8.1", 6, 3, kAnyType},
};

using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);

} // namespace

unsigned SystemWordWidth(bool process64, bool wow64Known, bool underWow64)
{
    if (process64)
        return 64;
    if (!wow64Known)
        return 0;
    return underWow64 ? 64 : 32;
}

OsVersion ReadOsVersion()
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    bool ok = false;
    if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
        auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(::GetProcAddress(ntdll, "RtlGetVersion"));
        ok = rtlGetVersion && rtlGetVersion(&info) == 0;
    }
    if (!ok) {
        info = OSVERSIONINFOEXW{};
        info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info));
#pragma GCC diagnostic pop
    }
    OsVersion os;
    os.major = info.dwMajorVersion;
    os.minor = info.dwMinorVersion;
    os.build = info.dwBuildNumber;
    os.platform = info.dwPlatformId;
    os.servicePack = info.szCSDVersion;
    os.productType = info.wProductType;

    BOOL wow64 = FALSE;
    bool wow64Known = ::IsWow64Process(::GetCurrentProcess(), &wow64) != FALSE;
    os.wordWidth = SystemWordWidth(sizeof(void*) == 8, wow64Known, wow64 != FALSE);
    return os;
}

std::wstring FormatOSVersion(const OsVersion& os)
{
    std::wstring text = L"Windows ";
    if (os.build >= 22000) {
        text += Format(L"11(%u.%u.%u)", os.major, os.minor, os.productType);
    } else {
        const NamedVersion* match = nullptr;
        for (const NamedVersion& row : kNamedVersions) {
            if (row.major == os.major && row.minor == os.minor &&
                (row.productType == kAnyType || row.productType == os.productType)) {
                match = &row;
                break;
            }
        }
        if (!match)
            text += Format(L"%u.%u ", os.major, os.minor);
        else if (match->productType == kAnyType)
            text += Format(L"%ls(%u.%u)", match->name, os.major, os.minor);
        else
            text += match->name;
    }
    if (os.wordWidth != 0)
        text += Format(L" %ubit", os.wordWidth);
    text += Format(L" Build %u ", os.build);
    if (!os.servicePack.empty())
        text += L" " + os.servicePack;
    return text;
}

} // namespace zrx
