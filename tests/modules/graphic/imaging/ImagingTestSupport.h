#pragma once
// Helpers of the imaging module tests: the fixtures the build made, a module DLL with its
// entry, a picture request, and a 32-bit DIB standing in for the viewer's own.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/WinHandles.h"
#include "modules/graphic/GraphicLoadModule.h"

namespace zrx::test {

// Folder of the generated fixtures, ending in "\".
std::wstring ImagingFixtureDir();
std::vector<std::uint8_t> ReadBytes(const std::wstring& path);

// ImageMagick's decoding of a fixture: R, G, B, A bytes, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Straight-alpha 0xAARRGGBB of pixel (x, y) counted from the top.
    std::uint32_t Argb(int x, int y) const;
};
RgbaImage ReadReference(const std::wstring& name, int width, int height);

// A graphic load module DLL from the laid-out program folder.
class ModuleUnderTest {
public:
    explicit ModuleUnderTest(const wchar_t* name);
    bool ok() const { return m_entry != nullptr; }
    INT_PTR Call(std::int32_t type, PictureRequest* request) const { return m_entry(nullptr, type, request); }

private:
    UniqueModule m_module;
    GraphicLoadModuleEntryProc m_entry = nullptr;
};

// A request as the viewer fills it before loading.
struct RequestForFile {
    explicit RequestForFile(const std::wstring& file);
    std::wstring path;
    PictureRequest request{};
};

// A 32-bit DIB selected into a memory DC; bottom-up as the viewer's copy DIB.
class TargetDib {
public:
    TargetDib(int width, int height, std::uint32_t fill, bool bottomUp = true);
    TargetDib(const TargetDib&) = delete;
    TargetDib& operator=(const TargetDib&) = delete;
    ~TargetDib();
    HDC dc() const { return m_dc.get(); }
    // The pixel (x, y) counted from the top, B | G << 8 | R << 16 | A << 24.
    std::uint32_t At(int x, int y) const;
    // Enters the DIB into the request's target fields and target rectangle.
    void AttachTo(PictureRequest& request) const;
    // The target rectangle only (drawing into the DC, as when painting a window).
    void AimAt(PictureRequest& request) const;

private:
    int m_width;
    int m_height;
    bool m_bottomUp;
    std::uint32_t* m_bits = nullptr;
    UniqueMemoryDC m_dc;
    UniqueBitmap m_bitmap;
    HGDIOBJ m_old = nullptr;
};

} // namespace zrx::test
