#pragma once
// The graphic load module interface, shared by Pictra and every GraphicLoader\PX_*.dll.
//
// A module exports one stdcall entry under the exact name "_GraphicLoadModuleEntry@12" (a .def
// line `"_GraphicLoadModuleEntry@12" = GraphicLoadModuleEntry`). Pictra owns the request record
// and passes it by address in every call; the module writes only the output fields and its own
// handles. In the 64-bit build every field that holds a pointer, handle or address is
// pointer-sized, all others stay 32 bits, and the fields keep their order.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace zrx {

// Type codes of the entry.
enum GraphicLoadType : std::int32_t {
    kGraphicProbe = -1,             // request is null; 0 = the module is usable
    kGraphicLoad = 11,              // 1 = loaded, 0 = not
    kGraphicFree = 12,              // free everything made for the request; 0
    kGraphicDraw = 20,              // a 32-bit DIB section to draw (still the module's), or 0 after drawing itself
    kGraphicBackgroundChanged = 81, // 0
    kGraphicMaskChanged = 82,       // 0
};

// "No colour" for the background and mask fields: keep the picture's transparency.
constexpr std::uint32_t kGraphicNoColor = 0xFFFFFFFFu;

// The description is a fixed buffer in the record: this many UTF-16 units, terminating zero
// included. Modules cut longer texts to fit.
constexpr std::size_t kGraphicDescriptionCapacity = 1024;

// One opened picture. Comments give who writes the field: (v) viewer, (m) module.
struct PictureRequest {
    const wchar_t* path;          // (v) full path of the file
    const wchar_t* extension;     // (v) points into path at the last "."
    HDC dc;                       // (v) target of a draw call
    std::int32_t left;            // (v) target rectangle of a draw call,
    std::int32_t top;             //     right and bottom exclusive
    std::int32_t right;
    std::int32_t bottom;
    std::uint32_t background;     // (v) COLORREF; kGraphicNoColor = none
    std::uint32_t mask;           // (v) COLORREF replacing transparent pixels; kGraphicNoColor = keep
    std::uint32_t xorColor;       // (v) COLORREF shown for cursor pixels that invert the screen
    HBITMAP targetBitmap;         // (v) non-null while the viewer draws into its own 32-bit DIB
    std::int32_t targetWidth;     // (v) size of that DIB
    std::int32_t targetHeight;
    void* targetBits;             // (v) its pixel memory, B, G, R, A bytes
    std::int32_t width;           // (m) picture size in pixels after load
    std::int32_t height;
    void* picture;                // (m) the module's own object; the viewer never interprets it
    void* extra;                  // (m) further module data
    std::int32_t reserved19[6];
    std::int32_t vector;          // (m) 1 = scalable picture (metafile)
    std::int32_t hasTransparency; // (m) 1 = the picture has transparent pixels
    std::int32_t blend;           // (v/m) 1 = the bitmap of a draw call must be alpha-blended
    std::int32_t reserved28;
    std::int32_t frameWidth;      // (m) metafile frame in 0.01 mm (EMF only)
    std::int32_t frameHeight;
    std::int32_t reserved31[6];
    wchar_t description[kGraphicDescriptionCapacity]; // (m) text describing the picture
};

#ifdef _WIN64
static_assert(offsetof(PictureRequest, left) == 24);
static_assert(offsetof(PictureRequest, targetBitmap) == 56);
static_assert(offsetof(PictureRequest, width) == 80);
static_assert(offsetof(PictureRequest, picture) == 88);
static_assert(offsetof(PictureRequest, vector) == 128);
static_assert(offsetof(PictureRequest, frameWidth) == 144);
static_assert(offsetof(PictureRequest, description) == 176);
#else
static_assert(offsetof(PictureRequest, description) == 36 * 4);
#endif

// (window, type, request) -> result. The result is pointer-sized because a draw call may answer
// a bitmap handle. The window is the caller's; the shipped modules ignore it.
using GraphicLoadModuleEntryProc = INT_PTR(WINAPI*)(HWND window, std::int32_t type, PictureRequest* request);

// The export name looked up with GetProcAddress.
constexpr char kGraphicLoadModuleEntryName[] = "_GraphicLoadModuleEntry@12";

} // namespace zrx

// Each module defines this and exports it under kGraphicLoadModuleEntryName through its .def file.
extern "C" INT_PTR WINAPI GraphicLoadModuleEntry(HWND window, std::int32_t type, zrx::PictureRequest* request);
