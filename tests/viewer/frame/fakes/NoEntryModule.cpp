// A DLL in the converter folder without the module entry.
#include <windows.h>

extern "C" int WINAPI SomethingElse() { return 1; }
