// Benchmark, not a test: the time from a list request to the sorted, painted file list of a large
// folder, against a bare enumeration of the same folder measured in the same run.
//   zrx_filelist_benchmark [count]      (default 100000 files; the folder is kept in the build tree)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/LongPath.h"
#include "common/WinHandles.h"
#include "support/ListWindowHarness.h"
#include "testkit/TestKit.h"
#include "zrx/browse/FilePane.h"
#include "zrx/browse/FileSort.h"
#include "zrx/browse/FolderScan.h"
#include "zrx/core/Settings.h"

namespace {

using namespace zrx;

// Milliseconds on the performance counter. Its frequency is fixed while the system runs, so it is
// read once; only differences between two results mean anything.
double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// This thread's processor time: the machine may be shared, and wall time then measures the others too.
double CpuNow()
{
    FILETIME created, exited, kernel, user;
    // On failure the result is 0, so a difference between two failed readings is 0 as well.
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;
    // A FILETIME counts steps of 100 ns in two 32-bit halves, so 10000 steps make a millisecond:
    // 250000 gives 25 ms.
    auto ms = [](const FILETIME& t) { return static_cast<double>((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

// The platform's own enumeration, as a program would write it.
size_t BareEnumeration(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    // The basic level leaves out the short 8.3 names and the large fetch asks for more entries per
    // query, so the baseline is a fast one.
    UniqueFind search(::FindFirstFileExW(LongPath(JoinPath(folder, L"*.*")).c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search)
        return 0;
    size_t count = 0;
    // FindFirstFileExW has already filled in the first entry, so the count goes up before the next
    // one is asked for. "." and ".." are counted too.
    do
        ++count;
    while (::FindNextFileW(search.get(), &data));
    return count;
}

// Fills the folder unless an earlier run left it complete. After an interrupted run the count
// differs, and the same names are written again over the ones present. The closing count decides
// the result, so surplus files also give false.
bool MakeFolder(const std::wstring& folder, size_t count)
{
    ::CreateDirectoryW(folder.c_str(), nullptr);
    if (BareEnumeration(folder) == count + 2)  // with "." and ".."
        return true;
    std::printf("making %zu files in %ls ...\n", count, folder.c_str());
    static const wchar_t* const extensions[] = {L".txt", L".dat", L".log", L".jpg", L".cpp", L""};
    for (size_t i = 0; i < count; ++i) {
        // Visits the numbers out of order, so the files are not created in name order. With 100000
        // files, 7919 shares no factor with the count and each number comes up once: 0, 7919,
        // 15838 and so on.
        size_t n = (i * 7919) % count;
        std::wstring name = L"file" + std::to_wstring(n) + extensions[n % 6];
        HANDLE file = ::CreateFileW(JoinPath(folder, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        // Multiples of 3 meet only the extensions at 0 and 3, so just .txt and .jpg files get
        // bytes. file0.txt holds its own 9-character name, 18 bytes; the other types stay empty.
        if (n % 3 == 0) {
            DWORD written = 0;
            ::WriteFile(file, name.data(), static_cast<DWORD>(name.size() * sizeof(wchar_t)), &written, nullptr);
        }
        ::CloseHandle(file);
    }
    return BareEnumeration(folder) == count + 2;
}

// Sorts its own copy, so the caller's rounds keep their order. The list must not be empty; of five
// values it takes the one at index 2.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is no number gives 0, which the range check below turns away.
    size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    if (count == 0 || count > 2000000) {
        std::printf("count must be 1 to 2000000\n");
        return 2;
    }
    std::wstring folder = test::BuildDir() + L"bench-filelist-" + std::to_wstring(count) + L"\\";
    if (!MakeFolder(folder, count)) {
        std::printf("could not make the folder\n");
        return 1;
    }
    // Both folders are declared before the harness, so they are destroyed after it, once its
    // window is closed.
    test::TempDir settings(L"benchsettings");
    test::TempDir other(L"benchother");
    test::ListWindowHarness harness(settings.path());
    if (!harness.Ok()) {
        std::printf("no main window\n");
        return 1;
    }
    std::vector<double> bare, listed, bareCpu, listedCpu, ratios;
    const int rounds = 5;
    // Six passes for five samples: round 0 is run in full but not kept.
    for (int round = 0; round <= rounds; ++round) {
        double start = Now(), cpu = CpuNow();
        size_t enumerated = BareEnumeration(folder);
        double bareMs = Now() - start, bareCpuMs = CpuNow() - cpu;

        // Another folder between rounds, so the next request reads the disk again.
        harness.ListAndWait(other.path());
        start = Now();
        cpu = CpuNow();
        if (!harness.ListAndWait(folder) || CurrentFileList().Count() != count) {
            std::printf("the listing failed\n");
            return 1;
        }
        ::UpdateWindow(FileListWindow());
        // UpdateWindow returns only after the pending paint is handled, so the painting is inside
        // this time.
        double listMs = Now() - start, listCpuMs = CpuNow() - cpu;
        if (enumerated != count + 2) {
            std::printf("the enumeration failed\n");
            return 1;
        }
        if (round == 0)
            continue;  // warm-up: caches of the file system and the fonts
        bare.push_back(bareMs);
        listed.push_back(listMs);
        bareCpu.push_back(bareCpuMs);
        listedCpu.push_back(listCpuMs);
        // Each ratio pairs two times from the same round, so a slow spell that covers both affects
        // it less than it affects either time alone.
        ratios.push_back(listMs / bareMs);
        std::printf("round %d: bare enumeration %.0f ms (processor %.0f ms), list request to sorted painted list %.0f ms "
                    "(processor %.0f ms)\n",
                    round, bareMs, bareCpuMs, listMs, listCpuMs);
    }
    // Where the time goes, step by step on the model (not part of the ratio).
    {
        double t0 = Now();
        FolderScan scan;
        ScanFolder(scan, folder);
        double t1 = Now();
        TextMeasure measure(reinterpret_cast<HFONT>(::SendMessageW(FileListWindow(), WM_GETFONT, 0, 0)));
        FileList list;
        list.SetMeasure(&measure, 8);
        list.Build(scan);
        double t2 = Now();
        list.Show(Settings().viewtype, true);
        double t3 = Now();
        // The sort keys are prepared before the sort and timed apart from it. Copying the shown
        // entries falls after t3b and so counts as sorting.
        NameOrder order(Settings().intelisort != 0);
        order.Prepare(list.Entries());
        double t3b = Now();
        std::vector<FileEntry*> shown = list.ShownEntries();
        SortShown(shown, Settings().sortmode, order);
        double t4 = Now();
        // The same scan is built again with no measure; the gap between the two build times is
        // what the text widths cost.
        list.SetMeasure(nullptr, 8);
        list.Build(scan);
        double t5 = Now();
        std::printf("steps: scan %.0f ms, entries %.0f ms (without widths %.0f ms), show %.0f ms, sort keys %.0f ms, "
                    "sort %.0f ms\n",
                    t1 - t0, t2 - t1, t5 - t4, t3 - t2, t3b - t3, t4 - t3b);
    }
    double b = Median(bare), l = Median(listed);
    double bc = Median(bareCpu), lc = Median(listedCpu);
    // Thread times move in coarse steps, so a short enumeration can show 0 ms; the last ratio is
    // then printed as 0 instead of dividing by it.
    std::printf("files: %zu\nbare enumeration (median): %.0f ms\nlist request to sorted, painted list (median): %.0f ms\n"
                "ratio: %.2f (target at most 1.30); median of the rounds' own ratios: %.2f\n"
                "processor time of this thread: %.0f ms against %.0f ms, ratio %.2f\n",
                count, b, l, l / b, Median(ratios), lc, bc, bc > 0 ? lc / bc : 0.0);
    return 0;
}
