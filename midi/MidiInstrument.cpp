/*
 * Holds the state of one output voice and resolves its effective values. The getters choose
 * between the instrument's own value and the linked staff's template, with two reserved values
 * meaning that there is no own one. Staff and instrument point at each other, so linking,
 * unlinking and destruction keep both sides in step. Pan, volume, transposition and current
 * program are passed on to the channel allocator when set, while m_dirty records changes after
 * which the channels need checking. Mute and solo go by channel and port, not by the single
 * instrument.
 */
#include "midi/MidiInstrument.h"

#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "score/model/Staff.h"

namespace {

// Application options: how channel boxes are coloured, and the colours of the
// four voice slots.
constexpr int kOptionColourMode = 160;
// The first of consecutive options, indexed by voice slot: slot 2 reads 1556.
constexpr int kOptionFirstVoiceColour = 1554;

}  // namespace

CMidiInstrument::CMidiInstrument() : CMidiObject(kNoMidiObjectId) {}

CMidiInstrument::CMidiInstrument(uint32_t id, CMidiInstrumentSet* set) : CMidiObject(id), m_set(set) {}

CMidiInstrument::~CMidiInstrument() {
  CStaff* staff = m_staff;
  // The link is cleared before the staff is called, so whatever that call leads back to finds the
  // instrument unlinked. The slot is emptied only if it still holds this instrument; one that has
  // since taken its place stays.
  m_staff = nullptr;
  if (staff && staff->GetSlotInstrument(m_voiceSlot) == this) staff->SetSlotInstrument(nullptr, m_voiceSlot);
}

CMidi* CMidiInstrument::GetMidi() const {
  if (!m_set) return nullptr;
  CVarentolio4Doc* document = m_set->GetDocument();
  return document ? document->GetMidi() : m_set->GetRoot();
}

void CMidiInstrument::AddUse() {
  // Only the step from 0 to 1 marks the instrument, and in ReleaseUse only the step from 1 to 0;
  // going from 1 to 2 changes nothing for the channels.
  if (++m_useCount == 1) m_dirty = 1;
}

void CMidiInstrument::ReleaseUse() {
  if (m_useCount <= 0) return;
  if (--m_useCount == 0) m_dirty = 1;
}

// The note count only orders instruments within an assignment: an edit that
// takes a note away and puts it back (every layout change rebuilds the
// events) must not set off a new one, which would move channels outside the
// edit's undo step. The plain use count says when instruments come and go.
void CMidiInstrument::AddNoteUse() { ++m_noteCount; }

void CMidiInstrument::ReleaseNoteUse() {
  if (m_noteCount > 0) --m_noteCount;
}

CStaff* CMidiInstrument::GetScoreLink(int* voiceSlot) const {
  if (voiceSlot) *voiceSlot = m_voiceSlot;
  return m_staff;
}

void CMidiInstrument::LinkToStaff(CStaff* staff, int voiceSlot) {
  if (staff == m_staff && voiceSlot == m_voiceSlot) return;
  // The slot that held this instrument must not keep it.
  CStaff* former = m_staff;
  const int formerSlot = m_voiceSlot;
  // The new link is stored before either staff is called, so a nested call with the same staff and
  // slot ends at the test above.
  m_staff = staff;
  m_voiceSlot = voiceSlot;
  if (former && former->GetSlotInstrument(formerSlot) == this) former->SetSlotInstrument(nullptr, formerSlot);
  if (staff) staff->SetSlotInstrument(this, voiceSlot);
}

void CMidiInstrument::SetNativePlayerFlag(uint8_t flag) {
  // An equal value leaves the mark alone, so setting the same flag again does not call for a new
  // channel check. SetChannel and SetPort do not mark at all.
  if (m_nativePlayer != flag) m_dirty = 1;
  m_nativePlayer = flag;
}

