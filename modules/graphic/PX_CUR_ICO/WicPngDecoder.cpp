#include "modules/graphic/PX_CUR_ICO/WicPngDecoder.h"

#include <wincodec.h>

#include <limits>

#include "common/WinHandles.h"

namespace zrx::graphic {

namespace {

class WicPngImage : public ico::PngImage {
public:
    // False when WIC cannot open the stream or its size breaks the picture limits.
    bool Open(std::span<const std::uint8_t> png)
    {
        ComPtr<IWICImagingFactory> factory;
        if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      factory.putVoid())))
            return false;
        if (FAILED(factory->CreateStream(m_stream.put())) ||
            FAILED(m_stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()))))
            return false;
        if (FAILED(factory->CreateDecoderFromStream(m_stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                    m_decoder.put())))
            return false;
        ComPtr<IWICBitmapFrameDecode> frame;
        if (FAILED(m_decoder->GetFrame(0, frame.put())))
            return false;
        // Grey, palette and 24-bit PNGs come out as 32-bit BGRA too.
        if (FAILED(::WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), m_pixels.put())))
            return false;
        UINT width = 0;
        UINT height = 0;
        if (FAILED(m_pixels->GetSize(&width, &height)) || !FitsPixelCap(width, height))
            return false;
        m_width = static_cast<std::int32_t>(width);
        m_height = static_cast<std::int32_t>(height);
        return true;
    }

    bool Copy(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t rows, std::uint32_t* out) override
    {
        if (left < 0 || top < 0 || width <= 0 || rows <= 0 || left + width > m_width || top + rows > m_height)
            return false;
        const WICRect rect = {left, top, width, rows};
        const UINT stride = static_cast<UINT>(width) * 4;
        return SUCCEEDED(m_pixels->CopyPixels(&rect, stride, stride * static_cast<UINT>(rows),
                                              reinterpret_cast<BYTE*>(out)));
    }

private:
    // The viewer's thread normally has COM already; this only balances our own start. Declared
    // first, so it ends after the objects below are released.
    ComScope m_com;
    ComPtr<IWICStream> m_stream;
    ComPtr<IWICBitmapDecoder> m_decoder;
    ComPtr<IWICBitmapSource> m_pixels;
};

} // namespace

std::unique_ptr<ico::PngImage> OpenPngWithWic(std::span<const std::uint8_t> png)
{
    if (png.empty() || png.size() > std::numeric_limits<DWORD>::max())
        return nullptr;
    auto image = std::make_unique<WicPngImage>();
    if (!image->Open(png))
        return nullptr;
    return image;
}

} // namespace zrx::graphic
