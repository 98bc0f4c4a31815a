#pragma once
// Control ids of the copy dialog 10700 and the copy report 11400 (the templates use the numbers).
namespace zrx {

constexpr int kCopyDialogTemplate = 10700;
constexpr int kCopyProgress = 10701, kCopyCounting = 10702, kCopySkip = 10703, kCopyAllSame = 10704,
              kCopySeparator = 10705, kCopyReportBox = 10706, kCopyLamps = 10707, kCopySameName = 10709,
              kCopySourceTitle = 10711, kCopySourceFolder = 10712, kCopyDestinationTitle = 10721,
              kCopyDestinationFolder = 10722, kCopyNameTitle = 10731, kCopyName = 10732, kCopyArrow = 10733;
// The rows: label, icon, mark, date, size, attributes.
constexpr int kCopySourceLabel = 10740, kCopySourceIcon = 10741, kCopySourceMark = 10742,
              kCopySourceDate = 10743, kCopySourceSize = 10744, kCopySourceAttributes = 10745;
constexpr int kCopyTargetLabel = 10750, kCopyTargetIcon = 10751, kCopyTargetMark = 10752,
              kCopyTargetDate = 10753, kCopyTargetSize = 10754, kCopyTargetAttributes = 10755,
              kCopyRenameLabel = 10756;
constexpr int kCopyNewTime = 10761, kCopyOverWrite = 10762, kCopyRename = 10763;

constexpr int kCopyReportTemplate = 11400;
constexpr int kReportCounting = 11401, kReportIcon = 11402, kReportCreatedFolders = 11412,
              kReportNewFiles = 11422, kReportOverwritten = 11432, kReportAlways = 11490;

} // namespace zrx