void CMidiInstrument::SetPercussion(uint8_t flag) {
  if (m_ownPercussion != flag) m_dirty = 1;
  m_ownPercussion = flag;
}

void CMidiInstrument::SetProgram(uint8_t program) {
  if (m_ownProgram != program) m_dirty = 1;
  m_ownProgram = program;
}

const TInstrumentTemplate* CMidiInstrument::GetTemplate() const {
  return m_staff ? m_staff->GetCurrentTemplate() : nullptr;
}

int CMidiInstrument::GetProgram() const {
  if (HasOwnProgram()) return m_ownProgram;
  const TInstrumentTemplate* linked = GetTemplate();
  return linked ? linked->program : 0;
}

int CMidiInstrument::GetSentProgram() const {
  // The current program wins over the own program, which wins over the template's; without any of
  // them the result is 0.
  return m_currentProgram != kFromTemplateProgram ? m_currentProgram : GetProgram();
}

bool CMidiInstrument::IsPercussion() const {
  // Unlike program and transposition, the own flag counts only without a staff. A linked
  // instrument goes by the template alone and is not percussion when there is none.
  if (!m_staff) return m_ownPercussion != 0;
  const TInstrumentTemplate* linked = GetTemplate();
  return linked && linked->percussion != 0;
}

int CMidiInstrument::GetTransposition() const {
  if (HasOwnTransposition()) return m_transposition;
  const TInstrumentTemplate* linked = GetTemplate();
  return linked ? linked->transpose : 0;
}

std::string CMidiInstrument::GetName() const { return m_staff ? m_staff->GetName() : m_name; }

void CMidiInstrument::SetName(const std::string& name) {
  m_name = name;
  // The own name is stored even while a staff is linked, although GetName then reads the staff's.
  // The comparison spares the staff a call when its name is already right.
  if (m_staff && m_staff->GetName() != name) m_staff->SetName(name);
}

bool CMidiInstrument::IsSolo() const {
  const CMidiInstrument* solo = m_set ? m_set->GetSolo() : nullptr;
  // Instruments sharing the solo one's channel and port count as solo too, whichever of them was
  // chosen.
  return solo && solo->m_channel == m_channel && solo->m_port == m_port;
}

bool CMidiInstrument::IsSilenced() const {
  const CMidiInstrument* solo = m_set ? m_set->GetSolo() : nullptr;
  if (!solo) return m_mute != 0;
  // While a solo is set the mute flags have no say: a muted instrument on the solo channel is not
  // silenced, and an unmuted one elsewhere is.
  return solo->m_channel != m_channel || solo->m_port != m_port;
}

int CMidiInstrument::GetBoxNumber() const { return m_staff ? m_voiceSlot : m_channel; }

void CMidiInstrument::CopyOutputFrom(const CMidiInstrument& other) {
  // Copies plain fields only: neither the dirty mark nor the channel allocator is touched.
  m_ownProgram = other.m_ownProgram;
  m_channel = other.m_channel;
  m_port = other.m_port;
  m_transposition = other.m_transposition;
  m_nativePlayer = other.m_nativePlayer;
  m_ownPercussion = other.m_ownPercussion;
}

bool CMidiInstrument::SameOutput(const CMidiInstrument* other) const {
  return !other || (other->m_channel == m_channel && other->m_port == m_port);
}

std::unique_ptr<CMidiInstrument> CMidiInstrument::Clone() const {
  auto clone = std::make_unique<CMidiInstrument>(GetId(), nullptr);
  // The effective values are resolved here because the clone has no staff to ask later. Pan,
  // volume, mute state and use counts are not taken over.
  clone->m_ownProgram = static_cast<uint8_t>(GetProgram());
  clone->m_voiceSlot = m_voiceSlot;
  clone->m_port = m_port;
  clone->m_channel = m_channel;
  clone->m_nativePlayer = m_nativePlayer;
  clone->m_ownPercussion = IsPercussion() ? 1 : 0;
  clone->m_name = GetName();
  // Without a staff no value matches a template, so the number is stored as it is. The setter also
  // calls the allocator with the clone, whose port and channel are filled in by then.
  clone->SetTransposition(GetTransposition());
  return clone;
}

