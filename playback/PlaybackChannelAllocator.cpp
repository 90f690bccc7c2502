/*
 * Places instruments on the (port, channel) positions of the output devices and keeps three
 * records in step: a count of registrations for each instrument, the map of who sits where, and
 * the slot values each channel plays. Registering goes through Place, which fills all three; the
 * last unregistering takes the entry out and frees the slot once nobody is left on it. Several
 * instruments may share one position, so a changed channel value is written to the slot first and
 * then reloaded by everyone there. The console is told afterwards.
 */
#include "playback/PlaybackChannelAllocator.h"

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "playback/PlaybackConsoleLink.h"
#include "playback/TimerCommands.h"
#include "playback/devices/MidiDevicePorts.h"

namespace {

// Application options 1284 to 1299: the colour of each MIDI channel.
constexpr int kOptionFirstChannelColour = 1284;
// Stands as the program of a slot nobody plays on. FindFreeSlot reads this mark and not the
// occupancy map, so a slot must be marked whenever its last instrument leaves, or it is not handed
// out again.
constexpr int kFreeProgram = 0xFF;

CVarentolio4Doc* DocumentOf(const CMidiInstrument* instrument) {
  const CMidiInstrumentSet* set = instrument ? instrument->GetSet() : nullptr;
  return set ? set->GetDocument() : nullptr;
}

void CopyInstrumentToSlot(const CMidiInstrument& instrument, TMidiChannelSlot& slot) {
  slot.program = instrument.GetProgram();
  slot.transposition = instrument.GetTransposition();
  slot.pan = instrument.GetPan();
  slot.volume = instrument.GetVolume();
}

}  // namespace

bool CPlaybackChannelAllocator::IsValidPosition(int port, int channel) const {
  return port >= 0 && static_cast<size_t>(port) < m_outputs.size() && channel >= 0 && channel <= 15;
}

TMidiChannelSlot* CPlaybackChannelAllocator::FindSlot(int port, int channel) {
  if (!IsValidPosition(port, channel)) return nullptr;
  return &m_outputs[static_cast<size_t>(port)].channelSlots[static_cast<size_t>(channel)];
}

// The cast only shares the lookup, which changes nothing itself.
const TMidiChannelSlot* CPlaybackChannelAllocator::FindSlot(int port, int channel) const {
  return const_cast<CPlaybackChannelAllocator*>(this)->FindSlot(port, channel);
}

bool CPlaybackChannelAllocator::IsPercussionChannel(int device, int channel) const {
  return IsValidPosition(device, channel) && m_outputs[static_cast<size_t>(device)].IsPercussionChannel(channel);
}

const TMidiChannelRecord* CPlaybackChannelAllocator::GetChannelRecord(int device, int channel) const {
  return FindSlot(device, channel);
}

bool CPlaybackChannelAllocator::IsRegistered(const CMidiInstrument* instrument) const {
  return instrument && m_registrations.count(instrument) != 0;
}

// Sets the count to 1 and adds an occupancy entry without looking for an older one, so an
// instrument must not be registered yet when it comes here. Port and channel are set before the
// setup is sent.
bool CPlaybackChannelAllocator::Place(int port, int channel, CMidiInstrument* instrument) {
  TMidiChannelSlot* slot = FindSlot(port, channel);
  if (!slot) return false;
  if (!instrument) {
    slot->program = kFreeProgram;
    return true;
  }
  instrument->SetPort(port);
  instrument->SetChannel(static_cast<uint8_t>(channel));
  CopyInstrumentToSlot(*instrument, *slot);
  instrument->SendSetup();
  m_registrations[instrument] = 1;
  m_occupancy.emplace(TPosition{port, static_cast<uint8_t>(channel)}, instrument);
  return true;
}

// Searches by port, then by channel, and writes the two results only when it succeeds.
bool CPlaybackChannelAllocator::FindFreeSlot(bool percussion, int* port, int* channel) const {
  for (size_t p = 0; p < m_outputs.size(); ++p) {
    const TMidiOutDevice& device = m_outputs[p];
    if (!device.IsDeviceInMask(m_outputMask)) continue;
    for (int c = 0; c < 16; ++c) {
      if (device.channelSlots[static_cast<size_t>(c)].program != kFreeProgram) continue;
      if (device.IsPercussionChannel(c) != percussion) continue;
      *port = static_cast<int>(p);
      *channel = c;
      return true;
    }
  }
  return false;
}

