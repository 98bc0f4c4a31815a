#pragma once
// The two GDI+ modules, PX_PNG_GIF and PX_JPG_TIF: the file is read into memory and decoded
// there; a file GDI+ cannot decode is not loaded.
#include "modules/graphic/common/ModuleEntry.h"

namespace zrx::graphic {

// PNG and GIF may carry transparency: blended when no mask colour is chosen.
GraphicModuleOps PngGifOps();
// JPEG and TIFF: drawn opaque.
GraphicModuleOps JpgTifOps();

} // namespace zrx::graphic
