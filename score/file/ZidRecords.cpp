/*
 * Turns the run of tagged records at the reader's position into score objects, appended to the
 * caller's list in stream order. The loop reads a record's header, has the tag factory make an
 * object, narrows the reader to that record and lets the object read its own payload. One load
 * context goes to each payload in turn, so that later records can use what earlier ones left in
 * it. The loop moves on by the length in the header, so an unknown tag or a payload that overruns
 * costs one record and not the rest of the run.
 */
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

// Exact tags are tried first, then the families whose classes recognise their own tags. A tag
// nothing claims falls through to CreateSpanForTag, and a null from there tells ReadZidRecords to
// step over the record.
std::unique_ptr<CScoreObject> CreateObjectForTag(uint32_t tag, uint32_t id) {
  switch (tag) {
    case tags::kPart: return std::make_unique<CPart>(id);
    case tags::kStaff: return std::make_unique<CStaff>(id);
    case tags::kSystem: return std::make_unique<CSystem>(id);
    case tags::kMeasure: return std::make_unique<CMeasure>(id);
    case tags::kBarline: return std::make_unique<CBarlineChunk>(id);
    case tags::kJump: return std::make_unique<CJumpChunk>(id, 0);
    case tags::kTimeSignature: return std::make_unique<CTimeSignatureChunk>(id);
    case tags::kVertical: return std::make_unique<CVerticalEventChunk>(id);
    case tags::kRest: return std::make_unique<CRestChunk>(id, 4, 0);
    case tags::kStem: return std::make_unique<CStemChunk>(id, 4, 0);
    case tags::kTabStem: return std::make_unique<CTabulatureStemChunk>(id, 4, 0);
    case tags::kNote: return std::make_unique<CNoteChunk>(id, 0, 0);
    case tags::kTabNote: return std::make_unique<CTabulatureNoteChunk>(id);
    case tags::kClef: return std::make_unique<CClefChunk>(id);
    case tags::kKeySignature: return std::make_unique<CKeySignatureChunk>(id);
    case tags::kArpeggio: return std::make_unique<CArpeggioChunk>(id, 0);
    case tags::kMeta: return std::make_unique<CMetaEvChunk>(id);
    case tags::kText: return std::make_unique<CTextChunk>(id);
    case tags::kTempoMark: return std::make_unique<CTempoMarkChunk>(id);
    default: break;
  }
  if (CSimpleMeasureChunk::IsSimpleTag(tag)) return CreateSimpleMeasureChunk(tag, id, 0);
  if (tag == CGuitarChordChunk::kTag) return std::make_unique<CGuitarChordChunk>(id);
  if (tag == MakeTag("sysx")) return std::make_unique<CSysExEvChunk>(id, CSysExEvChunk::kSysEx);
  // Null here means only that the tag is not one of this family, so the search goes on.
  if (std::unique_ptr<CMidiChunk> chunk = CreateMidiValueChunk(tag, id)) return chunk;
  if (CLongChunkEnd::IsMarkerTag(tag)) return std::make_unique<CLongChunkEnd>(id, tag);
  if (tag == CLongPedalStepChunk::kTag) return std::make_unique<CLongPedalStepChunk>(id);
  if (CStoredMeasureChunk::IsStoredTag(tag)) return std::make_unique<CStoredMeasureChunk>(id, tag);
  // The factory builds the octave line of kind 0 until its payload is read.
  return CreateSpanForTag(tag, id, 0);
}

// The context ends with this call. A caller whose later records need what these leave behind must
// pass its own.
bool ReadZidRecords(CScoreObjectList& list, CZidReader& reader) {
  TZidLoadContext context;
  return ReadZidRecords(list, reader, context);
}

// Expects no record end to be set on entry, since Remaining() must measure to the end of the
// buffer here. An empty run returns true and adds nothing.
bool ReadZidRecords(CScoreObjectList& list, CZidReader& reader, TZidLoadContext& context) {
  while (reader.GetPosition() < reader.GetLength()) {
    const int32_t start = reader.GetPosition();
    // A record header that cannot be is where the damage is.
    if (reader.Remaining() < kRecordHeaderSize) {
      reader.MarkDamaged(start);
      return false;
    }
    uint32_t tag = reader.ReadU32();
    uint16_t length = reader.ReadU16();
    // A length of 0 would put the next record at this same start, and the loop would never end.
    // With start at 100 in a buffer of 130 bytes, a length of 30 passes and 31 counts as damage.
    if (length < kRecordHeaderSize || length > reader.GetLength() - start) {
      reader.MarkDamaged(start);
      return false;
    }
    uint32_t id = reader.ReadU32();
    const int32_t end = start + length;
    if (std::unique_ptr<CScoreObject> object = CreateObjectForTag(tag, id)) {
      reader.SetRecordEnd(end);
      // The check after the payload must see only this payload's overrun, not one left from
      // before.
      reader.ClearOverrun();
      object->ReadPayload(reader, context);
      // The limit has to go before the next round, whose header lies beyond it.
      reader.SetRecordEnd(-1);
      // A payload that wanted more than its record holds is damaged: that
      // record is passed over, the records after it are read.
      if (!reader.HasOverrun()) list.push_back(object.release());
      // MarkDamaged keeps an earlier mark, so a flag left by a skipped record would hide where
      // later damage really is.
      reader.ClearOverrun();
    }
    // The record length alone decides where the next record begins.
    reader.SetPosition(end);
  }
  return true;
}
