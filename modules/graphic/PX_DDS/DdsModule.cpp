// PX_DDS.dll: DirectDraw Surface files through the own decoder, shown as one bitmap set.
#include "modules/graphic/PX_DDS/DdsDecoder.h"
#include "modules/graphic/common/GraphicModuleKit.h"

namespace zrx::graphic {

namespace {

// The request is touched only after the file is read and decoded, so those two failures leave it
// as it was.
bool LoadDds(PictureRequest& request)
{
    const std::optional<std::vector<std::uint8_t>> file = ReadWholeFile(request.path);
    if (!file)
        return false;
    std::optional<dds::DecodedDds> decoded = dds::DecodeDds(*file);
    if (!decoded)
        return false;
    // Asked before the install, because the pictures are moved away there; the answer is needed
    // again for blend.
    const bool transparent = AnyTransparent(decoded->pictures);
    if (!InstallBitmapSet(request, std::move(decoded->pictures), transparent))
        return false;
    // hasTransparency stays 0 even when a picture is transparent; here blend alone carries that.
    request.vector = 0;
    request.hasTransparency = 0;
    request.blend = transparent ? 1 : 0;
    SetDescriptionAscii(request, decoded->description);
    return true;
}

} // namespace

} // namespace zrx::graphic

extern "C" INT_PTR WINAPI GraphicLoadModuleEntry(HWND window, std::int32_t type, zrx::PictureRequest* request)
{
    // Built on the first call and reused by later ones.
    static const zrx::graphic::GraphicModuleOps ops = zrx::graphic::BitmapSetOps(zrx::graphic::LoadDds);
    return zrx::graphic::DispatchGraphicEntry(ops, type, request);
}
