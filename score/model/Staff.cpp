#include "score/model/Staff.h"

#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrument.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

bool IsVoice(int voice) { return voice >= 0 && voice < 4; }

}  // namespace

CStaff::CStaff(uint32_t id) : CScoreObject(tags::kStaff, id) {}

CStaff::~CStaff() {
  for (int voice = 0; voice < 4; ++voice) SetSlotInstrument(nullptr, voice);
}

CPart* CStaff::GetPart() const { return m_manager ? m_manager->GetPart() : nullptr; }

CMeasure* CStaff::FindMeasureById(uint32_t id) const {
  if (!m_manager) return nullptr;
  for (int i = 0; i < m_manager->GetSystemCount(); ++i) {
    CSystem* system = m_manager->GetSystem(i);
    CMeasure* measure = system ? system->GetMeasure(m_index) : nullptr;
    if (measure && measure->GetId() == id) return measure;
  }
  return nullptr;
}

void CStaff::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  writer.BeginRecord(GetTag(), GetId());
  writer.EndRecord();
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

const CInstrumentTemplates* CStaff::GetInstrumentTable() const {
  const CPart* part = GetPart();
  const CScore* score = part ? part->GetScore() : nullptr;
  return score ? &score->GetInstrumentTable() : nullptr;
}

void CStaff::SetInstrumentIndex(int index) {
  const CInstrumentTemplates* table = GetInstrumentTable();
  if (table && table->IsValidIndex(index)) m_instrumentIndex = index;
}

const TInstrumentTemplate* CStaff::GetCurrentTemplate() const {
  const CInstrumentTemplates* table = GetInstrumentTable();
  if (!table || !table->IsValidIndex(m_instrumentIndex)) return nullptr;
  return &table->GetRecord(m_instrumentIndex);
}
