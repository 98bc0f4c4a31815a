// PX_BMP.dll: Windows bitmap files through the own decoder, handed out as one 32-bit DIB.
#include "modules/graphic/PX_BMP/BmpDecoder.h"
#include "modules/graphic/common/GraphicModuleKit.h"

namespace zrx::graphic {

namespace {

// Reading, decoding and installing must all succeed before the flags and description are set here;
// any failure returns false first.
bool LoadBmp(PictureRequest& request)
{
    const std::optional<std::vector<std::uint8_t>> file = ReadWholeFile(request.path);
    if (!file)
        return false;
    const std::optional<bmp::DecodedBmp> decoded = bmp::DecodeBmp(*file);
    // The empty check must come first, since the right-hand side dereferences the optional.
    if (!decoded || !InstallSingleBitmap(request, decoded->picture))
        return false;
    request.vector = 0;
    request.hasTransparency = decoded->picture.transparent ? 1 : 0;
    // Blend follows transparency, so an opaque picture gets 0 in both fields.
    request.blend = request.hasTransparency;
    SetDescriptionAscii(request, decoded->description);
    return true;
}

} // namespace

} // namespace zrx::graphic

extern "C" INT_PTR WINAPI GraphicLoadModuleEntry(HWND window, std::int32_t type, zrx::PictureRequest* request)
{
    // Built once, on the first call, and reused by later ones.
    static const zrx::graphic::GraphicModuleOps ops = zrx::graphic::SingleBitmapOps(zrx::graphic::LoadBmp);
    return zrx::graphic::DispatchGraphicEntry(ops, type, request);
}
