#pragma once
// The program's life: startup in a fixed order, the message loop, and teardown.
#include <windows.h>

namespace zrx {

// The whole run; answers the final quit message's wParam.
int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand);

// The status line and the scaler draw from the image lists and colours loaded by then.
void ConnectImagesAndColours();

// The message loop: the current modeless dialog first, mouse input dropped while a busy window
// exists, accelerators, then translate and dispatch.
int RunMessageLoop();

} // namespace zrx
