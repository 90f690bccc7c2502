#include "score/model/LoadedObjects.h"

#include <unordered_set>
#include <vector>

#include "notation/ArpeggioChunk.h"
#include "notation/BarlineChunk.h"
#include "notation/DurationChunk.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkData.h"
#include "notation/NoteBaseChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

bool IsHeldByContainer(const CScoreObject& object) {
  // A span while its staff lists it.
  if (const auto* span = dynamic_cast<const CLongChunkData*>(&object)) return span->GetStaff() != nullptr;
  // A measure chunk is linked to its measure exactly while the measure lists
  // it; a rest, chord or arpeggio while a time column holds it.
  if (const auto* chunk = dynamic_cast<const CMeasureChunk*>(&object)) return chunk->GetMeasure() != nullptr;
  if (const auto* voice = DynCast<CDurationChunk>(&object)) return voice->GetColumn() != nullptr;
  if (const auto* arpeggio = DynCast<CArpeggioChunk>(&object)) return arpeggio->GetColumn() != nullptr;
  if (const auto* key = DynCast<CKeySignatureChunk>(&object)) return !key->GetMeasures().empty();
  // A head names its chord in its own record: only the chord's list of heads
  // makes it held. A tablature chord lists its notes apart from the heads.
  if (const auto* note = DynCast<CTabulatureNoteChunk>(&object)) {
    const CTabulatureStemChunk* chord = note->GetChord();
    return chord && chord->IndexOfNote(note) >= 0;
  }
  if (const auto* head = DynCast<CNoteBaseChunk>(&object)) {
    const CStemChunk* chord = head->GetStem();
    return chord && chord->IndexOfHead(head) >= 0;
  }
  switch (object.GetTag()) {
    case tags::kPart: return false;
    case tags::kStaff: {
      const auto& staff = static_cast<const CStaff&>(object);
      return staff.GetManager() && staff.GetManager()->IndexOfStaff(&staff) != CSystemManager::kAbsent;
    }
    case tags::kSystem: {
      const auto& system = static_cast<const CSystem&>(object);
      return system.GetManager() && system.GetManager()->IndexOfSystem(&system) != CSystemManager::kAbsent;
    }
    case tags::kMeasure: return static_cast<const CMeasure&>(object).GetSystem() != nullptr;
    case tags::kBarline: {
      const auto& barline = static_cast<const CBarlineChunk&>(object);
      return barline.GetLeftSystem() || barline.GetRightSystem();
    }
    case tags::kJump: return static_cast<const CJumpChunk&>(object).GetBarline() != nullptr;
    case tags::kTimeSignature: return !static_cast<const CTimeSignatureChunk&>(object).GetColumns().empty();
    default: return true;
  }
}

void DiscardUnkeptObjects(CScoreObjectList& list, const CScoreObjectList& kept) {
  const std::unordered_set<const CScoreObject*> keep(kept.begin(), kept.end());
  // Every answer is taken before anything is deleted: a deletion takes along
  // what its object held.
  std::vector<CScoreObject*> roots;
  for (CScoreObject* object : list) {
    if (!keep.count(object) && !IsHeldByContainer(*object)) roots.push_back(object);
  }
  std::erase_if(list, [&](const CScoreObject* object) { return !keep.count(object); });
  for (CScoreObject* root : roots) delete root;
}

CScoreObjectList CollectHeldObjects(const std::vector<CPart*>& parts) {
  // A part's own collection leaves out its measures, which the grid's owned
  // objects add.
  CScoreObjectList all;
  for (CPart* part : parts) {
    part->GetGrid()->CollectOwned(all);
    part->Collect(all);
  }
  CScoreObjectList held;
  std::unordered_set<const CScoreObject*> seen;
  for (CScoreObject* object : all) {
    if (seen.insert(object).second) held.push_back(object);
  }
  SortByTagOrder(held);
  return held;
}

CScoreObjectList ColumnArpeggios(const CScoreObjectList& objects) {
  CScoreObjectList arpeggios;
  for (CScoreObject* object : objects) {
    const auto* column = DynCast<CVerticalEventChunk>(object);
    if (column && column->GetArpeggio()) arpeggios.push_back(column->GetArpeggio());
  }
  return arpeggios;
}

void NumberHeldObjects(const std::vector<CPart*>& parts, uint32_t* counter) {
  if (!counter) return;
  const CScoreObjectList held = CollectHeldObjects(parts);
  // Span segments and visitors are not stored: they are numbered after every
  // object that is, so that they take none of the file's numbers.
  CScoreObjectList numbered;
  CScoreObjectList segments;
  for (CScoreObject* object : held) {
    const auto* chunk = dynamic_cast<const CMeasureChunk*>(object);
    (chunk && (chunk->IsSpanSegment() || chunk->IsVisitor()) ? segments : numbered).push_back(object);
  }
  const CScoreObjectList arpeggios = ColumnArpeggios(held);
  numbered.insert(numbered.end(), arpeggios.begin(), arpeggios.end());
  numbered.insert(numbered.end(), segments.begin(), segments.end());
  CIdAssigner(counter).AssignNewIds(numbered);
}
