/*
 * Turns a raw file time and an attribute mask into small fixed-size texts that are stored by
 * value.
 */
#include "zrx/browse/EntryTexts.h"

#include <cwchar>

namespace zrx {

TimeRecord MakeTimeRecord(uint64_t fileTime)
{
    TimeRecord record;
    record.fileTime = fileTime;
    FILETIME utc{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    FILETIME local{};
    // On failure the raw time is already stored, so such records still compare by it.
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &record.local))
        return record;
    std::swprintf(record.date, std::size(record.date), L"%04d/%02d/%02d", record.local.wYear, record.local.wMonth,
                  record.local.wDay);
    std::swprintf(record.time, std::size(record.time), L"%02d:%02d", record.local.wHour, record.local.wMinute);
    return record;
}

AttributeLetters MakeAttributeLetters(DWORD attributes)
{
    // The last two places stay "_" and the seventh element ends the string: hidden with archive
    // gives "_H_A__".
    AttributeLetters letters{L'_', L'_', L'_', L'_', L'_', L'_', 0};
    if (attributes & FILE_ATTRIBUTE_SYSTEM)
        letters[0] = L'S';
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        letters[1] = L'H';
    if (attributes & FILE_ATTRIBUTE_READONLY)
        letters[2] = L'R';
    if (attributes & FILE_ATTRIBUTE_ARCHIVE)
        letters[3] = L'A';
    return letters;
}

} // namespace zrx
