/*
 * Fills the request's text buffer and edits the viewer's target DIB in place. Both pixel functions
 * take their count from TargetPixelCount, and a count of 0 makes them return false without
 * touching memory.
 */
#include "modules/graphic/common/RequestFields.h"

#include <algorithm>

#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic {

void SetDescription(PictureRequest& request, std::wstring_view text)
{
    const std::size_t n = std::min(text.size(), kGraphicDescriptionCapacity - 1);
    std::copy_n(text.data(), n, request.description);
    request.description[n] = L'\0';
}

void SetDescriptionAscii(PictureRequest& request, std::string_view text)
{
    const std::size_t n = std::min(text.size(), kGraphicDescriptionCapacity - 1);
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9, where a signed char would
    // be sign-extended.
    for (std::size_t i = 0; i < n; ++i)
        request.description[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    request.description[n] = L'\0';
}

std::size_t TargetPixelCount(const PictureRequest& request)
{
    if (!request.targetBitmap || !request.targetBits)
        return 0;
    const std::int64_t w = request.targetWidth;
    // A negative height marks a top-down DIB, so -480 counts as 480 rows. Widening comes before
    // the negation because the lowest 32-bit value has no positive counterpart.
    const std::int64_t h = request.targetHeight < 0 ? -std::int64_t{request.targetHeight} : request.targetHeight;
    if (w <= 0 || h <= 0)
        return 0;
    // The viewer's DIB is its own allocation; this only refuses sizes no DIB can have.
    if (w > kMaxPictureSide * 4 || h > kMaxPictureSide * 4)
        return 0;
    return static_cast<std::size_t>(w * h);
}

bool FillTarget(PictureRequest& request, std::uint32_t value)
{
    const std::size_t count = TargetPixelCount(request);
    if (count == 0)
        return false;
    std::uint32_t* bits = static_cast<std::uint32_t*>(request.targetBits);
    std::fill(bits, bits + count, value);
    return true;
}

bool InvertTargetAlpha(PictureRequest& request)
{
    const std::size_t count = TargetPixelCount(request);
    if (count == 0)
        return false;
    std::uint32_t* bits = static_cast<std::uint32_t*>(request.targetBits);
    // XOR undoes itself, so a second call restores the first: 0x00123456 becomes 0xFF123456 and
    // then 0x00123456 again.
    for (std::size_t i = 0; i < count; ++i)
        bits[i] ^= 0xFF000000u;
    return true;
}

} // namespace zrx::graphic
