// PX_JPG_TIF.dll: the graphic load module for JPEG and TIFF files.
#include "modules/graphic/PX_PNG_GIF/ImagingModule.h"

extern "C" INT_PTR WINAPI GraphicLoadModuleEntry(HWND window, std::int32_t type, zrx::PictureRequest* request)
{
    static const zrx::graphic::GraphicModuleOps ops = zrx::graphic::JpgTifOps();
    return zrx::graphic::DispatchGraphicEntry(ops, type, request);
}
