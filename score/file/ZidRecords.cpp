#include "score/file/ZidRecords.h"

#include "score/file/StoredRecordObject.h"
#include "notation/ArpeggioChunk.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/MetaEvChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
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

// Tags whose records are read into objects. Each row names the class that the
// record creates; rows whose class is not yet built keep their payload as it is.
bool IsStoredTag(uint32_t tag) {
  static const char kStored[][5] = {
      "part", "staf", "syst", "brln", "meas", "vert", "stem", "tstm", "rest", "note", "tnot",
      "clef", "bea-", "temp", "temk", "dyns", "pedl", "brth", "fing", "guch", "text", "slu-",
      "slu[", "slu]", "tie-", "gli-", "dyn-", "dyn[", "dyn]", "cre-", "cre[", "cre]", "acc-",
      "acc[", "acc]", "al8-", "al8[", "al8]", "tri-", "tri[", "tri]", "tup-", "tup[", "tup]",
      "ped-", "ped^", "oss-", "oss[", "oss]", "tmsg", "kysg", "repe", "arpg", "chpr", "kepr",
      "ctrl", "bend", "meta", "sysx", "expr", "tre-", "pchg",
  };
  for (const auto& t : kStored)
    if (MakeTag(t) == tag) return true;
  return false;
}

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
    case tags::kClef: return new CClefChunk(id);
    case tags::kKeySignature: return new CKeySignatureChunk(id);
    case tags::kArpeggio: return new CArpeggioChunk(id, false);
    case tags::kMeta: return new CMetaEvChunk(id);
    default: break;
  }
  if (tag == MakeTag("dyns")) return new CDynaSymbolChunk(id, 0);
  if (CLongChunkEnd::IsMarkerTag(tag)) return new CLongChunkEnd(id, tag);
  if (!IsStoredTag(tag)) return nullptr;
  return new CStoredRecordObject(tag, id);
}

bool ReadZidRecords(CScoreObjectList& list, CZidReader& reader) {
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
      object->ReadPayload(reader);
      reader.SetRecordEnd(-1);
      list.push_back(object);
      if (reader.HasOverrun()) return false;
    }
    // The record length alone decides where the next record begins.
    reader.SetPosition(end);
  }
  return true;
}
