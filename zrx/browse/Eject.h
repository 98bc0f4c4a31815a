#pragma once
// Ejecting a disc and removing a device safely, with the retries the settings allow. The system
// calls sit behind EjectSystem so the retry logic runs against fakes (Wine fakes or refuses them).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace zrx {

struct EjectSystem {
    // One try of lock, dismount, allow removal and eject medium on the drive's volume.
    std::function<bool(wchar_t letter)> ejectVolume;
    // The last resort for a disc: "set cdaudio door open".
    std::function<bool()> openDoor;
    // The device instance whose parent is asked to eject (disk, floppy or optical interface with
    // the drive's device number); none when it cannot be found.
    std::function<std::optional<uint32_t>(wchar_t letter, bool optical)> parentDevice;
    // Asks the device to eject; true when it went without a veto.
    std::function<bool(uint32_t device)> requestEject;
    std::function<void(DWORD milliseconds)> sleep;
};
EjectSystem RealEjectSystem();

// Optical drives: up to wait/100 volume tries 100 ms apart, then the door. Others: up to wait/500
// device requests 500 ms apart, then the volume tries.
bool EjectDrive(wchar_t letter, bool optical, int ejectWaitDelay, const EjectSystem& system);

} // namespace zrx
