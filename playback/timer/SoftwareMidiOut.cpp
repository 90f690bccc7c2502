#include "playback/timer/SoftwareMidiOut.h"

namespace {

uint32_t NoDevices() { return 0; }
uint32_t NoCaps(uint32_t, TMidiOutCaps*, uint32_t) { return kMmBadDeviceId; }
uint32_t NoOpen(TMidiOutHandle*, uint32_t) { return kMmBadDeviceId; }
uint32_t NoHandle(TMidiOutHandle) { return kMmInvalidHandle; }
uint32_t NoMessage(TMidiOutHandle, uint32_t) { return kMmInvalidHandle; }
uint32_t NoVolume(TMidiOutHandle, uint32_t*) { return kMmNotSupported; }

// Being a local static, the set is ready at its first use, even during static initialisation
// elsewhere.
TSoftwareMidiOutProcs& Installed() {
  static TSoftwareMidiOutProcs procs{NoDevices, NoCaps, NoOpen, NoHandle, NoHandle, NoMessage, NoVolume, NoVolume};
  return procs;
}

}  // namespace

const TSoftwareMidiOutProcs& GetSoftwareMidiOutProcs() { return Installed(); }

void SetSoftwareMidiOutProcs(const TSoftwareMidiOutProcs& procs) { Installed() = procs; }
