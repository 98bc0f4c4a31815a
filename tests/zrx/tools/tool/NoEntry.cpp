// A DLL without the tool entry: the host must refuse and free it.
#include <windows.h>

extern "C" __declspec(dllexport) int NotTheToolEntry() { return 1; }
