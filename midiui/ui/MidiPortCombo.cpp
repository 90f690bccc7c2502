/*
 * Turns a list of MIDI output devices into the entries of a choice control and reads the port
 * number back from an entry. The number travels as the entry's client data, so a lookup does not
 * depend on the label.
 */
#include "midiui/ui/MidiPortCombo.h"

#include <wx/ctrlsub.h>

#include <bit>
#include <cstdint>
#include <string>

#include "platform/strings/StringTable.h"
#include "playback/devices/MidiDevices.h"

namespace {

constexpr long kStringAllDevices = 24658;

// The pointer is only a carrier for the number and must not be dereferenced; intptr_t keeps -1
// intact both ways.
void* AsData(int port) { return reinterpret_cast<void*>(static_cast<intptr_t>(port)); }

wxString PortLabel(const TMidiOutDevice& device, int labelKind) {
  const int port = device.GetIndex();
  switch (labelKind) {
    case 0: return wxString::Format("%d", port);
    // Port 2 gives 'A' + 2, shown as C.
    case 1: return wxString::Format("%c", static_cast<char>('A' + port));
    default: return wxString::FromUTF8(device.GetName());
  }
}

}  // namespace

void FillMidiPortCombo(const std::vector<TMidiOutDevice>& devices, uint32_t deviceMask, wxItemContainer& combo,
                       int labelKind, bool addAllDevices) {
  if (addAllDevices && std::popcount(deviceMask) > 1) {
    (void)combo.Append(wxString::FromUTF8(LoadString(kStringAllDevices)), AsData(kAllDevicesPort));
  }
  for (const TMidiOutDevice& device : devices) {
    if (device.IsDeviceInMask(deviceMask)) (void)combo.Append(PortLabel(device, labelKind), AsData(device.GetIndex()));
  }
  if (!combo.IsEmpty()) combo.SetSelection(0);
}

int GetMidiPortComboData(const wxItemContainer& combo, int i) {
  // An index of -1, the toolkit's answer for no selection, also ends here.
  if (i < 0 || static_cast<unsigned>(i) >= combo.GetCount()) return kAllDevicesPort;
  return static_cast<int>(reinterpret_cast<intptr_t>(combo.GetClientData(static_cast<unsigned>(i))));
}
