#include "notation/ArpeggioChunk.h"

#include "midi/MidiNote.h"
#include "midi/MidiSpanGroups.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

CArpeggioChunk::~CArpeggioChunk() {
  CMidiArpeggio* group = GetMidiArpeggio();
  UnlinkTwin();
  delete group;
}

CMidiArpeggio* CArpeggioChunk::GetMidiArpeggio() const { return dynamic_cast<CMidiArpeggio*>(GetMidiObject()); }

void CArpeggioChunk::UpdateMidi() {
  CMidiArpeggio* group = GetMidiArpeggio();
  if (!group) return;
  group->RemoveAllNotes();
  if (m_column) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      CDurationChunk* voice = m_column->GetVoiceChunk(slot);
      if (!voice || (voice->GetTag() != tags::kStem && voice->GetTag() != tags::kTabStem)) continue;
      for (CNoteChunk* head : static_cast<CStemChunk*>(voice)->GetHeads()) {
        if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiObject())) group->AddNote(note);
      }
    }
  }
  group->MarkMeasuresChanged();
}

void CArpeggioChunk::SetRange(int32_t upper, int32_t lower) {
  m_upper = upper;
  m_lower = lower;
}

void CArpeggioChunk::PrepareReferences() {
  CChunk::PrepareReferences();
  StoredList(kColumnList).assign(1, 0);
  StoredList(kLinkList).assign(2, 0);
}

void CArpeggioChunk::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  PrepareReferences();
  StoredList(kColumnList)[0] = reader.ReadU32();
  StoredList(kLinkList)[0] = reader.ReadU32();
  StoredList(kLinkList)[1] = reader.ReadU32();
  m_direction = reader.ReadU8();
  m_upper = reader.ReadI32();
  m_lower = reader.ReadI32();
  m_spread = reader.ReadU8();
  m_unread.Read(reader);
}

void CArpeggioChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  writer.WriteU32(m_column ? m_column->GetId() : 0);
  writer.WriteU32(GetStoredLinkId(false));
  writer.WriteU32(GetStoredLinkId(true));
  writer.WriteU8(static_cast<uint8_t>(m_direction));
  writer.WriteI32(m_upper);
  writer.WriteI32(m_lower);
  writer.WriteU8(static_cast<uint8_t>(m_spread));
  m_unread.Write(writer);
}
