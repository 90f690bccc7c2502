#pragma once
// Undoable steps on the chunks of a measure's chunk list: hiding, inserting,
// deleting, moving within and between measures, the user name and the
// vertical code of a simple-position chunk. Each finds its chunk again from
// the ids of its path (measure, then chunk).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CMeasureChunk;
class CMeasureSimplePosChunk;

// The base of the steps on one chunk of a measure.
class CChunkAtomOperation : public CScoreAtomOperation {
 protected:
  explicit CChunkAtomOperation(CMeasureChunk* chunk);
  // The inverse's form: the same path on the same score.
  CChunkAtomOperation(const TScorePathIds& ids, CScore* score);
  // Null when the path no longer leads to a measure chunk.
  CMeasureChunk* FindChunk();
};

class COpHideChunk : public TValueChangeOperation<COpHideChunk, CChunkAtomOperation, CMeasureChunk, bool> {
 public:
  COpHideChunk(CMeasureChunk* chunk, bool hidden);
  CMeasureChunk* FindTarget() { return FindChunk(); }
  static void Store(CMeasureChunk& chunk, bool hidden);
};

// Creates a chunk of the tag with the id at the position; or, made as the
// inverse of a deletion, brings the deleted chunk back from its records.
class COpMeasureChunkIns : public CScoreAtomOperation {
 public:
  COpMeasureChunkIns(CMeasure* measure, uint32_t tag, int32_t position, uint32_t id);
  // A new chunk of the tag at the position; false when the tag makes no
  // chunk or the measure refuses it.
  static bool ApplyDirect(CMeasure* measure, uint32_t tag, int32_t position, uint32_t id);
  // A chunk brought back from its records goes before the chunk with
  // beforeId when that one stands at the same position.
  COpMeasureChunkIns(const TScorePathIds& ids, CScore* score, std::vector<uint8_t> records, uint32_t beforeId = 0);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 protected:
  // The chunk to place: from its records, or a new one of the tag. Only the
  // chunks a measure's own list holds bare are made from a tag (columns,
  // texts, tempo marks, pedal steps and the MIDI event chunks); a symbol
  // with a family of its own (a clef, a key, a guitar chord...) comes through
  // that family's step, so another tag makes nothing.
  virtual std::unique_ptr<CMeasureChunk> CreateChunk() const;
  // A new chunk of the tag at the position, whatever the tag.
  std::unique_ptr<CMeasureChunk> NewChunkOfTag() const;
  uint32_t m_tag = 0;
  int32_t m_position = 0;
  std::vector<uint8_t> m_records;
  uint32_t m_beforeId = 0;
};

// Removes the chunk from its measure and deletes it; its records are kept
// for the way back.
class COpMeasureChunkDel : public CChunkAtomOperation {
 public:
  explicit COpMeasureChunkDel(CMeasureChunk* chunk);
  // The chunk leaves its measure and is deleted; false for one in no measure.
  static bool ApplyDirect(CMeasureChunk* chunk);
  COpMeasureChunkDel(const TScorePathIds& ids, CScore* score);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 protected:
  std::vector<uint8_t> m_records;
  // The chunk that followed at the same position, so that undo puts this
  // one back in its place among chunks of equal position.
  uint32_t m_beforeId = 0;
};

// A chunk's place in its measure: its position, and the chunk of the same
// position that it stood before (0: none, or wherever sorting puts it).
struct TChunkPlace {
  int32_t position = 0;
  uint32_t followerId = 0;
  // Without a follower at its position, the chunk was the last there.
  bool lastAtPosition = false;
  bool operator==(const TChunkPlace&) const = default;
};

// Consecutive moves of one chunk merge, wherever the next one starts. Taken
// back, the chunk returns before the chunk that followed it at its old
// position, or behind the others there when none did, so that chunks of
// equal position keep their order.
class COpMeasureChunkMove
    : public TValueChangeOperation<COpMeasureChunkMove, CChunkAtomOperation, CMeasureChunk, TChunkPlace> {
 public:
  COpMeasureChunkMove(CMeasureChunk* chunk, int32_t position);
  static void ApplyDirect(CMeasureChunk* chunk, int32_t position);
  CMeasureChunk* FindTarget() { return FindChunk(); }
  static void Store(CMeasureChunk& chunk, const TChunkPlace& place);
  bool Continues(const COpMeasureChunkMove&) const { return true; }
};

// The chunk leaves its measure for another one. Taken back, it comes back
// before the chunk that followed it, so that chunks at one position keep
// their order.
class COpMeasureChunkChangeMeasure : public CChunkAtomOperation {
 public:
  COpMeasureChunkChangeMeasure(CMeasureChunk* chunk, CMeasure* measure);
  static void ApplyDirect(CMeasureChunk* chunk, CMeasure* measure);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  std::vector<const TScorePathIds*> GetOtherPaths() const override { return {&m_target}; }

 private:
  COpMeasureChunkChangeMeasure(const TScorePathIds& ids, const TScorePathIds& target, CScore* score, uint32_t beforeId);
  TScorePathIds m_target{};
  // The chunk of the target this one goes before (0: after its equals).
  uint32_t m_beforeId = 0;
  // The chunk that followed this one where it was, seen when applied.
  uint32_t m_followerId = 0;
};

class COpMeasureChunkSetUncommonName
    : public TValueChangeOperation<COpMeasureChunkSetUncommonName, CChunkAtomOperation, CMeasureChunk, std::string> {
 public:
  COpMeasureChunkSetUncommonName(CMeasureChunk* chunk, std::string name);
  static void ApplyDirect(CMeasureChunk* chunk, const std::string& name);
  CMeasureChunk* FindTarget() { return FindChunk(); }
  static void Store(CMeasureChunk& chunk, const std::string& name);
};

// Consecutive codes of one chunk merge, wherever the next one starts.
class COpMeasureChunkSimplePosPitch
    : public TValueChangeOperation<COpMeasureChunkSimplePosPitch, CChunkAtomOperation, CMeasureSimplePosChunk, int32_t> {
 public:
  COpMeasureChunkSimplePosPitch(CMeasureChunk* chunk, int32_t code);
  CMeasureSimplePosChunk* FindTarget();
  static void Store(CMeasureSimplePosChunk& chunk, int32_t code);
  bool Continues(const COpMeasureChunkSimplePosPitch&) const { return true; }
};
