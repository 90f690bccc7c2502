#pragma once
// The list of MIDI output ports that the console, its strips and the MIDI
// dialogs offer: each port once, by number, letter or device name, with the
// port number as the entry's data.

#include <cstdint>
#include <vector>

class wxItemContainer;
struct TMidiOutDevice;

// The data of the "All devices" entry.
constexpr int kAllDevicesPort = -1;

// The ports of the devices whose bit is in deviceMask, in list order; before
// them "All devices" when asked and more than one bit of the mask is set.
// labelKind: 0 the port number, 1 a capital letter from A, 2 the device's
// name. The first entry is selected.
void FillMidiPortCombo(const std::vector<TMidiOutDevice>& devices, uint32_t deviceMask, wxItemContainer& combo,
                       int labelKind, bool addAllDevices);
// The data of entry i (kAllDevicesPort for "All devices"); kAllDevicesPort for
// an entry outside the list.
int GetMidiPortComboData(const wxItemContainer& combo, int i);
