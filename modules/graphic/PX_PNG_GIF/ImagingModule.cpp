/*
 * Serves the PNG/GIF and JPEG/TIFF modules through one shared load and draw path. Load decodes the
 * file and stores the GdiplusPicture in request.picture, Draw fetches it through PictureOf, and
 * Free deletes it. The two differ only in blend: DrawPngGif sets it anew on each draw, while the
 * JPEG/TIFF path keeps the 0 from its load.
 */
#include "modules/graphic/PX_PNG_GIF/ImagingModule.h"

#include "modules/graphic/PX_PNG_GIF/GdiplusPicture.h"
#include "modules/graphic/common/DescriptionText.h"
#include "modules/graphic/common/ModuleFile.h"
#include "modules/graphic/common/RequestFields.h"

namespace zrx::graphic {

namespace {

GdiplusPicture* PictureOf(const PictureRequest& request) { return static_cast<GdiplusPicture*>(request.picture); }

bool Load(PictureRequest& request, std::int32_t blend)
{
    const auto bytes = ReadWholeFile(request.path);
    if (!bytes)
        return false;
    std::unique_ptr<GdiplusPicture> picture = GdiplusPicture::Decode(*bytes);
    if (!picture)
        return false;
    request.width = picture->Width();
    request.height = picture->Height();
    request.vector = 0;
    request.hasTransparency = 0;
    request.blend = blend;
    SetDescriptionAscii(request, ImagingDescription(picture->Width(), picture->Height(), picture->SourceFormat()));
    // From here the request owns the picture, until Free.
    request.picture = picture.release();
    return true;
}

INT_PTR Draw(PictureRequest& request)
{
    const GdiplusPicture* picture = PictureOf(request);
    if (!picture)
        return 0;
    const RECT target{request.left, request.top, request.right, request.bottom};
    // The viewer's own DIB keeps the transparency; GDI+ drawing through a device context would
    // leave its fourth bytes undefined.
    if (TargetPixelCount(request) != 0 && picture->DrawBlended(request.dc, target))
        return 0;
    // Also the fallback when DrawBlended fails on the viewer's DIB: the picture still appears.
    if (request.dc)
        picture->DrawToDc(request.dc, target);
    return 0;
}

INT_PTR DrawPngGif(PictureRequest& request)
{
    // Follows the mask of this call and replaces the 1 set by the load; a chosen mask colour turns
    // blending off.
    request.blend = request.mask == kGraphicNoColor ? 1 : 0;
    return Draw(request);
}

void Free(PictureRequest& request)
{
    // Deleting null does nothing, so Free may run without a loaded picture.
    delete PictureOf(request);
    request.picture = nullptr;
}

bool LoadPngGif(PictureRequest& request) { return Load(request, 1); }
bool LoadJpgTif(PictureRequest& request) { return Load(request, 0); }

} // namespace

GraphicModuleOps PngGifOps()
{
    GraphicModuleOps ops;
    ops.load = LoadPngGif;
    ops.free = Free;
    ops.draw = DrawPngGif;
    return ops;
}

GraphicModuleOps JpgTifOps()
{
    GraphicModuleOps ops;
    ops.load = LoadJpgTif;
    ops.free = Free;
    ops.draw = Draw;
    return ops;
}

} // namespace zrx::graphic
