#pragma once
// The steps that change files, built on the FileSystem seam so that no byte is lost: a target
// judged absent is never overwritten, an overwrite keeps the old file until the new one is
// complete, an aborted or failed copy leaves nothing under the final name.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "zrx/fileops/FileSystem.h"

namespace zrx {

struct StepResult {
    DWORD error = 0;            // 0: done
    bool targetAppeared = false;  // the target was judged absent but exists now: a conflict
    bool sourceLeft = false;    // a move copied but could not delete the source (error says why)
    bool Done() const { return error == 0; }
};

// Copies a file. `overwrite` false: the target must not exist (one appearing meanwhile gives
// targetAppeared). `overwrite` true: copies to a temporary name beside the target and puts it in
// the target's place when complete (read-only, hidden and system targets included); on failure or
// abort the old target stays as it was and the temporary file is deleted.
StepResult CopyFileStep(const std::wstring& source, const std::wstring& target, bool overwrite,
                        const CopyProgress* progress, std::atomic<LONG>* cancel);

// Moves a file: renames on one volume; on another volume copies (with progress and cancel) and
// deletes the source. `overwrite` as for the copy.
StepResult MoveFileStep(const std::wstring& source, const std::wstring& target, bool overwrite,
                        const CopyProgress* progress, std::atomic<LONG>* cancel);

// Deletes a file, clearing a read-only bit first; 0 or the error.
DWORD DeleteFileStep(const std::wstring& path);
// Removes an empty folder (or a folder link itself), clearing a read-only bit first.
DWORD RemoveFolderStep(const std::wstring& path);
// Creates a folder (one trailing backslash allowed).
DWORD CreateFolderStep(const std::wstring& path);

// Gives a path the read-only, hidden, system and archive bits (mask 0x27) of `attributes`, other
// bits kept, and/or a last-write time; creation and last-access times are never touched. Answers
// whether anything changed.
bool SetAttributesAndTime(const std::wstring& path, std::optional<DWORD> attributes,
                          std::optional<uint64_t> lastWrite);

// Same file or folder by identity (false when either cannot be opened).
bool SameEntry(const std::wstring& a, const std::wstring& b);
// Whether `destination` is `folder` or lies inside it, by identity of the destination and each
// of its ancestors, and by text (letter case ignored).
bool FolderContains(const std::wstring& folder, const std::wstring& destination);

} // namespace zrx
