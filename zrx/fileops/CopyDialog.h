#pragma once
// The copy and move job's dialog 10700: progress, state lamps, and the conflict panel that
// unfolds below the separator when a name is already taken.
#include <memory>

#include "zrx/fileops/CopyJob.h"

namespace zrx {

// The real dialog of `job` (the engine's default when no maker is set).
std::unique_ptr<CopyJobUi> MakeCopyDialog(CopyJob& job);

// Lamp images of a state, slots left to right (image indices of led.bmp).
struct LampSlots {
    int image[3];
};
LampSlots LampImages(Lamp lamp);

} // namespace zrx
