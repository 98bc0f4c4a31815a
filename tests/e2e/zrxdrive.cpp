// zrxdrive: starts ZRX.exe and drives it, for scripts.
//   zrxdrive <ZRX.exe> [--args "<command line>"] [--command <id>]... [--wait <ms>]
//            [--screenshot <file.png>] [--state] [--close]
// Prints the main window's title and rectangle once startup has finished.
#include <cstdio>
#include <string>

#include "e2e/Driver.h"
#include "testkit/TestKit.h"

// Runs one scripted session from start to finish. The arguments are read twice: first for the text
// the program is started with, then, once it is running and its window has been described on
// standard output, for the actions, which are carried out in the order given. Failing to start or
// to close returns 1, and a missing program path returns 2.
int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fwprintf(stderr, L"usage: zrxdrive <ZRX.exe> [--args text] [--command id]... [--wait ms] [--close]\n");
        return 2;
    }
    std::wstring arguments;
    // Needed before the start, hence the separate pass; if the option is repeated, the last one
    // wins.
    for (int i = 2; i + 1 < argc; ++i)
        if (std::wstring(argv[i]) == L"--args")
            arguments = argv[i + 1];
    zrx::e2e::ZrxProcess zrx;
    if (!zrx.Start(argv[1], arguments) || !zrx.WaitUntilRunning()) {
        std::fwprintf(stderr, L"zrxdrive: the program did not start\n");
        return 1;
    }
    RECT rect = zrx.Rect();
    std::wprintf(L"title=%ls\nclass=%ls\nrect=%ld,%ld,%ld,%ld\n", zrx.Title().c_str(), zrx.ClassName().c_str(), rect.left,
                 rect.top, rect.right, rect.bottom);
    bool close = false;
    // Options that take a value step past it with ++i, and one left without a value at the end is
    // ignored.
    for (int i = 2; i < argc; ++i) {
        std::wstring option = argv[i];
        if (option == L"--command" && i + 1 < argc)
            zrx.PostCommand(_wtoi(argv[++i]));
        else if (option == L"--wait" && i + 1 < argc)
            ::Sleep(static_cast<DWORD>(_wtoi(argv[++i])));
        else if (option == L"--screenshot" && i + 1 < argc)
            std::wprintf(L"screenshot=%ls\n", zrx::test::SaveScreenToPng(argv[++i]) ? L"saved" : L"failed");
        else if (option == L"--state")
            std::wprintf(L"%ls\n", zrx.QueryUiState().raw.c_str());
        else if (option == L"--close")
            close = true;
    }
    // Closing waits until all other options have run, wherever --close stands, and the exit code
    // is read only after the close succeeds.
    if (close) {
        if (!zrx.Close())
            return 1;
        std::wprintf(L"exit=%lu\n", zrx.ExitCode());
    }
    std::fflush(stdout);
    return 0;
}
