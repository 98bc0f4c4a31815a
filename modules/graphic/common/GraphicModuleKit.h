#pragma once
// Shared code of the graphic load modules. How a module uses it:
//
//   1. Decode in portable code (no windows.h) into zrx::graphic::Picture values: 32-bit pixels,
//      rows bottom-up, sizes checked with FitsPixelCap and reads through ByteReader. Link
//      zrx_graphic_core (built natively too, for the fuzz targets).
//   2. In the DLL, write a load function `bool Load(PictureRequest&)` that reads the file with
//      ReadWholeFile (never keeps it open), decodes, and then
//        - several pictures: InstallBitmapSet(request, pictures, buildBlend);
//        - one finished bitmap: InstallSingleBitmap(request, picture);
//        - anything else (GDI+ image, metafile): keep your object in request.picture and write
//          your own draw/free, using FillTarget / InvertTargetAlpha for the viewer's own DIB;
//      and fill the flags and the text (SetDescription / SetDescriptionAscii, DescriptionText.h).
//   3. The entry is one line over an operation table; link zrx_graphic_module:
//        extern "C" INT_PTR WINAPI GraphicLoadModuleEntry(HWND, std::int32_t type, PictureRequest* r)
//        { static const auto ops = BitmapSetOps(Load); return DispatchGraphicEntry(ops, type, r); }
//      The dispatcher answers the probe, refuses a null request, frees a failed or repeated
//      load, and catches every exception.
//   4. Export it through a .def file: `"_GraphicLoadModuleEntry@12" = GraphicLoadModuleEntry`,
//      built with zrx_plugin(... FOLDER GraphicLoader ...).
#include "modules/graphic/GraphicLoadModule.h"
#include "modules/graphic/common/BitmapSetComposer.h"
#include "modules/graphic/common/BitmapSetModule.h"
#include "modules/graphic/common/ByteReader.h"
#include "modules/graphic/common/DescriptionText.h"
#include "modules/graphic/common/DibSection.h"
#include "modules/graphic/common/GraphicPicture.h"
#include "modules/graphic/common/ModuleEntry.h"
#include "modules/graphic/common/ModuleFile.h"
#include "modules/graphic/common/RequestFields.h"
