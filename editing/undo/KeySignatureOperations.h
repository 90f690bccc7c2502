#pragma once
// Undoable steps on key signatures. A key signature is addressed through the
// first measure of its run and its own id; after each step the staff relinks
// its runs.

#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"

class CKeySignatureChunk;

class CKeySignatureAtomOperation : public CScoreAtomOperation {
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
  COpKeySignatureIns(const TScorePathIds& ids, CScore* score);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// Its run falls back to the key signature before it.
class COpKeySignatureDel : public CKeySignatureAtomOperation {
 public:
  explicit COpKeySignatureDel(CKeySignatureChunk* key);
  COpKeySignatureDel(const TScorePathIds& ids, CScore* score);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

class COpKeySignatureChg : public CKeySignatureAtomOperation {
 public:
  COpKeySignatureChg(CKeySignatureChunk* key, int32_t count, int32_t kind, int32_t courtesy);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpKeySignatureChg(const TScorePathIds& ids, CScore* score, const int32_t (&values)[3], const int32_t (&old)[3]);
  int32_t m_new[3];
  int32_t m_old[3];
};

class COpHideKeySignature : public CKeySignatureAtomOperation {
 public:
  COpHideKeySignature(CKeySignatureChunk* key, bool hidden);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpHideKeySignature(const TScorePathIds& ids, CScore* score, bool hidden, bool wasHidden);
  bool m_hidden;
  bool m_wasHidden;
};
