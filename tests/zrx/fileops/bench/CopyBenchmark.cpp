// Copying through the real copy job (its dialog held back by the open delay) against the bare
// system calls, measured in the same run, median of three rounds:
//   small: a folder of small files, against listing it and a CopyFileW loop;
//   large: one big file, against CopyFileW and a 1 MiB ReadFile/WriteFile loop.
// Not a test: the suite runs it small and prints the ratios. On demand:
//   scripts/wine-run.sh build/win/wineprefix build/win/tests-bin/zrx_copy_benchmark.exe [files] [MiB]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/UiContext.h"
#include "testkit/TestKit.h"
#include "zrx/fileops/CopyJob.h"

namespace {

using Clock = std::chrono::steady_clock;

// The clock is steady, so a change of the system time during a run can't distort a measurement.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. Three
// rounds give index 1, the middle one; an even count would give the upper of the two middle
// values.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Makes one level only, so the parent folder must exist. Each file is 1 KiB, and its first byte
// runs from a to z and round again.
void MakeFiles(const std::wstring& folder, int count)
{
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::string bytes(1024, 'z');
    for (int i = 0; i < count; ++i) {
        bytes[0] = static_cast<char>('a' + i % 26);
        zrx::test::WriteFileBytes(folder + L"\\file" + std::to_wstring(i) + L".txt", bytes);
    }
}

void MakeBigFile(const std::wstring& path, int mebibytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::vector<char> block(1 << 20);
    for (int i = 0; i < mebibytes; ++i) {
        // Neighbouring blocks differ, as each is filled with its own number; the cast to char
        // makes the values repeat after 256 blocks.
        std::fill(block.begin(), block.end(), static_cast<char>(i));
        DWORD written = 0;
        ::WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
    }
    ::CloseHandle(file);
}

// The baseline of a folder copy: list it, make the folder, copy each file.
void BareFolderCopy(const std::wstring& source, const std::wstring& target)
{
    ::CreateDirectoryW(target.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    // Basic information leaves out the short names and the large fetch reads more entries at a
    // time, which keeps the listing's share of the baseline small.
    HANDLE find = ::FindFirstFileExW((source + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // The find call has already delivered the first entry, so the test for a next one comes at the
    // end.
    do {
        std::wstring name = data.cFileName;
        if (name != L"." && name != L"..")
            ::CopyFileW((source + L"\\" + name).c_str(), (target + L"\\" + name).c_str(), TRUE);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
}

void ReadWriteCopy(const std::wstring& source, const std::wstring& target)
{
    HANDLE in = ::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HANDLE out = ::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    std::vector<char> block(1 << 20);
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop. The last block
    // may be short, so only the bytes got are written.
    while (::ReadFile(in, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got) {
        DWORD written = 0;
        ::WriteFile(out, block.data(), got, &written, nullptr);
    }
    ::CloseHandle(in);
    ::CloseHandle(out);
}

bool Job(const std::wstring& path, const std::wstring& destination)
{
    return zrx::RunCopyMoveJob(zrx::PathListFromPaths({path}), destination, zrx::kJobCopy) == 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int count = argc > 1 ? _wtoi(argv[1]) : 2000;
    const int mebibytes = argc > 2 ? _wtoi(argv[2]) : 64;
    zrx::Ui().dialogOpenDelay = 1000000;  // the dialog never shows: the copying is measured
    zrx::test::TempDir temp(L"copy-bench");
    const std::wstring root = temp.path();
    MakeFiles(root + L"small", count);
    MakeBigFile(root + L"big.bin", mebibytes);

    std::vector<double> bareSmall, jobSmall, bareLarge, jobLarge, loopLarge;
    for (int round = 0; round < 3; ++round) {
        // Each round copies into a new folder, because the bare copies refuse a target that
        // already exists.
        const std::wstring out = root + L"out" + std::to_wstring(round) + L"\\";
        ::CreateDirectoryW(out.c_str(), nullptr);
        // Made before the clock starts, so creating these folders counts for nobody.
        for (const wchar_t* name : {L"bare", L"job", L"bareBig", L"jobBig", L"loopBig"})
            ::CreateDirectoryW((out + name).c_str(), nullptr);
        auto start = Clock::now();
        // Names the new folder itself, while the job below is given the parent; making "small" is
        // thus part of both times.
        BareFolderCopy(root + L"small", out + L"bare\\small");
        bareSmall.push_back(Seconds(start));
        start = Clock::now();
        // The comma prints first and then yields 1 as the exit code.
        if (!Job(root + L"small", out + L"job\\"))
            return std::printf("the job failed\n"), 1;
        jobSmall.push_back(Seconds(start));
        start = Clock::now();
        ::CopyFileW((root + L"big.bin").c_str(), (out + L"bareBig\\big.bin").c_str(), TRUE);
        bareLarge.push_back(Seconds(start));
        start = Clock::now();
        if (!Job(root + L"big.bin", out + L"jobBig\\"))
            return std::printf("the job failed\n"), 1;
        jobLarge.push_back(Seconds(start));
        start = Clock::now();
        ReadWriteCopy(root + L"big.bin", out + L"loopBig\\big.bin");
        loopLarge.push_back(Seconds(start));
        // Outside the timings, and it keeps the copies of only one round on the disk.
        zrx::test::RemoveTree(out);
    }
    // Turns MiB into MB of a million bytes: 64 MiB are about 67.1 MB.
    const double megabytes = mebibytes * 1.048576;
    // Here the ratio is one of times, job over loop, so smaller is better.
    std::printf("small files: %d, CopyFileW loop %.3f s, copy job %.3f s, ratio %.2f (target at most 1.2)\n", count,
                Median(bareSmall), Median(jobSmall), Median(jobSmall) / Median(bareSmall));
    // Throughput is size over time and the size is the same, so the ratio of speeds is the inverse
    // ratio of times: 0.10 s bare against 0.125 s for the job gives 0.80. Here larger is better.
    std::printf("large file: %d MiB, CopyFileW %.0f MB/s, copy job %.0f MB/s, 1 MiB read-write loop %.0f MB/s, "
                "throughput ratio job/CopyFileW %.2f (target at least 0.9)\n",
                mebibytes, megabytes / Median(bareLarge), megabytes / Median(jobLarge), megabytes / Median(loopLarge),
                Median(bareLarge) / Median(jobLarge));
    // The targets are only printed; missing one doesn't change the exit code.
    return 0;
}
