// PX_PNG_GIF.dll: the graphic load module for PNG and GIF files.
#include "modules/graphic/PX_PNG_GIF/ImagingModule.h"

extern "C" INT_PTR WINAPI GraphicLoadModuleEntry(HWND window, std::int32_t type, zrx::PictureRequest* request)
{
    static const zrx::graphic::GraphicModuleOps ops = zrx::graphic::PngGifOps();
    return zrx::graphic::DispatchGraphicEntry(ops, type, request);
}
