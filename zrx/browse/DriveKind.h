#pragma once
// What kind of drive a letter is: the system's drive type, refined by the storage query's bus
// type and product name (USB sticks and disks, SD cards, SSDs).
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "zrx/browse/RootRecord.h"

namespace zrx {

constexpr uint32_t kBusUsb = 7;
constexpr uint32_t kBusSd = 12;

// The kind from the drive type (GetDriveType), the bus type and the product identification:
// a word "SD" makes the bus SD, a word "SSD" makes it USB (so it shows with the USB picture).
uint32_t ClassifyDrive(UINT driveType, uint32_t busType, const std::wstring& product);
// The bus type after the product's words are looked at.
uint32_t BusFromProduct(uint32_t busType, const std::wstring& product);

// A storage device descriptor as the query returned it (`returned` bytes). Strings are copied
// now, each bounded by the bytes returned; an offset of 0, or one outside them, means none.
DeviceInformation ParseStorageDescriptor(const void* data, size_t returned);

// Opens the letter's device without access rights and asks for its descriptor.
bool QueryStorageDevice(wchar_t letter, DeviceInformation& info);

// The drive's icon in the drive icon list by kind: 1 for the system drive, else by kind.
int DriveKindPicture(uint32_t kind, bool systemDrive);

// The icon named by "autorun.inf" of a disc, as a path inside the disc's root: only a relative
// name that stays inside the root is taken (no drive, no leading "\", no ".."). Empty otherwise.
// `index` receives the icon's number after a ",".
std::wstring AutorunIconPath(const std::wstring& root, const std::wstring& value, int& index);

} // namespace zrx
