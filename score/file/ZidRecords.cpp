#include "score/file/ZidRecords.h"

#include "score/chunks/StoredMeasureChunk.h"
#include "score/file/ZidLoadContext.h"
#include "notation/ArpeggioChunk.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/GuitarChordChunk.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/LongPedalChunkData.h"
#include "notation/MetaEvChunk.h"
#include "notation/MidiEventChunks.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TextChunk.h"
#include "notation/SimpleMeasureChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/Tags.h"

namespace {

// Header: tag, length, id.
constexpr int kRecordHeaderSize = 10;

}  // namespace

CScoreObject* CreateObjectForTag(uint32_t tag, uint32_t id) {
  switch (tag) {
    case tags::kPart: return new CPart(id);
    case tags::kStaff: return new CStaff(id);
    case tags::kSystem: return new CSystem(id);
    case tags::kMeasure: return new CMeasure(id);
    case tags::kBarline: return new CBarlineChunk(id);
    case tags::kJump: return new CJumpChunk(id, 0);
    case tags::kTimeSignature: return new CTimeSignatureChunk(id);
    case tags::kVertical: return new CVerticalEventChunk(id);
    case tags::kRest: return new CRestChunk(id, 4, 0);
    case tags::kStem: return new CStemChunk(id, 4, 0);
    case tags::kTabStem: return new CTabulatureStemChunk(id, 4, 0);
    case tags::kNote: return new CNoteChunk(id, 0, 0);
    case tags::kTabNote: return new CTabulatureNoteChunk(id);
    case tags::kClef: return new CClefChunk(id);
    case tags::kKeySignature: return new CKeySignatureChunk(id);
    case tags::kArpeggio: return new CArpeggioChunk(id, 0);
    case tags::kMeta: return new CMetaEvChunk(id);
    case tags::kText: return new CTextChunk(id);
    case tags::kTempoMark: return new CTempoMarkChunk(id);
    default: break;
  }
  if (CSimpleMeasureChunk::IsSimpleTag(tag)) return CreateSimpleMeasureChunk(tag, id, 0);
  if (tag == CGuitarChordChunk::kTag) return new CGuitarChordChunk(id);
  if (tag == MakeTag("sysx")) return new CSysExEvChunk(id, CSysExEvChunk::kSysEx);
  if (CMidiChunk* chunk = CreateMidiValueChunk(tag, id)) return chunk;
  if (CLongChunkEnd::IsMarkerTag(tag)) return new CLongChunkEnd(id, tag);
  if (tag == CLongPedalStepChunk::kTag) return new CLongPedalStepChunk(id);
  if (CStoredMeasureChunk::IsStoredTag(tag)) return new CStoredMeasureChunk(id, tag);
  // The factory builds the octave line of kind 0 until its payload is read.
  return CreateSpanForTag(tag, id, 0);
}

bool ReadZidRecords(CScoreObjectList& list, CZidReader& reader) {
  TZidLoadContext context;
  return ReadZidRecords(list, reader, context);
}

bool ReadZidRecords(CScoreObjectList& list, CZidReader& reader, TZidLoadContext& context) {
  while (reader.GetPosition() < reader.GetLength()) {
    const int32_t start = reader.GetPosition();
    if (reader.Remaining() < kRecordHeaderSize) return false;
    uint32_t tag = reader.ReadU32();
    uint16_t length = reader.ReadU16();
    if (length < kRecordHeaderSize) return false;
    if (length > reader.GetLength() - start) return false;
    uint32_t id = reader.ReadU32();
    const int32_t end = start + length;
    if (CScoreObject* object = CreateObjectForTag(tag, id)) {
      reader.SetRecordEnd(end);
      reader.ClearOverrun();
      object->ReadPayload(reader, context);
      reader.SetRecordEnd(-1);
      // A payload that wanted more than its record holds is damaged: that
      // record is passed over, the records after it are read.
      if (reader.HasOverrun()) {
        delete object;
      } else {
        list.push_back(object);
      }
      reader.ClearOverrun();
    }
    // The record length alone decides where the next record begins.
    reader.SetPosition(end);
  }
  return true;
}
