/*
 * Hands the process entry to RunProgram and returns its result.
 */
#include <windows.h>

#include "zrx/core/Startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand)
{
    return zrx::RunProgram(instance, commandLine, showCommand);
}