bool CPlaybackChannelAllocator::RegisterInstrument(CMidiInstrument* instrument) {
  if (!instrument) return false;
  // A further registration only raises the count and leaves the instrument where it is; each one
  // needs its own UnregisterInstrument.
  if (const auto found = m_registrations.find(instrument); found != m_registrations.end()) {
    ++found->second;
    return true;
  }
  // The built-in player's instruments keep their own channel, when it exists.
  if (instrument->IsNativePlayer() && IsValidPosition(instrument->GetPort(), instrument->GetChannel())) {
    return Place(instrument->GetPort(), instrument->GetChannel(), instrument);
  }
  int port = 0;
  int channel = 0;
  // With every fitting channel taken, the instrument goes to port 0, channel 0 and shares it with
  // whoever is there.
  if (!FindFreeSlot(instrument->IsPercussion(), &port, &channel)) port = channel = 0;
  return Place(port, channel, instrument);
}

// Goes on after a failure, so one instrument that finds no place does not keep the others from
// theirs; the result is then false. Instruments already registered are passed over, so a second
// call does not raise their counts.
bool CPlaybackChannelAllocator::RegisterMidi(CMidi* root) {
  if (!root) return false;
  bool result = root->CheckInstrumentChannels();
  CMidiInstrumentSet* set = root->GetInstrumentSet();
  if (!set) return result;
  for (int i = 0; i < set->GetCount(); ++i) {
    CMidiInstrument* instrument = set->GetInstrument(i);
    if (instrument->GetUseCount() == 0 || IsRegistered(instrument)) continue;
    // A port from a file or an older device list may name no device now, or
    // one that is not chosen, where nothing would sound; and drums sound
    // only on a percussion channel, other instruments only off one.
    const int port = instrument->GetPort();
    const int channel = instrument->GetChannel();
    // Whether the channel is free is not asked: instruments that name the same suitable channel
    // share it.
    const bool kept = IsOutputEnabled(port) && IsValidPosition(port, channel) &&
                      IsPercussionChannel(port, channel) == instrument->IsPercussion();
    const bool placed = kept ? Place(port, channel, instrument) : RegisterInstrument(instrument);
    result = result && placed;
  }
  return result;
}

// Returns the position under which the entry was found, not the one the instrument names, so that
// the caller frees the right slot.
std::optional<CPlaybackChannelAllocator::TPosition> CPlaybackChannelAllocator::RemoveOccupancy(
    CMidiInstrument* instrument) {
  const TPosition own{instrument->GetPort(), instrument->GetChannel()};
  auto [first, last] = m_occupancy.equal_range(own);
  auto found = std::find_if(first, last, [&](const auto& entry) { return entry.second == instrument; });
  if (found == last) {
    // Its fields were changed behind the allocator's back: look everywhere.
    found = std::find_if(m_occupancy.begin(), m_occupancy.end(),
                         [&](const auto& entry) { return entry.second == instrument; });
    if (found == m_occupancy.end()) return std::nullopt;
  }
  // Copied before the erase, which destroys the key.
  const TPosition position = found->first;
  m_occupancy.erase(found);
  return position;
}

// To be called after the instrument's own entry is gone, or that entry would keep the slot taken.
void CPlaybackChannelAllocator::FreeSlotIfEmpty(const TPosition& position) {
  if (m_occupancy.count(position) == 0) Place(position.first, position.second, nullptr);
}

void CPlaybackChannelAllocator::UnregisterInstrument(CMidiInstrument* instrument) {
  const auto found = m_registrations.find(instrument);
  if (found == m_registrations.end()) return;
  // With a count of 2 the first call ends here, and the instrument keeps its channel until the
  // second.
  if (--found->second > 0) return;
  m_registrations.erase(found);
  if (const std::optional<TPosition> position = RemoveOccupancy(instrument)) FreeSlotIfEmpty(*position);
}

void CPlaybackChannelAllocator::UnregisterMidi(CMidi* root) {
  CMidiInstrumentSet* set = root ? root->GetInstrumentSet() : nullptr;
  if (!set) return;
  // Use counts are not asked here, so an instrument that fell out of use since it was registered
  // is released too; unregistered ones are ignored.
  for (int i = 0; i < set->GetCount(); ++i) UnregisterInstrument(set->GetInstrument(i));
}

