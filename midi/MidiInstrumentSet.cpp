/*
 * Holds the instruments, gives them their ids and decides when their channels are dealt out again.
 * Changed instruments carry a dirty flag; CheckChannels collects the flags, sorts the list and
 * passes the root to the channel allocator. FindByChannel runs that check first, so even a lookup
 * can reorder the list. The solo and percussion pointers only borrow from the list.
 */
#include "midi/MidiInstrumentSet.h"

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiInstrument.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/strings/StringTable.h"
#include "score/model/Score.h"

namespace {

constexpr long kStringPercussion = 63037;

}  // namespace

CMidiInstrumentSet::CMidiInstrumentSet(CVarentolio4Doc* document) : m_document(document) {}

CMidiInstrumentSet::~CMidiInstrumentSet() {
  // Cleared before the list, so that code asking the set while the instruments are being destroyed
  // gets no pointer to a deleted one.
  m_solo = nullptr;
  m_percussion = nullptr;
  m_instruments.clear();
}

uint32_t CMidiInstrumentSet::NewInstrumentId() { return m_document ? m_document->NewObjectId() : 0; }

CMidiInstrument* CMidiInstrumentSet::CreateInstrument() {
  m_instruments.push_back(std::make_unique<CMidiInstrument>(NewInstrumentId(), this));
  return m_instruments.back().get();
}

void CMidiInstrumentSet::AddInstrument(CMidiInstrument* instrument) {
  if (!instrument) return;
  const auto held = [instrument](const std::unique_ptr<CMidiInstrument>& p) { return p.get() == instrument; };
  // A second unique_ptr to the same instrument would delete it twice, so one already held is left
  // alone.
  if (std::any_of(m_instruments.begin(), m_instruments.end(), held)) return;
  instrument->SetSet(this);
  if (instrument->GetId() == kNoMidiObjectId) instrument->SetId(NewInstrumentId());
  m_instruments.emplace_back(instrument);
}

CMidiInstrument* CMidiInstrumentSet::AddInstrument(std::unique_ptr<CMidiInstrument> instrument) {
  // The other overload wraps the raw pointer in a unique_ptr of its own, so ownership must be let
  // go here first. A null comes back as null.
  CMidiInstrument* added = instrument.release();
  AddInstrument(added);
  return added;
}

void CMidiInstrumentSet::RemoveInstrument(CMidiInstrument* instrument) {
  const auto held = [instrument](const std::unique_ptr<CMidiInstrument>& p) { return p.get() == instrument; };
  auto it = std::find_if(m_instruments.begin(), m_instruments.end(), held);
  if (it == m_instruments.end()) return;
  // The set's own pointers must not outlive the instrument.
  if (m_solo == instrument) m_solo = nullptr;
  if (m_percussion == instrument) m_percussion = nullptr;
  // Moved out before the erase, the instrument is deleted only on return, when the list has
  // already closed its gap.
  std::unique_ptr<CMidiInstrument> removed = std::move(*it);
  m_instruments.erase(it);
}

void CMidiInstrumentSet::RenumberAbove(uint32_t id) {
  if (!m_document) return;
  for (const auto& instrument : m_instruments) {
    // With id 10, instruments 8 and 10 keep their numbers while 11 and 14 get new ones. An
    // instrument without an id stays without one.
    if (instrument->GetId() > id && instrument->GetId() != kNoMidiObjectId) instrument->SetId(NewInstrumentId());
  }
}

CMidiInstrument* CMidiInstrumentSet::FindById(uint32_t id) const {
  for (const auto& instrument : m_instruments) {
    if (instrument->GetId() == id) return instrument.get();
  }
  return nullptr;
}

CMidiInstrument* CMidiInstrumentSet::FindByChannel(int channel) {
  // The result is not needed: when the check is refused, the search goes by the channels as they
  // stand.
  CheckChannels();
  for (const auto& instrument : m_instruments) {
    if (instrument->GetChannel() == channel) return instrument.get();
  }
  return nullptr;
}

CMidiInstrument* CMidiInstrumentSet::GetPercussionInstrument() {
  // RemoveInstrument sets the pointer back to null, so the next call after a removal makes a new
  // instrument.
  if (m_percussion) return m_percussion;
  m_percussion = CreateInstrument();
  m_percussion->SetName(LoadString(kStringPercussion));
  m_percussion->SetPercussion(1);
  m_percussion->SetProgram(0);
  m_percussion->SetTransposition(0);
  return m_percussion;
}

int CMidiInstrumentSet::GetProgramNameStyle() const {
  const CScore* score = m_document ? m_document->GetScore() : nullptr;
  return score ? score->GetInstrumentTable().GetInstrumentBank() : 0;
}

void CMidiInstrumentSet::SetSolo(CMidiInstrument* instrument) {
  // The removal of an instrument from another set would not clear m_solo here and would leave it
  // dangling.
  if (instrument && instrument->GetSet() != this) return;
  m_solo = instrument;
}

void CMidiInstrumentSet::MarkAllForCheck() {
  for (const auto& instrument : m_instruments) instrument->SetDirty(true);
}

void CMidiInstrumentSet::SendSetupAll() {
  for (const auto& instrument : m_instruments) {
    if (instrument->GetUseCount() != 0) instrument->SendSetup();
  }
}

void CMidiInstrumentSet::SendSustainOffAll() {
  for (const auto& instrument : m_instruments) instrument->SendSustainOff();
}

bool CMidiInstrumentSet::TakeDirtyFlags() {
  bool any = false;
  for (const auto& instrument : m_instruments) {
    // The loop goes on past the first dirty instrument, because every flag has to be cleared.
    any = any || instrument->IsDirty();
    instrument->SetDirty(false);
  }
  return any;
}

bool CMidiInstrumentSet::CheckChannels() {
  if (!m_document) return true;
  CMidiChannelAllocator* allocator = GetMidiChannelAllocator();
  if (allocator) {
    for (const auto& instrument : m_instruments) {
      if (allocator->HoldsInstrument(instrument.get())) return false;
    }
  }
  // Without an allocator there are no channels to give: the flags wait.
  if (!allocator) return true;
  // The flags are taken only after the returns above, so a playing model or a missing allocator
  // leaves the changes marked for a later check.
  if (!TakeDirtyFlags()) return true;
  // Instruments that compare equal keep their order. An index used with GetInstrument may name
  // another instrument after this.
  std::stable_sort(m_instruments.begin(), m_instruments.end(),
                   [](const std::unique_ptr<CMidiInstrument>& a, const std::unique_ptr<CMidiInstrument>& b) {
                     return MidiInstrumentGoesBefore(a.get(), b.get());
                   });
  CMidi* root = m_document->GetMidi() ? m_document->GetMidi() : m_root;
  // The flags are already gone here, so releasing a hold does not bring the reassignment back; an
  // instrument has to be marked again.
  if (!root || m_channelHolds > 0) return true;
  return allocator->ReassignChannels(root);
}

void CMidiInstrumentSet::RemoveIdleUndoable(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  // DeleteUndoable can lead to RemoveInstrument, which erases from m_instruments, so the loop
  // below walks a copy of the pointers.
  std::vector<CMidiInstrument*> copy;
  for (const auto& instrument : m_instruments) copy.push_back(instrument.get());
  for (CMidiInstrument* instrument : copy) {
    if (instrument->GetUseCount() == 0 && instrument != m_percussion) instrument->DeleteUndoable(transaction);
  }
}
