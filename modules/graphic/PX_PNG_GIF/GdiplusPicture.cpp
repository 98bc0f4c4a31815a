/*
 * Decodes an image with GDI+ into a plain pixel array and draws it stretched onto a device
 * context. Decode copies the file's bytes into a stream, has GDI+ decode them, copies the pixels
 * out and wraps a second bitmap around that copy, after which source and stream are dropped.
 * DrawToDc lets GDI+ draw straight to the target; DrawBlended goes through a temporary 32-bit
 * layer and AlphaBlend. Both share the file's Draw helper, and the lease in each picture keeps
 * GDI+ running while its bitmap exists.
 */
#include "modules/graphic/PX_PNG_GIF/GdiplusPicture.h"

#include <cstring>

#include "common/WinHandles.h"
#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic {

namespace {

// A stream over a private copy of the bytes: GDI+ may read from it lazily while decoding.
ComPtr<IStream> MemoryStream(std::span<const std::uint8_t> bytes)
{
    // Still null on every failure path, which is how the caller learns of a failure.
    ComPtr<IStream> stream;
    // A movable block of 0 bytes cannot be locked and filled, hence at least 1 byte.
    UniqueHGlobal block(::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size()));
    if (!block)
        return stream;
    {
        // The inner scope unlocks the block before the stream takes it over.
        GlobalLockScope<std::uint8_t> data(block.get());
        if (!data.get())
            return stream;
        if (!bytes.empty())
            std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    // TRUE makes the stream free the block with its last reference. Ownership is given up only on
    // success; otherwise the block is freed here.
    if (SUCCEEDED(::CreateStreamOnHGlobal(block.get(), TRUE, stream.put())))
        block.release(); // the stream frees it
    return stream;
}

bool Draw(Gdiplus::GpGraphics* graphics, Gdiplus::GpBitmap* bitmap, std::int32_t width, std::int32_t height,
          const RECT& target)
{
    // Stretching samples beyond the picture's edges; mirrored pixels there keep the edges as
    // opaque as the picture instead of fading them into transparency.
    Gdiplus::GpImageAttributes* made = nullptr;
    if (gdip::GdipCreateImageAttributes(&made) != Gdiplus::Ok)
        return false;
    UniqueGdipAttributes attributes(made);
    gdip::GdipSetImageAttributesWrapMode(attributes.get(), Gdiplus::WrapModeTileFlipXY, 0, FALSE);
    // The source rectangle is the whole picture in pixels, so the target's size alone sets the
    // scale.
    return gdip::GdipDrawImageRectRectI(graphics, bitmap, target.left, target.top, target.right - target.left,
                                        target.bottom - target.top, 0, 0, width, height, Gdiplus::UnitPixel,
                                        attributes.get(), nullptr, nullptr) == Gdiplus::Ok;
}

} // namespace

