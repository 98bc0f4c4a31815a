#pragma once
// Request handling for modules whose file holds several pictures (PX_DDS, PX_CUR_ICO): the
// decoded pictures stay in plain memory; the request holds one composite DIB and, when wanted,
// one premultiplied DIB for blending, rebuilt when the background or mask colour changes.
#include <vector>

#include "modules/graphic/common/ModuleEntry.h"
#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic {

// Takes the pictures into the request: composes them with no mask over the request's
// background, sets width and height to the composite's and stores the set in request.picture.
// `buildBlend` makes the blending DIB. False when there is no picture or the DIBs fail.
bool InstallBitmapSet(PictureRequest& request, std::vector<Picture> pictures, bool buildBlend);

// Types 81 and 82: composes again with the request's current background and mask colours.
void RecomposeBitmapSet(PictureRequest& request);
// Type 20: the blending DIB when there is one, else the composite. A set target DIB is first
// filled with white at alpha 0.
INT_PTR DrawBitmapSet(PictureRequest& request);
// Type 12.
void FreeBitmapSet(PictureRequest& request);

// The operation table of a bitmap-set module around its own load.
GraphicModuleOps BitmapSetOps(bool (*load)(PictureRequest& request));

// One already finished 32-bit DIB (PX_BMP): type 20 hands it out, 81 and 82 change nothing.
bool InstallSingleBitmap(PictureRequest& request, const Picture& picture);
GraphicModuleOps SingleBitmapOps(bool (*load)(PictureRequest& request));

} // namespace zrx::graphic
