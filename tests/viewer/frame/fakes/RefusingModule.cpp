// A text convert module that declines the discovery probe.
#include <windows.h>

extern "C" INT_PTR WINAPI TextConvertModuleEntry(HWND, int type, const BYTE*, int, WCHAR*)
{
    return type == -1 ? 1 : 0;
}
