// PX_CUR_ICO.dll: icon and cursor files through the own decoder, every image side by side in one
// bitmap set; PNG images go through the platform's imaging.
#include "modules/graphic/PX_CUR_ICO/IconDecoder.h"
#include "modules/graphic/PX_CUR_ICO/WicPngDecoder.h"
#include "modules/graphic/common/GraphicModuleKit.h"

namespace zrx::graphic {

namespace {

bool LoadIconFile(PictureRequest& request)
{
    const std::optional<std::vector<std::uint8_t>> file = ReadWholeFile(request.path);
    if (!file)
        return false;
    std::optional<ico::DecodedIcon> decoded = ico::DecodeIcon(*file, request.xorColor, OpenPngWithWic);
    if (!decoded || !InstallBitmapSet(request, std::move(decoded->pictures), true))
        return false;
    request.vector = 0;
    request.hasTransparency = 1;
    request.blend = 1;
    SetDescriptionAscii(request, decoded->description);
    return true;
}

} // namespace

} // namespace zrx::graphic

extern "C" INT_PTR WINAPI GraphicLoadModuleEntry(HWND window, std::int32_t type, zrx::PictureRequest* request)
{
    static const zrx::graphic::GraphicModuleOps ops = zrx::graphic::BitmapSetOps(zrx::graphic::LoadIconFile);
    return zrx::graphic::DispatchGraphicEntry(ops, type, request);
}
