/*
 * Finds, loads and caches the pictures of the chosen image set. The upper 16 bits of an ImageId
 * give the kind, which selects a subfolder and a name table, and the lower 16 the number in that
 * table. A file is looked for in the selected set first and then in "Default". ImageSet owns the
 * icons, cursors and bitmaps it loads, while the image lists made from strips live in
 * AppImageLists. A set has to be selected before anything can be found.
 */
#include "zrx/browse/ImageSet.h"

namespace zrx {

namespace {

// Each kind's table has room for 20 names; number 0 is unused.
constexpr int kTableSize = 20;

// The position in a table is the picture's number, so reordering entries changes what an id means:
// kImageIcon | 9 is "folder_up.ico". Slots without a name are null.
const wchar_t* const kIcons[kTableSize] = {
    nullptr, L"MOVECOPY.ico", L"NEW.ico", L"TRASH.ico", L"NOTRASH.ico", L"RENAME.ico", L"ATTRIBUTE.ico",
    L"FIND.ico", L"SIZEVIEW.ico", L"folder_up.ico", L"folder_down.ico", L"fromto.ico", L"dot.ico",
    L"arrow_up.ico", L"arrow_down.ico", L"arrow_left.ico", L"arrow_right.ico"};
const wchar_t* const kStrips[kTableSize] = {
    nullptr, L"image.bmp", L"command.bmp", L"mode.bmp", L"path.bmp", L"led.bmp", L"attribute.bmp", L"tool.bmp"};
const wchar_t* const kCursors[kTableSize] = {
    nullptr, L"odd_Drop.cur", L"odd_NoDrop.cur", L"odd_Drop2.cur", L"UpFolder.cur"};
const wchar_t* const kBitmaps[kTableSize] = {
    nullptr, L"TimeNew.bmp", L"TimeOld.bmp", L"CopyArrow.bmp"};

const wchar_t* const* Table(ImageId id)
{
    switch (id & 0xFFFF0000) {
    case kImageCursor: return kCursors;
    case kImageBitmap: return kBitmaps;
    case kImageIcon: return kIcons;
    case kImageStrip: return kStrips;
    default: return nullptr;
    }
}

std::wstring WithSlash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

} // namespace

const wchar_t* ImageSubfolder(ImageId id)
{
    switch (id & 0xFFFF0000) {
    case kImageCursor: return L"Cursor\\";
    case kImageBitmap: return L"Bitmap\\";
    case kImageIcon: return L"Icon\\";
    case kImageStrip: return L"ImageList\\";
    default: return nullptr;
    }
}

const wchar_t* ImageFileName(ImageId id)
{
    const wchar_t* const* table = Table(id);
    uint32_t number = id & 0xFFFF;
    // Keeps the index inside the table. Number 0 and unfilled slots pass this test but still give
    // null.
    if (!table || number >= kTableSize)
        return nullptr;
    return table[number];
}

std::wstring ImageSetFolder(const std::wstring& programFolder, const std::wstring& name)
{
    // "C:\Zrx" and "Dark" give "C:\Zrx\ImageSet\Dark\".
    return WithSlash(WithSlash(programFolder) + L"ImageSet\\" + name);
}

bool PictureFileExists(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A folder that happens to have the picture's name does not count.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FindImageFileIn(const std::wstring& selected, const std::wstring& fallback, ImageId id,
                             const FileExistsFn& exists)
{
    const wchar_t* subfolder = ImageSubfolder(id);
    const wchar_t* file = ImageFileName(id);
    if (!subfolder || !file)
        return {};
    for (const std::wstring* set : {&selected, &fallback}) {
        // An empty set folder would leave a relative path such as "Icon\NEW.ico", searched in the
        // current directory.
        if (set->empty())
            continue;
        std::wstring path = WithSlash(*set) + subfolder + file;
        if (exists(path))
            return path;
    }
    return {};
}

std::wstring ReadImageSetName(const std::wstring& globalIni)
{
    wchar_t name[257] = {};
    ::GetPrivateProfileStringW(L"SYSTEM", L"imageset", L"Default", name, 257, globalIni.c_str());
    // The API's default covers a missing key only; a key with an empty value arrives here as an
    // empty string.
    return name[0] ? name : L"Default";
}

void ImageSet::Select(const std::wstring& programFolder, const std::wstring& name)
{
    // The caches are keyed by id and not by set, so pictures of the old set would be returned if
    // they stayed. Handles given out earlier end here.
    Free();
    m_selected = ImageSetFolder(programFolder, name.empty() ? L"Default" : name);
    m_fallback = ImageSetFolder(programFolder, L"Default");
    // Loads the four cursors of the table ahead of use. A missing file is no error: Cursor returns
    // null and tries again when next asked.
    for (uint32_t n = 1; n <= 4; ++n)
        Cursor(kImageCursor | n);
}

std::wstring ImageSet::FindImageFile(ImageId id) const
{
    return FindImageFileIn(m_selected, m_fallback, id);
}

HICON ImageSet::Icon(ImageId id, int width, int height)
{
    if ((id & 0xFFFF0000) != kImageIcon)
        return nullptr;
    // A dialog asks for 32 x 32 where a button asks for 16 x 16: the size is part of the key.
    uint64_t key = (static_cast<uint64_t>(id & 0xFFFF) << 32) | (static_cast<uint64_t>(width & 0xFFFF) << 16) |
                   static_cast<uint64_t>(height & 0xFFFF);
    auto found = m_icons.find(key);
    if (found != m_icons.end())
        return found->second.get();
    std::wstring path = FindImageFile(id);
    if (path.empty())
        return nullptr;
    UniqueIcon icon(static_cast<HICON>(::LoadImageW(nullptr, path.c_str(), IMAGE_ICON, width, height, LR_LOADFROMFILE)));
    HICON raw = icon.get();
    // Only successful loads are stored, so a picture that failed is tried again on the next
    // request. The cache keeps ownership and the caller must not destroy the handle.
    if (raw)
        m_icons.emplace(key, std::move(icon));
    return raw;
}

HCURSOR ImageSet::Cursor(ImageId id)
{
    if ((id & 0xFFFF0000) != kImageCursor)
        return nullptr;
    auto found = m_cursors.find(id);
    if (found != m_cursors.end())
        return found->second.get();
    std::wstring path = FindImageFile(id);
    if (path.empty())
        return nullptr;
    // With a size of 0 x 0, LR_DEFAULTSIZE takes the system's cursor size instead of the file's.
    UniqueCursor cursor(static_cast<HCURSOR>(
        ::LoadImageW(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE)));
    HCURSOR raw = cursor.get();
    if (raw)
        m_cursors.emplace(id, std::move(cursor));
    return raw;
}

HBITMAP ImageSet::Bitmap(ImageId id)
{
    if ((id & 0xFFFF0000) != kImageBitmap)
        return nullptr;
    auto found = m_bitmaps.find(id);
    if (found != m_bitmaps.end())
        return found->second.get();
    std::wstring path = FindImageFile(id);
    if (path.empty())
        return nullptr;
    // A DIB section keeps the file's own colour format instead of converting it to the display's.
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        ::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    HBITMAP raw = bitmap.get();
    if (raw)
        m_bitmaps.emplace(id, std::move(bitmap));
    return raw;
}

UniqueImageList ImageListFromStrip(HBITMAP strip)
{
    BITMAP info{};
    // A strip narrower than one picture is refused, as it would give a count of 0.
    if (!strip || !::GetObjectW(strip, sizeof info, &info) || info.bmWidth < kStripImageSize)
        return {};
    // The division drops an incomplete picture at the right end. Pixels in kStripMaskColor become
    // transparent when the strip is added.
    int count = info.bmWidth / kStripImageSize;
    UniqueImageList list(::ImageList_Create(kStripImageSize, kStripImageSize, ILC_COLOR24 | ILC_MASK, count, kStripGrow));
    if (!list || ::ImageList_AddMasked(list.get(), strip, kStripMaskColor) < 0)
        return {};
    return list;
}

UniqueImageList ImageSet::LoadStrip(ImageId id) const
{
    if ((id & 0xFFFF0000) != kImageStrip)
        return {};
    std::wstring path = FindImageFile(id);
    if (path.empty())
        return {};
    UniqueBitmap strip(static_cast<HBITMAP>(
        ::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    // The image list holds its own copy of the pixels, so the strip bitmap can go at the end of
    // this function. Nothing is cached: each call reads the file again and the caller owns the
    // list.
    return ImageListFromStrip(strip.get());
}

void ImageSet::Free()
{
    // The set's folders stay selected, so a later request loads its picture again.
    m_icons.clear();
    m_cursors.clear();
    m_bitmaps.clear();
}

ImageSet& AppImageSet()
{
    static ImageSet set;
    return set;
}

void SelectImageSet(const std::wstring& programFolder, const std::wstring& name)
{
    AppImageSet().Select(programFolder, name);
}

std::wstring FindImageFile(ImageId id)
{
    return AppImageSet().FindImageFile(id);
}

ImageLists& AppImageLists()
{
    static ImageLists lists;
    return lists;
}

bool LoadImageSet(const std::wstring& programFolder, const std::wstring& name)
{
    SelectImageSet(programFolder, name);
    ImageSet& set = AppImageSet();
    ImageLists& lists = AppImageLists();
    // Both lists are made from the same strip but are separate. They are loaded before the current
    // ones are touched, so a missing file leaves the current lists as they were, although the new
    // set is already selected.
    UniqueImageList main = set.LoadStrip(kStripImage);
    UniqueImageList drive = set.LoadStrip(kStripImage);
    if (!main || !drive)
        return false;
    // On a change of set the panes still hold the old lists: refill those in place.
    if (lists.main && lists.drive)
        return RefillImageList(lists.main.get(), main.get()) && RefillImageList(lists.drive.get(), drive.get());
    lists.main = std::move(main);
    lists.drive = std::move(drive);
    return true;
}

bool RefillImageList(HIMAGELIST target, HIMAGELIST source)
{
    // Index -1 removes all pictures but keeps the list itself, so controls that hold its handle
    // stay valid.
    if (!target || !source || !::ImageList_Remove(target, -1))
        return false;
    int count = ::ImageList_GetImageCount(source);
    for (int i = 0; i < count; ++i) {
        UniqueIcon icon(::ImageList_GetIcon(source, i, ILD_TRANSPARENT));
        // Index -1 appends, so the pictures keep the order and numbers they have in the source. A
        // failure here leaves the target with only the pictures added so far.
        if (!icon || ::ImageList_ReplaceIcon(target, -1, icon.get()) < 0)
            return false;
    }
    return true;
}

void LoadFurtherImageLists()
{
    // Reads from the set selected last, so the selection has to come first. Unlike the main and
    // drive lists, these are replaced and not refilled: their handles change on a second call, and
    // a strip that cannot be loaded leaves a null list.
    ImageSet& set = AppImageSet();
    ImageLists& lists = AppImageLists();
    lists.led = set.LoadStrip(kStripLed);
    lists.tool = set.LoadStrip(kStripTool);
    lists.attribute = set.LoadStrip(kStripAttribute);
}

void FreeImageSet()
{
    // Controls must have let go of these lists by now. With main and drive empty, the next
    // LoadImageSet installs new lists instead of refilling.
    ImageLists& lists = AppImageLists();
    lists.main.reset();
    lists.drive.reset();
    lists.led.reset();
    lists.tool.reset();
    lists.attribute.reset();
    AppImageSet().Free();
}

} // namespace zrx
