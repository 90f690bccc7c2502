// The instruments the four voices of a staff play through.

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/Change.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/StaffOperations.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"

CVarentolio4Doc* CStaff::GetDocument() const {
  const CScore* score = GetScore();
  return score ? score->GetDocument() : nullptr;
}

CMidiInstrument* CStaff::CreateVoiceInstrument(CVarentolio4Doc* hint) {
  if (hint) return hint->GetInstrumentSet().CreateInstrument();
  if (CVarentolio4Doc* document = GetDocument()) return document->GetInstrumentSet().CreateInstrument();
  return new CMidiInstrument();
}

CMidiInstrument* CStaff::MakeVoiceInstrument(int voice, CVarentolio4Doc* hint) {
  return BindFreshVoiceInstrument(voice, CreateVoiceInstrument(hint));
}

CMidiInstrument* CStaff::BindFreshVoiceInstrument(int voice, CMidiInstrument* instrument) {
  // The program the staff record holds for the voice carries over.
  instrument->SetProgram(m_voices[static_cast<size_t>(voice)].program);
  SetSlotInstrument(instrument, voice);
  if (!instrument->GetSet()) m_ownedInstruments |= static_cast<uint8_t>(1u << voice);
  return instrument;
}

void CStaff::GiveVoicesFreshInstruments() {
  // Made outside the document's set: one made there would stay in the set
  // when the staff's insertion is undone. The set takes each on first use.
  for (int voice = 0; voice < kVoices; ++voice) {
    // The slot holds the bound instrument; the answer is the same one.
    if (!GetSlotInstrument(voice)) (void)BindFreshVoiceInstrument(voice, new CMidiInstrument());
  }
}

CMidiInstrument* CStaff::GetVoiceInstrument(int voice, CVarentolio4Doc* hint) {
  if (voice < 0 || voice >= kVoices) return nullptr;
  if (IsPercussionStaff()) {
    CVarentolio4Doc* document = GetDocument();
    return document ? document->GetInstrumentSet().GetPercussionInstrument() : nullptr;
  }
  CMidiInstrument* instrument = GetSlotInstrument(voice);
  if (!instrument) return MakeVoiceInstrument(voice, hint);
  if (!instrument->GetSet()) {
    // Only an instrument of the document's set is given a channel.
    if (CVarentolio4Doc* document = hint ? hint : GetDocument()) document->GetInstrumentSet().AddInstrument(instrument);
  }
  return instrument;
}

TStaffVoiceRecord CStaff::GetVoiceRecord(int voice) const {
  TStaffVoiceRecord record = m_voices.at(static_cast<size_t>(voice));
  // The shared percussion instrument keeps its levels in the score's record.
  const CMidiInstrument* instrument = GetSlotInstrument(voice);
  if (!instrument) return record;
  record.port = static_cast<uint32_t>(instrument->GetPort());
  record.channel = instrument->GetChannel();
  record.builtInPlayer = instrument->IsNativePlayer() ? 1 : 0;
  record.program = instrument->GetOwnProgram();
  record.soundIndex = static_cast<uint32_t>(instrument->GetStoredTransposition());
  record.present = static_cast<uint8_t>((instrument->IsVolumeSet() ? 1 : 0) | (instrument->IsPanSet() ? 2 : 0));
  record.volume = static_cast<uint8_t>(instrument->GetVolume());
  record.pan = static_cast<uint8_t>(instrument->GetPan());
  record.silenced = instrument->IsSilenced() ? 1 : 0;
  record.solo = instrument->IsSolo() ? 1 : 0;
  return record;
}

namespace {

void ApplyVoiceRecord(CMidiInstrument& instrument, const TStaffVoiceRecord& record) {
  instrument.SetPort(static_cast<int>(record.port));
  instrument.SetChannel(record.channel);
  instrument.SetNativePlayerFlag(record.builtInPlayer != 0 ? 1 : 0);
  if (record.soundIndex != TStaffVoiceRecord::kSoundFromTemplate) {
    instrument.SetTransposition(static_cast<int32_t>(record.soundIndex));
  }
  if (record.program != TStaffVoiceRecord::kProgramFromTemplate) instrument.SetProgram(record.program);
  if (record.present & 1) instrument.SetVolume(record.volume);
  if (record.present & 2) instrument.SetPan(record.pan);
  // Muting and solo reach every instrument of the set on the same channel,
  // so only a voice that was silenced or soloed passes them on. Its own state
  // is the record's: an instrument muted on the channel it held before does
  // not carry that mute to the channel the record gives it.
  instrument.SetOwnMute(record.silenced != 0);
  if (record.silenced) instrument.SetMute(true);
  if (record.solo) instrument.SetSolo(true);
}

}  // namespace

void CStaff::SetVoiceRecord(int voice, const TStaffVoiceRecord& record) {
  m_voices.at(static_cast<size_t>(voice)) = record;
  if (CMidiInstrument* instrument = GetSlotInstrument(voice)) ApplyVoiceRecord(*instrument, record);
}

void CStaff::ApplyVoiceRecords() {
  if (IsPercussionStaff()) return;
  for (int voice = 0; voice < kVoices; ++voice) {
    if (CMidiInstrument* instrument = GetVoiceInstrument(voice)) {
      ApplyVoiceRecord(*instrument, m_voices[static_cast<size_t>(voice)]);
    }
  }
}

int CStaff::GetVoiceProgram(int voice) {
  const CMidiInstrument* instrument = GetVoiceInstrument(voice);
  if (instrument && instrument->HasOwnProgram()) return instrument->GetOwnProgram();
  const TInstrumentTemplate* current = GetCurrentTemplate();
  return current ? current->program : 0;
}

bool CStaff::VoiceFollowsTemplate(int voice) {
  const CMidiInstrument* instrument = GetVoiceInstrument(voice);
  return instrument && !instrument->HasOwnProgram();
}

void CStaff::SetVoiceProgram(int voice, int program) {
  if (voice < 0 || voice >= kVoices) return;
  const auto byte = static_cast<uint8_t>(program);
  m_voices[static_cast<size_t>(voice)].program = byte;
  if (CMidiInstrument* instrument = GetVoiceInstrument(voice)) instrument->SetProgram(byte);
}

void CStaff::SetVoiceInstrument(CEditTransaction& transaction, int voice, int program) {
  if (voice < 0 || voice >= kVoices) return;
  const TInstrumentTemplate* current = GetCurrentTemplate();
  const bool followsTemplate = current && program == current->program;
  const auto byte = static_cast<uint8_t>(followsTemplate ? CMidiInstrument::kFromTemplateProgram : program);
  // The step names this staff of the score, so it applies.
  Change<COpStaffVoiceInstr>(transaction, this, voice, byte);
}

void CStaff::RegisterVoiceInstruments() {
  CVarentolio4Doc* document = GetDocument();
  if (!document) return;
  // One that another set owns stays there.
  for (CMidiInstrument* instrument : m_voiceInstruments) {
    if (instrument && !instrument->GetSet()) document->GetInstrumentSet().AddInstrument(instrument);
  }
}
