/*
 * Models an octave line that spans columns of the score, and the segments that display it. The
 * line keeps a list of the chords it covers, while the links are made and dropped through the
 * chords' AddOctaveLine and RemoveOctaveLine. CollectChords rebuilds these links from the span and
 * the voice. Pasting, creating and deleting rest on the marked-span helpers, and the payload
 * methods store kind, voice and base pitch.
 */
#include "notation/All8ChunkData.h"

#include <algorithm>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/SpanAnchors.h"
#include "notation/SpanPaste.h"
#include "notation/StemChunk.h"
#include "score/file/ZidReader.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidWriter.h"
#include "score/model/TagCast.h"

namespace {

}  // namespace

CAll8ChunkData::~CAll8ChunkData() {
  // Loops over a copy, so that a chord may unregister itself from m_chords during the call.
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) chord->RemoveOctaveLine(this);
}

// Null and already listed chords are ignored, so a chord appears once at most.
void CAll8ChunkData::RegisterChord(CStemChunk* chord) {
  if (chord && std::find(m_chords.begin(), m_chords.end(), chord) == m_chords.end()) m_chords.push_back(chord);
}

void CAll8ChunkData::UnregisterChord(const CStemChunk* chord) { std::erase(m_chords, chord); }

void CAll8ChunkData::SetVoice(int32_t voice) { m_voice = SoundSpanVoice(voice); }

// Drops all links first, so chords no longer covered do not keep the line. Then m_voice decides:
// kNoVoice links nothing, -1 takes the chords of all voices, and 2 takes only those in slot 2.
void CAll8ChunkData::CollectChords() {
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) chord->RemoveOctaveLine(this);
  if (m_voice != kNoVoice) {
    ForEachSpanColumn(*this, [this](CVerticalEventChunk* column) {
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        if (m_voice != -1 && m_voice != slot) continue;
        if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) chord->AddOctaveLine(this);
      }
    });
  }
  // The notes under the line sound at their new octave.
  MarkMidiTrackDirty();
}

// The cast yields null when the paste gives no octave line.
CAll8ChunkData* CAll8ChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                    CPasteAssociationsMap& map, int32_t shift) const {
  return dynamic_cast<CAll8ChunkData*>(PasteMarkedSpan(*this, staff, transaction, map, shift, m_kind));
}

bool CAll8ChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, m_kind == kOttavaAlta ? cmd::kStepDeleteOttavaAlto : cmd::kStepDeleteOttavaBasso);
  // The line is first brought to a neutral state through the transaction: all voices, hidden,
  // default base pitch. The chords let go of it next, before the line and its markers are deleted.
  PrepareUndo(transaction, [&] {
    ChangeVoice(transaction, -1);
    ChangeVisibility(transaction, false);
    ChangeBasePitch(transaction, kDefaultBasePitch);
  });
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) chord->RemoveOctaveLine(this);
  return DeleteWithMarkers(transaction);
}

// The two end markers are handled here; other objects go to the base class.
void CAll8ChunkData::ResolveReference(CScoreObject* object) {
  if (object->GetTag() == kStartTag || object->GetTag() == kEndTag) {
    ResolveMarker(object);
    return;
  }
  CLongChunkData::ResolveReference(object);
}

std::unique_ptr<CLongChunk> CAll8ChunkData::NewSegment(uint32_t id) { return std::make_unique<CAll8Chunk>(id, this); }

void CAll8ChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  m_kind = reader.ReadU16();
  // The voice is one signed byte: -1 is written as 255, and without the int8_t cast it would come
  // back as 255.
  SetVoice(static_cast<int8_t>(reader.ReadU8()));
  m_basePitch = reader.ReadI32();
}

// Order and widths must match ReadPayload: the base data, then 2 bytes of kind, 1 of voice and 4
// of base pitch.
void CAll8ChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  writer.WriteU16(static_cast<uint16_t>(m_kind));
  writer.WriteU8(static_cast<uint8_t>(m_voice));
  writer.WriteI32(m_basePitch);
}

CAll8ChunkData* CreateOctaveLineSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                     CMeasure* endMeasure, int32_t endPosition, int32_t kind) {
  return dynamic_cast<CAll8ChunkData*>(CreateMarkedSpan(transaction, CAll8ChunkData::kTag, kind, startMeasure,
                                                        startPosition, endMeasure, endPosition));
}

// ---- the segment ----

CAll8Chunk::CAll8Chunk(uint32_t id, CAll8ChunkData* span) : CLongChunk(id, MakeTag("al8~"), span) {}

// The static cast holds because the constructor accepts only a CAll8ChunkData as span.
CAll8ChunkData* CAll8Chunk::GetData() const { return static_cast<CAll8ChunkData*>(GetSpan()); }

// Without a span, or with a kind other than alta, the basso tool is the answer.
uint32_t CAll8Chunk::GetToolId() const {
  const CAll8ChunkData* line = GetData();
  return line && line->GetKind() == CAll8ChunkData::kOttavaAlta ? cmd::kToolOttavaAlto : cmd::kToolOttavaBasso;
}

// Bit 0 of mode accepts at once; otherwise the flags decide, some only with a fitting tool. With
// that bit clear, hitFlags 0x10010 hits when toolId is 0 but not with an ottava tool chosen.
bool CAll8Chunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & 1) return true;
  if ((hitFlags & 0x40) && (toolId == 0 || toolId == cmd::kToolOttavaAlto || toolId == cmd::kToolOttavaBasso)) return true;
  if (hitFlags & (0x100 | 0x400 | 0x100000)) return true;
  return (hitFlags & 0x10) && (hitFlags & 0x10000) && toolId == 0;
}
