#include "score/model/Staff.h"

#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrument.h"
#include "score/model/Tags.h"

namespace {

bool IsVoice(int voice) { return voice >= 0 && voice < 4; }

}  // namespace

CStaff::CStaff(uint32_t id) : CScoreObject(tags::kStaff, id) {}

CStaff::~CStaff() {
  for (int voice = 0; voice < 4; ++voice) SetSlotInstrument(nullptr, voice);
}

CPart* CStaff::GetPart() const { return nullptr; }

CMeasure* CStaff::FindMeasureById(uint32_t id) const {
  (void)id;
  return nullptr;
}

CMidiInstrument* CStaff::GetSlotInstrument(int voice) const {
  return IsVoice(voice) ? m_voiceInstruments[static_cast<size_t>(voice)] : nullptr;
}

void CStaff::SetSlotInstrument(CMidiInstrument* instrument, int voice) {
  if (!IsVoice(voice)) return;
  CMidiInstrument*& slot = m_voiceInstruments[static_cast<size_t>(voice)];
  if (slot == instrument) return;
  CMidiInstrument* former = slot;
  slot = instrument;
  int formerVoice = -1;
  if (former && former->GetScoreLink(&formerVoice) == this && formerVoice == voice) former->LinkToStaff(nullptr, -1);
  if (instrument) instrument->LinkToStaff(this, voice);
}

void CStaff::SetVoiceInstrument(CEditTransaction* transaction, int voice, int program) {
  // The undoable form comes with the staff's own operations.
  (void)transaction;
  CMidiInstrument* instrument = GetSlotInstrument(voice);
  if (!instrument) return;
  const TInstrumentTemplate* current = GetCurrentTemplate();
  const bool followsTemplate = current && program == current->program;
  instrument->SetProgram(static_cast<uint8_t>(followsTemplate ? CMidiInstrument::kFromTemplateProgram : program));
}

void CStaff::SetInstrumentIndex(int index) {
  if (m_instrumentTable && m_instrumentTable->IsValidIndex(index)) m_instrumentIndex = index;
}

const TInstrumentTemplate* CStaff::GetCurrentTemplate() const {
  if (!m_instrumentTable || !m_instrumentTable->IsValidIndex(m_instrumentIndex)) return nullptr;
  return &m_instrumentTable->GetRecord(m_instrumentIndex);
}

int CStaff::GetPartOrderKey() const { return 0; }