std::vector<CMidiInstrument*> CPlaybackChannelAllocator::GetInstrumentsOn(int port, int channel) const {
  std::vector<CMidiInstrument*> instruments;
  if (!IsValidPosition(port, channel)) return instruments;
  auto [first, last] = m_occupancy.equal_range(TPosition{port, static_cast<uint8_t>(channel)});
  for (auto entry = first; entry != last; ++entry) instruments.push_back(entry->second);
  return instruments;
}

bool CPlaybackChannelAllocator::MoveInstrument(CMidiInstrument* instrument, int port, int channel) {
  if (!instrument || !IsValidPosition(port, channel)) return false;
  const bool registered = IsRegistered(instrument);
  if (registered) {
    const uint32_t oldKey = PackPortChannel(static_cast<uint32_t>(instrument->GetPort()), instrument->GetChannel());
    const uint32_t newKey = PackPortChannel(static_cast<uint32_t>(port), static_cast<uint32_t>(channel));
    if (oldKey != newKey) {
      m_ports.MidiMessage(MakeCommand12x12(0x9C, oldKey, newKey), 0);
      // Has to come while the instrument still names its old port and channel, as does the removal
      // below, which looks there first.
      instrument->SendAllNotesOff();
      const std::optional<TPosition> old = RemoveOccupancy(instrument);
      m_occupancy.emplace(TPosition{port, static_cast<uint8_t>(channel)}, instrument);
      // The channel left behind is free once nobody plays on it; the new one
      // now plays this instrument.
      if (old) FreeSlotIfEmpty(*old);
      CopyInstrumentToSlot(*instrument, *FindSlot(port, channel));
    }
  }
  // The kind follows the channel, even for an unregistered instrument; only the setup at the end
  // is kept for registered ones.
  instrument->SetPercussion(IsPercussionChannel(port, channel) ? 1 : 0);
  instrument->SetPort(port);
  instrument->SetChannel(static_cast<uint8_t>(channel));
  if (registered) instrument->SendSetup();
  return true;
}

// The member pointer picks which slot value to write, so pan, volume, sound and program share this
// path. With two instruments on the channel, both reload but the console gets one notice.
int CPlaybackChannelAllocator::SetChannelValue(CMidiInstrument* instrument, int TMidiChannelRecord::*field, int value,
                                               int code) {
  if (!IsRegistered(instrument)) return 0;
  const int port = instrument->GetPort();
  const int channel = instrument->GetChannel();
  TMidiChannelSlot* slot = FindSlot(port, channel);
  if (!slot) return 0;
  slot->*field = value;
  // GetInstrumentsOn returns a list of its own, so the loop does not walk the occupancy map
  // itself.
  for (CMidiInstrument* sharing : GetInstrumentsOn(port, channel)) sharing->LoadFromChannelAllocator();
  return NotifyPlaybackConsole(DocumentOf(instrument), code, nullptr);
}

int CPlaybackChannelAllocator::SetChannelPan(int value, CMidiInstrument* instrument) {
  return SetChannelValue(instrument, &TMidiChannelRecord::pan, value, kConsolePan);
}

int CPlaybackChannelAllocator::SetChannelVolume(int value, CMidiInstrument* instrument) {
  return SetChannelValue(instrument, &TMidiChannelRecord::volume, value, kConsoleVolume);
}

int CPlaybackChannelAllocator::SetChannelSound(int value, CMidiInstrument* instrument) {
  return SetChannelValue(instrument, &TMidiChannelRecord::transposition, value, kConsoleSound);
}

int CPlaybackChannelAllocator::SetChannelProgram(int value, CMidiInstrument* instrument) {
  if (IsRegistered(instrument)) {
    return SetChannelValue(instrument, &TMidiChannelRecord::program, value, kConsoleProgram);
  }
  // The new value is not stored on this path; the model's channels are assigned again and the
  // console is told, even for a null instrument.
  if (CMidi* root = instrument ? instrument->GetMidi() : nullptr) AssignChannels(root);
  return NotifyPlaybackConsole(DocumentOf(instrument), kConsoleProgram, nullptr);
}

uint32_t CPlaybackChannelAllocator::GetChannelColor(int channel) const {
  const IPropertiesOwner* settings = GetAppSettings();
  if (!settings) return 0;
  // The unsigned remainder keeps the option within 1284 to 1299: channel 17 reads 1285, and -1
  // reads 1299.
  return settings->GetPropDword(kOptionFirstChannelColour + static_cast<int>(static_cast<unsigned>(channel) % 16));
}
