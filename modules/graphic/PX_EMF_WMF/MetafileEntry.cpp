// PX_EMF_WMF.dll: the graphic load module for EMF and WMF files.
#include "modules/graphic/PX_EMF_WMF/MetafileModule.h"

extern "C" INT_PTR WINAPI GraphicLoadModuleEntry(HWND window, std::int32_t type, zrx::PictureRequest* request)
{
    static const zrx::graphic::GraphicModuleOps ops = zrx::graphic::MetafileOps();
    return zrx::graphic::DispatchGraphicEntry(ops, type, request);
}