bool CMidiInstrument::IsTemplateTransposition(int value) const {
  const TInstrumentTemplate* linked = GetTemplate();
  return linked && value == linked->transpose;
}

void CMidiInstrument::SetPan(int value) {
  m_pan = value;
  m_panSet = 1;
  if (CMidiChannelAllocator* allocator = GetMidiChannelAllocator()) allocator->SetPan(value, this);
}

void CMidiInstrument::SetVolume(int value) {
  m_volume = value;
  m_volumeSet = 1;
  if (CMidiChannelAllocator* allocator = GetMidiChannelAllocator()) allocator->SetVolume(value, this);
}

void CMidiInstrument::SetTransposition(int value) {
  // A value equal to the template's is stored as the placeholder, so the instrument goes on
  // following the template. With a template at 12, setting 12 stores 100 and a later template of 5
  // gives 5. The allocator still receives the real value.
  const int stored = IsTemplateTransposition(value) ? kFromTemplateTransposition : value;
  if (stored != m_transposition) m_dirty = 1;
  m_transposition = stored;
  if (CMidiChannelAllocator* allocator = GetMidiChannelAllocator()) allocator->SetSound(value, this);
}

void CMidiInstrument::SetCurrentProgram(int value) {
  m_currentProgram = static_cast<uint8_t>(value);
  // Passing on GetSentProgram instead of the argument means that 255 is resolved to a real program
  // first.
  if (CMidiChannelAllocator* allocator = GetMidiChannelAllocator()) allocator->SetProgram(GetSentProgram(), this);
}

void CMidiInstrument::LoadFromChannelAllocator() {
  const CMidiChannelAllocator* allocator = GetMidiChannelAllocator();
  const TMidiChannelRecord* record = allocator ? allocator->GetChannelRecord(m_port, m_channel) : nullptr;
  if (!record) return;
  // The fields are written directly, since the setters would report the values back to the
  // allocator they came from and flag pan and volume as set.
  m_currentProgram = static_cast<uint8_t>(record->program);
  m_volume = record->volume;
  m_pan = record->pan;
  m_transposition = IsTemplateTransposition(record->transposition) ? kFromTemplateTransposition : record->transposition;
}

void CMidiInstrument::SetMute(bool mute) {
  m_mute = mute ? 1 : 0;
  if (!m_set) return;
  for (int i = 0; i < m_set->GetCount(); ++i) {
    CMidiInstrument* other = m_set->GetInstrument(i);
    if (other->m_channel == m_channel && other->m_port == m_port) other->m_mute = m_mute;
  }
}

void CMidiInstrument::SetSolo(bool solo) {
  if (!m_set) return;
  if (solo) {
    // The set holds a single solo instrument, so this replaces an earlier one.
    m_set->SetSolo(this);
  } else if (IsSolo()) {
    m_set->SetSolo(nullptr);
  }
}

uint32_t CMidiInstrument::GetDisplayColor() const {
  if (!m_staff) {
    const CMidiChannelAllocator* allocator = GetMidiChannelAllocator();
    return allocator ? allocator->IsChannelOptionSet(m_channel) : 0;
  }
  const IPropertiesOwner* settings = GetAppSettings();
  // Only the low two bits choose the mode; 0, 3 and missing settings all end in colour 0, so case
  // 1 can use settings without a null test.
  switch (settings ? settings->GetSettingDword(kOptionColourMode) & 3 : 0) {
    case 1:
      return settings->GetPropDword(kOptionFirstVoiceColour + m_voiceSlot);
    case 2: {
      const TInstrumentTemplate* linked = GetTemplate();
      return linked ? linked->color : 0;
    }
    default:
      return 0;
  }
}
