#pragma once
// Image sets: "ImageSet\<name>\" beside the program with Icon\, Cursor\, Bitmap\ and ImageList\,
// falling back picture by picture to "ImageSet\Default\". UI thread only.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "common/WinHandles.h"

namespace zrx {

// High half the kind, low half the number in that kind's table.
using ImageId = uint32_t;
constexpr ImageId kImageCursor = 0x10000;
constexpr ImageId kImageBitmap = 0x20000;
constexpr ImageId kImageIcon = 0x40000;
constexpr ImageId kImageStrip = 0x80000000;

constexpr ImageId kIconMoveCopy = kImageIcon | 1, kIconNew = kImageIcon | 2, kIconTrash = kImageIcon | 3,
                  kIconNoTrash = kImageIcon | 4, kIconRename = kImageIcon | 5, kIconAttribute = kImageIcon | 6,
                  kIconFind = kImageIcon | 7, kIconSizeView = kImageIcon | 8, kIconFolderUp = kImageIcon | 9,
                  kIconFolderDown = kImageIcon | 10, kIconFromTo = kImageIcon | 11, kIconDot = kImageIcon | 12,
                  kIconArrowUp = kImageIcon | 13, kIconArrowDown = kImageIcon | 14,
                  kIconArrowLeft = kImageIcon | 15, kIconArrowRight = kImageIcon | 16;
constexpr ImageId kStripImage = kImageStrip | 1, kStripCommand = kImageStrip | 2, kStripMode = kImageStrip | 3,
                  kStripPath = kImageStrip | 4, kStripLed = kImageStrip | 5, kStripAttribute = kImageStrip | 6,
                  kStripTool = kImageStrip | 7;
constexpr ImageId kCursorDrop = kImageCursor | 1, kCursorNoDrop = kImageCursor | 2,
                  kCursorDropMany = kImageCursor | 3, kCursorUpFolder = kImageCursor | 4;
constexpr ImageId kBitmapTimeNew = kImageBitmap | 1, kBitmapTimeOld = kImageBitmap | 2,
                  kBitmapCopyArrow = kImageBitmap | 3;

// The transparent colour of every image strip: blue as a COLORREF.
constexpr COLORREF kStripMaskColor = 0xFF0000;
constexpr int kStripImageSize = 16;
constexpr int kStripGrow = 32;

// Indices of the main image strip.
enum MainImage : int {
    kImgSystemDrive = 1, kImgRemovable = 2, kImgFixed = 3, kImgNetwork = 4, kImgOptical = 5, kImgRamDisk = 6,
    kImgNetworkFolder = 7, kImgRootItem = 8, kImgUsbFixed = 9, kImgUsbRemovable = 10,
    kImgRulerMarker = 12, kImgNotReady = 13, kImgDesktop = 14, kImgDocuments = 15, kImgPictures = 16,
    kImgMusic = 17, kImgVideos = 18, kImgDownloads = 19, kImgCloud = 23, kImgFile = 24, kImgFolder = 25,
    kImgSharedFolder = 26, kImgLockedFolder = 27, kImgMark = 29, kImgMarkLocked = 30,
};

// "Icon\", "Cursor\", "Bitmap\", "ImageList\", or null for an unknown kind.
const wchar_t* ImageSubfolder(ImageId id);
// The file name of the id's number, or null when the kind or number is unknown.
const wchar_t* ImageFileName(ImageId id);

// programFolder + "ImageSet\" + name + "\".
std::wstring ImageSetFolder(const std::wstring& programFolder, const std::wstring& name);

using FileExistsFn = std::function<bool(const std::wstring&)>;
bool PictureFileExists(const std::wstring& path);

// The first existing of <selected><kind>\<file> and <fallback><kind>\<file>; empty when neither
// exists or the id is unknown.
std::wstring FindImageFileIn(const std::wstring& selected, const std::wstring& fallback, ImageId id,
                             const FileExistsFn& exists = PictureFileExists);

// [SYSTEM] "imageset" of the global settings file (at most 256 characters, default "Default").
std::wstring ReadImageSetName(const std::wstring& globalIni);

class ImageSet {
public:
    // Clears the caches and loads cursors 1 to 4.
    void Select(const std::wstring& programFolder, const std::wstring& name);
    std::wstring FindImageFile(ImageId id) const;

    // Cached handles owned by the set; null when the picture is missing.
    HICON Icon(ImageId id, int width, int height);
    HCURSOR Cursor(ImageId id);
    HBITMAP Bitmap(ImageId id);
    // A new list of 16-pixel images (grows by 32, transparent colour blue) from an image strip.
    UniqueImageList LoadStrip(ImageId id) const;

    const std::wstring& SelectedFolder() const { return m_selected; }
    const std::wstring& FallbackFolder() const { return m_fallback; }

    void Free();

private:
    std::wstring m_selected;
    std::wstring m_fallback;
    std::map<uint64_t, UniqueIcon> m_icons;
    std::map<uint32_t, UniqueCursor> m_cursors;
    std::map<uint32_t, UniqueBitmap> m_bitmaps;
};

// A list of 16-pixel images cut from a bitmap strip (blue transparent); null on failure.
UniqueImageList ImageListFromStrip(HBITMAP strip);

ImageSet& AppImageSet();

// The program's set: clears the caches and loads cursors 1 to 4 (AppImageSet().Select).
void SelectImageSet(const std::wstring& programFolder, const std::wstring& name);
// The full path of the first existing file for the id in the program's set, or empty.
std::wstring FindImageFile(ImageId id);

// The image lists that the program keeps for its whole run.
struct ImageLists {
    UniqueImageList main;       // image.bmp: tree, file list, roots
    UniqueImageList drive;      // a second copy of image.bmp with the drives' own icons
    UniqueImageList led;        // led.bmp: gauge indicator, copy lamps
    UniqueImageList tool;       // tool.bmp: find and size viewer results
    UniqueImageList attribute;  // attribute.bmp: status line, attribute buttons
};
ImageLists& AppImageLists();

// Startup step 8 (and the options dialog when the set changes): selects the set and loads the
// main and drive image lists; on a change the lists keep their handles and are refilled (the
// caller registers the overlay images again). Returns whether the lists could be made.
bool LoadImageSet(const std::wstring& programFolder, const std::wstring& name);
// Replaces the images of `target` with copies of those of `source`.
bool RefillImageList(HIMAGELIST target, HIMAGELIST source);
// Startup step 16: led.bmp, tool.bmp and attribute.bmp.
void LoadFurtherImageLists();
// Teardown: the lists and the set's cached pictures.
void FreeImageSet();

} // namespace zrx
