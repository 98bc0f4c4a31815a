/*
 * Connects the tests to the real module DLLs and to the fixture files. A test loads a module,
 * wraps a file in a request, points that request at a DIB and, after the draw call, compares the
 * DIB's pixels with a reference. Both sides yield 0xAARRGGBB counted from the top, so they compare
 * directly. Setup failures show up as a null entry or a zero width, which tests check before going
 * on.
 */
#include "ImagingTestSupport.h"

#include <algorithm>

#include "testkit/TestKit.h"

namespace zrx::test {

// BuildDir() has to end in a separator, as the folder name is appended directly.
std::wstring ImagingFixtureDir() { return BuildDir() + L"fixtures\\imaging\\"; }

std::vector<std::uint8_t> ReadBytes(const std::wstring& path)
{
    const std::string bytes = ReadFileBytes(path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::uint32_t RgbaImage::Argb(int x, int y) const
{
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    // Bytes 10 20 30 FF (hex) become 0xFF102030.
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

RgbaImage ReadReference(const std::wstring& name, int width, int height)
{
    RgbaImage image;
    image.rgba = ReadBytes(ImagingFixtureDir() + name);
    // On a length mismatch width and height stay 0; a 7 by 5 picture needs exactly 140 bytes.
    if (image.rgba.size() == static_cast<std::size_t>(width) * height * 4) {
        image.width = width;
        image.height = height;
    }
    return image;
}

ModuleUnderTest::ModuleUnderTest(const wchar_t* name)
    : m_module(::LoadLibraryW((DistDir() + L"GraphicLoader\\" + name + L".dll").c_str()))
{
    if (m_module)
        m_entry = reinterpret_cast<GraphicLoadModuleEntryProc>(::GetProcAddress(m_module.get(), kGraphicLoadModuleEntryName));
}

RequestForFile::RequestForFile(const std::wstring& file) : path(file)
{
    // Both pointers lead into this object's own path, which must stay unchanged and alive while
    // the request is used.
    request.path = path.c_str();
    const std::size_t dot = path.rfind(L'.');
    request.extension = dot == std::wstring::npos ? nullptr : path.c_str() + dot;
    request.background = RGB(0, 0, 120);
    request.mask = kGraphicNoColor;
    request.xorColor = RGB(255, 127, 127);
    request.blend = 1;
}

TargetDib::TargetDib(int width, int height, std::uint32_t fill, bool bottomUp)
    : m_width(width), m_height(height), m_bottomUp(bottomUp), m_dc(::CreateCompatibleDC(nullptr))
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for a top-down DIB.
    info.bmiHeader.biHeight = bottomUp ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    m_bits = static_cast<std::uint32_t*>(bits);
    if (m_bits)
        std::fill(m_bits, m_bits + static_cast<std::size_t>(width) * height, fill);
    if (m_dc && m_bitmap)
        m_old = ::SelectObject(m_dc.get(), m_bitmap.get());
}

TargetDib::~TargetDib()
{
    // GDI does not delete a bitmap that is still selected, so the old one goes back before the
    // members release their handles.
    if (m_old)
        ::SelectObject(m_dc.get(), m_old);
}

// GDI may batch drawing, so it is flushed before the bits are read directly. In a bottom-up DIB 5
// high, y = 0 is stored row 4.
std::uint32_t TargetDib::At(int x, int y) const
{
    ::GdiFlush();
    const int row = m_bottomUp ? m_height - 1 - y : y;
    return m_bits[static_cast<std::size_t>(row) * m_width + x];
}

void TargetDib::AttachTo(PictureRequest& request) const
{
    AimAt(request);
    request.targetBitmap = m_bitmap.get();
    request.targetWidth = m_width;
    request.targetHeight = m_height;
    request.targetBits = m_bits;
}

void TargetDib::AimAt(PictureRequest& request) const
{
    request.dc = m_dc.get();
    request.left = 0;
    request.top = 0;
    request.right = m_width;
    request.bottom = m_height;
}

} // namespace zrx::test
