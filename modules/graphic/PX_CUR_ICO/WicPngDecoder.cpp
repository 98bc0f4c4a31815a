#include "modules/graphic/PX_CUR_ICO/WicPngDecoder.h"

#include <wincodec.h>

#include <limits>

#include "common/WinHandles.h"

namespace zrx::graphic {

bool DecodePngWithWic(std::span<const std::uint8_t> png, ico::PngPixels& out)
{
    if (png.empty() || png.size() > std::numeric_limits<DWORD>::max())
        return false;
    // The viewer's thread normally has COM already; this only balances our own start.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  factory.putVoid())))
        return false;
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()))))
        return false;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put())))
        return false;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put())))
        return false;
    // Grey, palette and 24-bit PNGs come out as 32-bit BGRA too.
    ComPtr<IWICBitmapSource> converted;
    if (FAILED(::WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), converted.put())))
        return false;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converted->GetSize(&width, &height)) || !FitsPixelCap(width, height))
        return false;
    out.width = static_cast<std::int32_t>(width);
    out.height = static_cast<std::int32_t>(height);
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    const UINT stride = width * 4;
    if (FAILED(converted->CopyPixels(nullptr, stride, static_cast<UINT>(out.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(out.pixels.data()))))
        return false;
    return true;
}

} // namespace zrx::graphic
