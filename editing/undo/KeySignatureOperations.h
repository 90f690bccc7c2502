#pragma once
// Undoable steps on key signatures. A key signature is addressed through the
// first measure of its run and its own id; after each step the staff relinks
// its runs.

#include <array>
#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CKeySignatureChunk;

class CKeySignatureAtomOperation : public CScoreAtomOperation {
 public:
  CKeySignatureChunk* FindTarget() { return FindKey(); }

 protected:
  explicit CKeySignatureAtomOperation(CKeySignatureChunk* key);
  CKeySignatureAtomOperation(CMeasure* measure, uint32_t id);
  CKeySignatureAtomOperation(const TScorePathIds& ids, CScore* score);
  // Null unless the measure of the path still starts the key with the id.
  CKeySignatureChunk* FindKey();
};

// A key signature without accidentals with the id, starting at the measure.
class COpKeySignatureIns : public CKeySignatureAtomOperation {
 public:
  COpKeySignatureIns(CMeasure* measure, uint32_t id);
  static bool ApplyDirect(CMeasure* measure, uint32_t id);
  COpKeySignatureIns(const TScorePathIds& ids, CScore* score);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// Its run falls back to the key signature before it.
class COpKeySignatureDel : public CKeySignatureAtomOperation {
 public:
  explicit COpKeySignatureDel(CKeySignatureChunk* key);
  static bool ApplyDirect(CKeySignatureChunk* key);
  COpKeySignatureDel(const TScorePathIds& ids, CScore* score);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// Count, kind and courtesy flag.
using TKeySignatureValues = std::array<int32_t, 3>;

class COpKeySignatureChg : public TValueChangeOperation<COpKeySignatureChg, CKeySignatureAtomOperation,
                                                        CKeySignatureChunk, TKeySignatureValues> {
 public:
  COpKeySignatureChg(CKeySignatureChunk* key, int32_t count, int32_t kind, int32_t courtesy);
  static void ApplyDirect(CKeySignatureChunk* key, int32_t count, int32_t kind, int32_t courtesy);
  void Store(CKeySignatureChunk& key, const TKeySignatureValues& values);
};

class COpHideKeySignature
    : public TValueChangeOperation<COpHideKeySignature, CKeySignatureAtomOperation, CKeySignatureChunk, bool> {
 public:
  COpHideKeySignature(CKeySignatureChunk* key, bool hidden);
  static void Store(CKeySignatureChunk& key, bool hidden);
};
