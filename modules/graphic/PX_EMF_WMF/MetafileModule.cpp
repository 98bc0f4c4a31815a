/*
 * Turns an EMF or WMF file into an enhanced metafile in memory and plays it into the viewer's
 * device context. Load picks the format by extension, reads the whole file and passes the bytes to
 * LoadEmf or LoadWmf, which check the headers before GDI gets them and leave the handle in
 * request.picture. Draw plays that handle and Free deletes it, so the request owns the metafile
 * from a successful load until Free. MetafileOps hands these three functions to the entry point.
 */
#include "modules/graphic/PX_EMF_WMF/MetafileModule.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "common/Format.h"
#include "common/Unique.h"
#include "common/WinHandles.h"
#include "modules/graphic/PX_EMF_WMF/MetafileHeader.h"
#include "modules/graphic/common/DescriptionText.h"
#include "modules/graphic/common/GraphicPicture.h"
#include "modules/graphic/common/ModuleFile.h"
#include "modules/graphic/common/RequestFields.h"

namespace zrx::graphic {

namespace {

// The file's own description is cut to this many characters.
constexpr std::size_t kMaxEmfDescription = 256;

const wchar_t* ExtensionOf(const PictureRequest& request)
{
    // The request's own extension wins. Without it the text from the last dot of the path counts:
    // "a.b\file" gives ".b\file", which Load refuses like any other unknown extension.
    if (request.extension)
        return request.extension;
    const wchar_t* dot = request.path ? std::wcsrchr(request.path, L'.') : nullptr;
    return dot ? dot : L"";
}

// Each char becomes one wide character by value, which is right for ASCII text only.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The first text of the description (the application's name, before its picture name).
std::wstring EmfDescription(HENHMETAFILE metafile)
{
    // Without a buffer the call returns the length in characters, the closing nulls included; 0
    // means the metafile has no description.
    const UINT length = ::GetEnhMetaFileDescriptionW(metafile, 0, nullptr);
    if (length == 0 || length == GDI_ERROR)
        return std::wstring();
    std::wstring text(length, L'\0');
    if (::GetEnhMetaFileDescriptionW(metafile, length, text.data()) == GDI_ERROR)
        return std::wstring();
    // wcslen stops at the null between the two texts, so "App\0Drawing\0\0" becomes "App".
    text.resize(std::min(std::wcslen(text.c_str()), kMaxEmfDescription));
    return text;
}

bool LoadEmf(PictureRequest& request, const std::vector<std::uint8_t>& bytes)
{
    const std::size_t size = CheckEmfHeader(bytes);
    if (size == 0)
        return false;
    // GDI makes its own copy, so the file's buffer may go afterwards. Bytes behind the header's
    // total size are left out.
    UniqueEnhMetaFile metafile(::SetEnhMetaFileBits(static_cast<UINT>(size), bytes.data()));
    ENHMETAHEADER header{};
    if (!metafile || ::GetEnhMetaFileHeader(metafile.get(), sizeof header, &header) == 0)
        return false;
    // A metafile that draws nothing has bounds (0, 0, -1, -1); the viewer takes a size of 0 as
    // "as large as the window" but has no meaning for a negative one.
    request.width = std::max(0L, header.rclBounds.right - header.rclBounds.left);
    request.height = std::max(0L, header.rclBounds.bottom - header.rclBounds.top);
    // The frame is in hundredths of a millimetre, unlike the bounds, which are in device units:
    // 21000 here is 210 mm.
    request.frameWidth = header.rclFrame.right - header.rclFrame.left;
    request.frameHeight = header.rclFrame.bottom - header.rclFrame.top;
    SetDescription(request, Format(L"W=%ls H=%ls \"%ls\"", Widen(MillimetreText(request.frameWidth)).c_str(),
                                   Widen(MillimetreText(request.frameHeight)).c_str(),
                                   EmfDescription(metafile.get()).c_str()));
    // Released last, since EmfDescription above still needs the handle; until here the owner
    // deletes it on any exit.
    request.picture = metafile.release();
    return true;
}

bool LoadWmf(PictureRequest& request, const std::vector<std::uint8_t>& bytes)
{
    const auto layout = ParseWmf(bytes);
    if (!layout)
        return false;
    // With MM_ANISOTROPIC the two extents are the picture size GDI uses for the conversion; the
    // fourth member is not needed for input.
    METAFILEPICT picture{MM_ANISOTROPIC, layout->extentX, layout->extentY, nullptr};
    WindowDC screen(nullptr);
    // GDI expects the data to begin at the metafile header, so dataOffset skips the 22 bytes of a
    // placeable header; for a plain file it is 0.
    UniqueEnhMetaFile metafile(::SetWinMetaFileBits(static_cast<UINT>(layout->dataSize),
                                                    bytes.data() + layout->dataOffset, screen.get(), &picture));
    if (!metafile)
        return false;
    request.width = layout->width;
    request.height = layout->height;
    SetDescription(request, layout->placeable ? L"GDI Enhanced Meta File" : L"GDI Meta File");
    request.picture = metafile.release();
    return true;
}

bool Load(PictureRequest& request)
{
    const wchar_t* extension = ExtensionOf(request);
    // Case does not matter, and an extension that is neither of the two is refused before the file
    // is read.
    const bool emf = ::_wcsicmp(extension, L".emf") == 0;
    if (!emf && ::_wcsicmp(extension, L".wmf") != 0)
        return false;
    const auto bytes = ReadWholeFile(request.path);
    if (!bytes || !(emf ? LoadEmf(request, *bytes) : LoadWmf(request, *bytes)))
        return false;
    request.vector = 1;
    request.hasTransparency = 0;
    request.blend = 1;
    return true;
}

INT_PTR Draw(PictureRequest& request)
{
    const auto metafile = static_cast<HENHMETAFILE>(request.picture);
    if (!metafile || !request.dc)
        return 0;
    // No mask colour means that the target's transparency must survive the drawing.
    const bool keepTransparency = request.mask == kGraphicNoColor;
    const bool target = TargetPixelCount(request) != 0;
    if (target) {
        ::GdiFlush();
        // GDI may still hold batched drawing, hence the flush before the pixels are written
        // directly. With 0xFFFFFFFF an untouched pixel keeps 255 in its fourth byte and inverts to
        // 0, while a drawn one goes from 0 to 255.
        FillTarget(request, keepTransparency ? 0xFFFFFFFFu : ColorRefToDib(request.mask));
    }
    // PlayEnhMetaFile's rectangle includes its right and bottom edges.
    const RECT frame{request.left, request.top, request.right - 1, request.bottom - 1};
    ::PlayEnhMetaFile(request.dc, metafile, &frame);
    // The played records must have reached the pixels before their fourth bytes are inverted.
    if (target) {
        ::GdiFlush();
        // GDI writes 0 into the fourth byte of what it draws: inverted, the drawing is opaque
        // and everything else transparent.
        if (keepTransparency)
            InvertTargetAlpha(request);
        request.blend = keepTransparency ? 1 : 0;
    }
    return 0;
}

void Free(PictureRequest& request)
{
    // Clearing the handle makes a second Free do nothing and a later Draw return early.
    if (request.picture)
        ::DeleteEnhMetaFile(static_cast<HENHMETAFILE>(request.picture));
    request.picture = nullptr;
}

} // namespace

GraphicModuleOps MetafileOps()
{
    GraphicModuleOps ops;
    ops.load = Load;
    ops.free = Free;
    ops.draw = Draw;
    return ops;
}

} // namespace zrx::graphic
