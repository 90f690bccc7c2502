#include "midiui/MetronomeNotes.h"

#include <algorithm>

#include "instruments/templates/NameBanks.h"
#include "midi/MidiNote.h"

std::vector<std::string> MetronomeNoteNames(const std::vector<TMidiOutDevice>& devices, int port, int channel) {
  const TMidiOutDevice* device =
      port >= 0 && static_cast<size_t>(port) < devices.size() ? &devices[static_cast<size_t>(port)] : nullptr;
  const bool drums = device && device->IsPercussionChannel(channel);
  int drumBank = kFirstDrumBank;
  if (drums) {
    const size_t group = device->channelSlots[static_cast<size_t>(channel)].group;
    if (group < device->channelGroups.size()) drumBank = device->channelGroups[group].drumBank;
  }
  std::vector<std::string> names;
  for (int note = kNamesPerBank - 1; note >= 0; --note) {
    names.push_back(drums ? LoadBankEntryName(note, drumBank) : FormatNoteName(note));
  }
  return names;
}

int MetronomeNoteEntry(int note) { return 127 - std::clamp(note, 0, 127); }

int MetronomeEntryNote(int entry) { return 127 - std::clamp(entry, 0, 127); }
