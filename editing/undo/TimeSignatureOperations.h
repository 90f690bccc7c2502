#pragma once
// Undoable steps on time signatures. A signature is addressed through the
// first bar column of its run.

#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"

class CSystem;
class CTimeSignatureChunk;

// A signature with the id at the column, taking over the rest of its run.
class COpTimeSignatureIns : public CScoreAtomOperation {
 public:
  COpTimeSignatureIns(CSystem* system, uint32_t id);
  COpTimeSignatureIns(uint32_t partId, uint32_t systemId, uint32_t id, bool fromIds);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// The run falls back to the signature before it.
class COpTimeSignatureDel : public CScoreAtomOperation {
 public:
  explicit COpTimeSignatureDel(CTimeSignatureChunk* signature);
  COpTimeSignatureDel(uint32_t partId, uint32_t systemId, uint32_t id);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

class COpTimeSignatureChg : public CScoreAtomOperation {
 public:
  COpTimeSignatureChg(CTimeSignatureChunk* signature, int32_t numerator, int32_t denominator, int32_t courtesy);
  COpTimeSignatureChg(uint32_t partId, uint32_t systemId, const int32_t (&newValues)[3],
                      const int32_t (&oldValues)[3]);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_new[3];
  int32_t m_old[3];
};

class COpHideTimeSignature : public CScoreAtomOperation {
 public:
  COpHideTimeSignature(CTimeSignatureChunk* signature, bool hidden);
  COpHideTimeSignature(uint32_t partId, uint32_t systemId, bool newHidden, bool oldHidden);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  bool m_new;
  bool m_old;
};
