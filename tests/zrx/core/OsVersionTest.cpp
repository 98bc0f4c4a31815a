/*
 * Checks how a Windows version is read, how its word width is decided and how it is put into text.
 * FormatOSVersion gets hand-made OsVersion values and SystemWordWidth gets plain flags, so their
 * results do not depend on the machine. ReadOsVersion is driven through replaceable queries that
 * imitate other systems and failures. The last test alone asks the running system and compares the
 * width with a second source.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

#include "zrx/core/OsVersion.h"

namespace {

// The product type comes before the build. The default width of 0 means unknown and leaves the bit
// text out of the result.
zrx::OsVersion Os(unsigned major, unsigned minor, unsigned type, unsigned build = 1000, unsigned width = 0,
                  std::wstring sp = L"")
{
    zrx::OsVersion os;
    os.major = major;
    os.minor = minor;
    os.productType = type;
    os.build = build;
    os.wordWidth = width;
    os.servicePack = std::move(sp);
    return os;
}

TEST(FormatOSVersion, TheDocumentedExamples)
{
    // The text after the build number ends in a space and the service pack brings one more, hence
    // two spaces here and a trailing one when there is no service pack.
    EXPECT_EQ(zrx::FormatOSVersion(Os(6, 1, 1, 7601, 64, L"Service Pack 1")),
              L"Windows 7(6.1) 64bit Build 7601  Service Pack 1");
    EXPECT_EQ(zrx::FormatOSVersion(Os(6, 1, 3, 7601, 64, L"Service Pack 1")),
              L"Windows 2008R2 64bit Build 7601  Service Pack 1");
    EXPECT_EQ(zrx::FormatOSVersion(Os(10, 0, 1, 19045, 64)), L"Windows 10.0  64bit Build 19045 ");
    EXPECT_EQ(zrx::FormatOSVersion(Os(10, 0, 1, 19045, 32)), L"Windows 10.0  32bit Build 19045 ");
    // The third number in the brackets is the product type: type 1 gives 10.0.1, and type 3 below
    // gives 6.3.3.
    EXPECT_EQ(zrx::FormatOSVersion(Os(10, 0, 1, 22631, 64)), L"Windows 11(10.0.1) 64bit Build 22631 ");
    // The build decides, whatever the version says.
    EXPECT_EQ(zrx::FormatOSVersion(Os(6, 3, 3, 22000, 0)), L"Windows 11(6.3.3) Build 22000 ");
}

TEST(FormatOSVersion, EveryRowOfTheNameTable)
{
    struct Row {
        unsigned major, minor, type;
        const wchar_t* expected;  // the text before " Build"
    };
    // The type can change the name for one version: 4.0 is NT4.0 for type 1 but 95 for type 2, and
    // 6.1 is 2008R2 for type 3 only. The last two rows, 5.3 and 10.0, have no name of their own
    // and show the bare number with a space after it.
    const Row rows[] = {
        {3, 1, 1, L"Windows NT3.1(3.1)"},  {3, 5, 2, L"Windows NT3.5(3.5)"},   {3, 51, 3, L"Windows NT3.51(3.51)"},
        {4, 0, 1, L"Windows NT4.0"},       {4, 0, 2, L"Windows 95(4.0)"},      {4, 10, 1, L"Windows 98(4.10)"},
        {4, 90, 1, L"Windows me(4.90)"},   {5, 0, 3, L"Windows 2000(5.0)"},    {5, 1, 1, L"Windows XP(5.1)"},
        {5, 2, 3, L"Windows 2003R2(5.2)"}, {6, 0, 1, L"Windows Vista(6.0)"},   {6, 1, 3, L"Windows 2008R2"},
        {6, 1, 1, L"Windows 7(6.1)"},      {6, 1, 2, L"Windows 7(6.1)"},       {6, 2, 3, L"Windows 2012"},
        {6, 2, 1, L"Windows 8(6.2)"},      {6, 3, 3, L"Windows 2012R2"},       {6, 3, 1, L"Windows 8.1(6.3)"},
        {5, 3, 1, L"Windows 5.3 "},        {10, 0, 3, L"Windows 10.0 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.major << "." << row.minor << " type " << row.type);
        EXPECT_EQ(zrx::FormatOSVersion(Os(row.major, row.minor, row.type, 1234)), std::wstring(row.expected) + L" Build 1234 ");
    }
}

TEST(SystemWordWidth, A64BitProcessIsOnA64BitSystem)
{
    // The second flag tells whether the emulation query succeeded, the third is its answer. A
    // 64-bit process needs neither; for a 32-bit one a failed query gives 0 rather than a guess.
    EXPECT_EQ(zrx::SystemWordWidth(true, false, false), 64u);
    EXPECT_EQ(zrx::SystemWordWidth(true, true, false), 64u);
    EXPECT_EQ(zrx::SystemWordWidth(false, true, true), 64u);
    EXPECT_EQ(zrx::SystemWordWidth(false, true, false), 32u);
    EXPECT_EQ(zrx::SystemWordWidth(false, false, false), 0u);
}

// The queries stand in for the system, so a 32-bit process (under the emulation or not) and a
// failed emulation query can be tried from this 64-bit build.
zrx::OsVersionQueries Queries(bool process64, std::optional<bool> underWow64)
{
    zrx::OsVersionQueries queries;
    // The values are major, minor, build, platform, service pack and product type, in that order.
    queries.rtlGetVersion = [] { return std::optional<zrx::RawOsVersion>(zrx::RawOsVersion{10, 0, 19045, 2, L"", 1}); };
    queries.getVersionEx = [] { return std::optional<zrx::RawOsVersion>(); };
    queries.process64 = process64;
    // Captured by value, because the lambda is called after this function has returned.
    queries.underWow64 = [underWow64] { return underWow64; };
    return queries;
}

TEST(ReadOsVersion, WordWidthFromTheProcessAndTheEmulationQuery)
{
    struct Case {
        bool process64;
        // Empty stands for a failed query, which differs from an answer of false: 0 against 32 for
        // a 32-bit process.
        std::optional<bool> underWow64;
        unsigned expected;
    };
    const Case cases[] = {
        {false, true, 64},           // 32-bit program on a 64-bit system
        {false, false, 32},          // 32-bit program on a 32-bit system
        {false, std::nullopt, 0},    // the query failed: unknown
        {true, false, 64},           // a 64-bit program runs on a 64-bit system only
        {true, std::nullopt, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "64-bit process " << c.process64 << ", emulation "
                                        << (c.underWow64 ? (*c.underWow64 ? "yes" : "no") : "unknown"));
        EXPECT_EQ(zrx::ReadOsVersion(Queries(c.process64, c.underWow64)).wordWidth, c.expected);
    }
}

TEST(ReadOsVersion, TakesTheOlderVersionRoutineOnlyWhenTheNewOneFails)
{
    zrx::OsVersionQueries queries = Queries(true, false);
    zrx::OsVersion os = zrx::ReadOsVersion(queries);
    EXPECT_EQ(os.major, 10u);
    EXPECT_EQ(os.build, 19045u);
    EXPECT_EQ(os.platform, 2u);
    EXPECT_EQ(os.productType, 1u);

    // The two routines now swap roles. Major, build and product type differ between the two
    // answers (10, 19045, 1 against 6, 7601, 3), so the checks show which one was used.
    queries.rtlGetVersion = [] { return std::optional<zrx::RawOsVersion>(); };
    queries.getVersionEx = [] {
        return std::optional<zrx::RawOsVersion>(zrx::RawOsVersion{6, 1, 7601, 2, L"Service Pack 1", 3});
    };
    os = zrx::ReadOsVersion(queries);
    EXPECT_EQ(os.major, 6u);
    EXPECT_EQ(os.minor, 1u);
    EXPECT_EQ(os.servicePack, L"Service Pack 1");
    EXPECT_EQ(os.productType, 3u);
}

TEST(ReadOsVersion, ReportsTheRunningSystem)
{
    zrx::OsVersion os = zrx::ReadOsVersion();
    // Only lower bounds, since the real version depends on the machine running the test.
    EXPECT_GE(os.major, 5u);
    EXPECT_GT(os.build, 0u);
    // The system's own account of its processor, asked another way.
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    // GetNativeSystemInfo names the real processor even to a 32-bit process under emulation, so
    // the comparison holds for either kind of build.
    const bool wide = info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                      info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64 ||
                      info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
    EXPECT_EQ(os.wordWidth, wide ? 64u : 32u);
}

} // namespace