std::unique_ptr<GdiplusPicture> GdiplusPicture::Decode(std::span<const std::uint8_t> bytes)
{
    // make_unique cannot reach the private constructor. Constructing the picture also takes the
    // lease, so this must come before any other GDI+ call; declared first, it is also destroyed
    // last on an early return.
    std::unique_ptr<GdiplusPicture> picture(new GdiplusPicture());
    if (!picture->m_lease || bytes.empty())
        return nullptr;
    ComPtr<IStream> stream = MemoryStream(bytes);
    if (!stream)
        return nullptr;
    // Declared after the stream so that an early return disposes of the bitmap first, while the
    // stream it may read from still exists.
    UniqueGdipBitmap source;
    {
        Gdiplus::GpBitmap* made = nullptr;
        if (gdip::GdipCreateBitmapFromStream(stream.get(), &made) != Gdiplus::Ok)
            return nullptr;
        source.reset(made);
    }
    UINT width = 0;
    UINT height = 0;
    Gdiplus::PixelFormat format = 0;
    if (gdip::GdipGetImageWidth(source.get(), &width) != Gdiplus::Ok ||
        gdip::GdipGetImageHeight(source.get(), &height) != Gdiplus::Ok ||
        gdip::GdipGetImagePixelFormat(source.get(), &format) != Gdiplus::Ok)
        return nullptr;
    // Tested before the pixel array is sized from numbers that come from the file.
    if (!FitsPixelCap(width, height))
        return nullptr;

    // Decoding all pixels now is what tells a readable file from one GDI+ only recognised.
    picture->m_pixels.resize(static_cast<std::size_t>(width) * height);
    Gdiplus::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data{};
    // GDI+ converts to straight-alpha 32-bit pixels here whatever the file's own format is.
    if (gdip::GdipBitmapLockBits(source.get(), &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return nullptr;
    for (UINT y = 0; y < height; ++y) {
        // Rows are copied one by one because Stride may be wider than the row or negative. The
        // signed product handles both: with a stride of -12, row 2 starts 24 bytes before Scan0.
        const auto* row = static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
        std::memcpy(picture->m_pixels.data() + static_cast<std::size_t>(y) * width, row, width * 4u);
    }
    gdip::GdipBitmapUnlockBits(source.get(), &data);
    // The bitmap goes before the stream it was made from.
    source.reset();
    stream.reset();

    Gdiplus::GpBitmap* held = nullptr;
    // This bitmap uses m_pixels without copying them, so the vector must not be resized or freed
    // while m_bitmap lives. The member order destroys m_bitmap first.
    if (gdip::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), static_cast<INT>(width * 4),
                                        PixelFormat32bppARGB,
                                        reinterpret_cast<BYTE*>(picture->m_pixels.data()), &held) != Gdiplus::Ok)
        return nullptr;
    picture->m_bitmap.reset(held);
    picture->m_width = static_cast<std::int32_t>(width);
    picture->m_height = static_cast<std::int32_t>(height);
    picture->m_sourceFormat = static_cast<std::int32_t>(format);
    return picture;
}

bool GdiplusPicture::DrawToDc(HDC dc, const RECT& target) const
{
    Gdiplus::GpGraphics* made = nullptr;
    if (!dc || gdip::GdipCreateFromHDC(dc, &made) != Gdiplus::Ok)
        return false;
    UniqueGdipGraphics graphics(made);
    return Draw(graphics.get(), m_bitmap.get(), m_width, m_height, target);
}

bool GdiplusPicture::DrawBlended(HDC dc, const RECT& target) const
{
    const std::int32_t width = target.right - target.left;
    const std::int32_t height = target.bottom - target.top;
    if (!dc || !FitsPixelCap(width, height))
        return false;
    // GDI+ draws into a clear layer (blending over transparent black is the same everywhere);
    // GDI then lays the layer on the target and finds the target's rows whichever way up.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, matching the positive stride of the
    // canvas made over the same bits.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    UniqueBitmap layer(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDC layerDc(::CreateCompatibleDC(nullptr));
    if (!layer || !bits || !layerDc)
        return false;
    std::memset(bits, 0, static_cast<std::size_t>(width) * height * 4);
    {
        Gdiplus::GpBitmap* wrapped = nullptr;
        // AlphaBlend expects premultiplied colours, so GDI+ must write them that way: pure red at
        // alpha 128 is stored as 0x80800000, not 0x80FF0000.
        if (gdip::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits),
                                            &wrapped) != Gdiplus::Ok)
            return false;
        // Graphics and canvas both end with this block, so GDI+ has finished with the bits before
        // GDI reads the layer.
        UniqueGdipBitmap canvas(wrapped);
        Gdiplus::GpGraphics* made = nullptr;
        if (gdip::GdipGetImageGraphicsContext(canvas.get(), &made) != Gdiplus::Ok)
            return false;
        UniqueGdipGraphics graphics(made);
        if (!Draw(graphics.get(), m_bitmap.get(), m_width, m_height, RECT{0, 0, width, height}))
            return false;
    }
    // Declared after the DC and the layer, so it ends before either of them is destroyed.
    SelectObjectScope select(layerDc.get(), layer.get());
    // A constant alpha of 255 leaves the per-pixel alpha as the only weight.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return ::AlphaBlend(dc, target.left, target.top, width, height, layerDc.get(), 0, 0, width, height, blend) != FALSE;
}

} // namespace zrx::graphic
