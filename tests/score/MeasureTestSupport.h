#pragma once
// Measures with chunks for tests: columns, rests and chords placed directly,
// and a part whose grid grows to several staves and bar columns.

#include <cstdint>
#include <memory>

#include "notation/ClefChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "support/ReaderOver.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/GridTestSupport.h"

inline CVerticalEventChunk* AddColumn(CMeasure& measure, uint32_t id, int32_t position, bool grace = false) {
  auto ownedColumn = std::make_unique<CVerticalEventChunk>(id);
  ownedColumn->SetPosition(position);
  ownedColumn->SetGraceFlag(grace);
  return measure.AddChunk(std::move(ownedColumn));
}

inline CRestChunk* AddRest(CVerticalEventChunk& column, uint32_t id, int32_t slot, int32_t code = 4) {
  auto ownedRest = std::make_unique<CRestChunk>(id, code, 0);
  ownedRest->SetVoice(slot);
  auto* rest = column.AddVoice(std::move(ownedRest));
  if (!rest) return nullptr;
  return rest;
}

inline CStemChunk* AddChord(CVerticalEventChunk& column, uint32_t id, int32_t slot) {
  auto ownedChord = std::make_unique<CStemChunk>(id, 4, 0);
  ownedChord->SetVoice(slot);
  auto* chord = column.AddVoice(std::move(ownedChord));
  if (!chord) return nullptr;
  return chord;
}

inline CClefChunk* AddClef(CMeasure& measure, uint32_t id, int32_t position, int32_t kind = CClefChunk::kTreble) {
  auto ownedClef = std::make_unique<CClefChunk>(id, kind);
  ownedClef->SetPosition(position);
  auto* clef = measure.AddChunk(std::move(ownedClef));
  return clef;
}

// Reads every record the writer holds, as a file of the given version would
// hold them.
struct ReadBack {
  CScoreObjectList list;
  bool ok = false;
  ReadBack(const CZidWriter& writer, uint16_t version = kZidCurrentVersion) {
    ReaderOver reader(writer.GetBytes(), version);
    ok = ReadZidRecords(list, reader);
  }
  ReadBack(const ReadBack&) = delete;
  ReadBack& operator=(const ReadBack&) = delete;
  ~ReadBack() { DeleteObjects(list); }
  // Resolves the stored ids and takes the objects out of the list: from now
  // on the model owns what it took.
  void Resolve() {
    CScoreIdMap idMap;
    BuildIdMap(list, idMap);
    for (CScoreObject* object : list) object->ResolveReferences(idMap);
    for (CScoreObject* object : list) object->AfterLoad();
  }
  template <typename T>
  T* Get(size_t index) const {
    return index < list.size() ? dynamic_cast<T*>(list[index]) : nullptr;
  }
};

// A document with one part whose grid has the given shape, its undo history
// emptied.
struct MeasureDocument : GridDocument {
  explicit MeasureDocument(int32_t staves = 1, int32_t columns = 1) {
    Shape(staves, columns);
    History().DeleteAll();
  }
  CMeasure* Measure(int32_t staff, int32_t column) const {
    CSystem* system = grid->GetSystem(column);
    return system ? system->GetMeasure(staff) : nullptr;
  }
};
