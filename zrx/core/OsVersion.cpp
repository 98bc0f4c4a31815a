/*
 * Finds out which Windows is running and puts it into one line of text. ReadOsVersion calls the
 * routines in an OsVersionQueries, which SystemOsVersionQueries fills with the real system calls.
 * The first version source that answers fills the version fields, and the emulation query together
 * with the bitness of the process settles the word width. FormatOSVersion works from the finished
 * OsVersion and asks the system nothing.
 */
#include "zrx/core/OsVersion.h"

#include <windows.h>

#include "common/Format.h"

namespace zrx {
namespace {

constexpr unsigned kAnyType = 0;

// A row with a product type has to stand before the open row of the same version: 6.1 with type 3
// stops at "2008R2", while type 1 goes on to "7".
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
    // The 0 makes FormatOSVersion leave the width out of the text.
    if (!wow64Known)
        return 0;
    return underWow64 ? 64 : 32;
}

OsVersionQueries SystemOsVersionQueries()
{
    auto raw = [](const OSVERSIONINFOEXW& info) {
        return RawOsVersion{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber, info.dwPlatformId,
                            info.szCSDVersion, info.wProductType};
    };
    OsVersionQueries queries;
    queries.rtlGetVersion = [raw]() -> std::optional<RawOsVersion> {
        HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionFn>(::GetProcAddress(ntdll, "RtlGetVersion")) : nullptr;
        OSVERSIONINFOEXW info{};
        // The routine learns from this size which structure it was given, so it must be set before
        // the call.
        info.dwOSVersionInfoSize = sizeof info;
        if (!rtlGetVersion || rtlGetVersion(&info) != 0)
            return std::nullopt;
        return raw(info);
    };
    // Second choice, because GetVersionExW reports at most 6.2 to a program whose manifest does
    // not name a newer Windows.
    queries.getVersionEx = [raw]() -> std::optional<RawOsVersion> {
        OSVERSIONINFOEXW info{};
        info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)))
            return std::nullopt;
#pragma GCC diagnostic pop
        return raw(info);
    };
    queries.underWow64 = []() -> std::optional<bool> {
        BOOL wow64 = FALSE;
        if (!::IsWow64Process(::GetCurrentProcess(), &wow64))
            return std::nullopt;
        return wow64 != FALSE;
    };
    return queries;
}

OsVersion ReadOsVersion(const OsVersionQueries& queries)
{
    // Calling an empty std::function throws, so a query left unset is treated like a failed one.
    std::optional<RawOsVersion> raw = queries.rtlGetVersion ? queries.rtlGetVersion() : std::nullopt;
    if (!raw && queries.getVersionEx)
        raw = queries.getVersionEx();
    // When neither source answers, the version fields keep their zeros and the result is still
    // returned.
    OsVersion os;
    if (raw) {
        os.major = raw->major;
        os.minor = raw->minor;
        os.build = raw->build;
        os.platform = raw->platform;
        os.servicePack = raw->servicePack;
        os.productType = raw->productType;
    }
    std::optional<bool> wow64 = queries.underWow64 ? queries.underWow64() : std::nullopt;
    os.wordWidth = SystemWordWidth(queries.process64, wow64.has_value(), wow64.value_or(false));
    return os;
}

OsVersion ReadOsVersion() { return ReadOsVersion(SystemOsVersionQueries()); }

std::wstring FormatOSVersion(const OsVersion& os)
{
    std::wstring text = L"Windows ";
    // Windows 11 still reports version 10.0, so the build number is what tells it apart.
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
        // Version 10.0 below that build has no row: build 19045 on a 64-bit system gives "Windows
        // 10.0  64bit Build 19045 ".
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
