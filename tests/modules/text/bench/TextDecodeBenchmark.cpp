// Decode throughput of each text convert module against the platform converter on the same
// input, measured in the same run and printed as ratios (module time / platform time).
// Not part of the test suite. Run from a built tree:
//   scripts/wine-run.sh build/<tree>/wineprefix build/<tree>/tests-bin/text_decode_benchmark.exe
//   [megabytes]
// It loads the modules from ..\dist\TextConverter\ beside its own folder.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/WinHandles.h"
#include "modules/text/TextConvertModule.h"

namespace {

// A null module handle gives the path of the running program. The name after the last backslash is
// cut and the backslash kept, so C:\t\tests-bin\x.exe gives C:\t\tests-bin\..\dist\TextConverter\.
std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.erase(folder.find_last_of(L'\\') + 1);
    return folder + L"..\\dist\\TextConverter\\";
}

// A text of valid characters of the code page, repeated up to `size` bytes.
std::string SampleText(UINT codePage, size_t size)
{
    std::string unit;
    for (int lead = 0x80; lead < 256; ++lead) {
        for (int trail = 0x21; trail < 256; trail += 3) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            WCHAR out[2];
            // A count of 1 means a real two-byte character; two one-byte characters would give 2
            // and are left out.
            if (::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, pair, 2, out, 2) == 1)
                unit.append(pair, 2);
        }
        // Added for each lead byte even when no pair was accepted, so the unit is not empty and
        // the loop below comes to an end.
        unit += "Mixed ASCII text, 0123456789.\r\n";
    }
    std::string text;
    // Whole units are appended, so the text can end up longer than the requested size but is not
    // cut inside a character.
    while (text.size() < size)
        text += unit;
    return text;
}

std::string Utf8SampleText(size_t size)
{
    std::wstring wide;
    // Stops before the surrogates, so each value is a character by itself. From 0x20 upward this
    // mixes one-, two- and three-byte forms.
    for (wchar_t c = 0x20; c < 0xD800; c += 7)
        wide += c;
    wide += L"Mixed ASCII text, 0123456789.\r\n";
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                            nullptr, 0, nullptr, nullptr);
    std::string unit(bytes, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), unit.data(),
                          bytes, nullptr, nullptr);
    std::string text;
    while (text.size() < size)
        text += unit;
    return text;
}

// Kanji rows 16 to 47 in ISO-2022-JP, one row per line.
std::string JisSampleText(size_t size)
{
    std::string unit;
    // A row byte is the row number plus 0x20: 0x30 is row 16 and 0x4F is row 47.
    for (int row = 0x30; row < 0x50; ++row) {
        // ESC $ B switches to two-byte characters, and ESC ( B after the row switches back to
        // ASCII. Without the second escape the Latin text would be read as pairs.
        unit += "\x1B$B";
        for (int cell = 0x21; cell < 0x7F; ++cell) {
            unit += static_cast<char>(row);
            unit += static_cast<char>(cell);
        }
        unit += "\x1B(BMixed ASCII text, 0123456789.\r\n";
    }
    std::string text;
    while (text.size() < size)
        text += unit;
    return text;
}

double Seconds(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& frequency)
{
    // The ticks are subtracted as integers first, so large counter values lose no precision before
    // the division.
    return double(b.QuadPart - a.QuadPart) / double(frequency.QuadPart);
}

// Best of a few runs of `decode`, in seconds.
template <typename F> double BestTime(F decode)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    // Larger than any realistic run, so the first measurement replaces it. The minimum is kept
    // because interruptions by other work can only lengthen a run.
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        LARGE_INTEGER start, end;
        ::QueryPerformanceCounter(&start);
        decode();
        ::QueryPerformanceCounter(&end);
        best = std::min(best, Seconds(start, end, frequency));
    }
    return best;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // No argument means 8 MB. Text that is not a number reads as 0 and is raised to 1, so the
    // sample is not empty.
    const size_t megabytes = argc > 1 ? std::max(1, _wtoi(argv[1])) : 8;
    const size_t size = megabytes << 20;
    struct Subject {
        const wchar_t* file;
        UINT codePage;
    } subjects[] = {{L"CV_Shift-JIS_932.dll", 932},
                    {L"CV_EUC-JP_20932.dll", 20932},
                    {L"CV_UTF8_65001.dll", CP_UTF8},
                    {L"CV_JIS_50220.dll", 50220}};

    std::printf("ratio = module time / platform time (below 1: the module is faster)\n");
    std::printf("%-22s %10s %12s %12s %8s\n", "module", "MB", "module MB/s", "platform MB/s",
                "ratio");
    for (const Subject& subject : subjects) {
        // The entry pointer is valid only while the library stays loaded, so the handle lives for
        // the whole pass of the loop.
        zrx::UniqueModule dll(::LoadLibraryW((ModuleFolder() + subject.file).c_str()));
        auto entry = dll ? reinterpret_cast<zrx::TextConvertModuleEntryProc>(
                               ::GetProcAddress(dll.get(), zrx::kTextConvertModuleExport))
                         : nullptr;
        // A missing module ends the benchmark with exit code 1, while a missing platform converter
        // below just skips that subject.
        if (!entry) {
            std::printf("%ls: not found\n", subject.file);
            return 1;
        }
        WCHAR probe[2];
        // Without this probe a missing converter would go unnoticed: measuring and converting
        // would both return 0, the comparison of the two would hold, and a meaningless ratio would
        // be printed.
        if (::MultiByteToWideChar(subject.codePage, 0, "a", 1, probe, 2) != 1) {
            std::printf("%-22ls no platform converter for code page %u here\n", subject.file,
                        subject.codePage);
            continue;
        }
        const std::string text = subject.codePage == CP_UTF8 ? Utf8SampleText(size)
                                 : subject.codePage == 50220 ? JisSampleText(size)
                                                             : SampleText(subject.codePage, size);
        const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
        const int length = static_cast<int>(text.size());

        const double moduleTime = BestTime([&] {
            // The block is released inside the timed function, so both sides pay for allocating
            // and freeing their result.
            zrx::UniqueHGlobal block(reinterpret_cast<HGLOBAL>(
                entry(nullptr, zrx::kTextConvertDecode, bytes, length, nullptr)));
            if (!block)
                std::abort();
        });
        // The platform's way to the same result: measure, allocate, convert.
        const double platformTime = BestTime([&] {
            const int units =
                ::MultiByteToWideChar(subject.codePage, 0, text.data(), length, nullptr, 0);
            // GMEM_FIXED makes the handle itself the memory pointer, so it can be written without
            // locking. The extra zeroed unit is the terminator.
            zrx::UniqueHGlobal block(
                ::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (units + 1) * sizeof(WCHAR)));
            if (!block || ::MultiByteToWideChar(subject.codePage, 0, text.data(), length,
                                                static_cast<WCHAR*>(block.get()), units) != units)
                std::abort();
        });
        // Taken from the real text length, which may exceed the requested size.
        const double mb = double(text.size()) / (1 << 20);
        std::printf("%-22ls %10.1f %12.1f %12.1f %8.2f\n", subject.file, mb, mb / moduleTime,
                    mb / platformTime, moduleTime / platformTime);
    }
    return 0;
}
