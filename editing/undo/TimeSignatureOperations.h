#pragma once
// Undoable steps on time signatures. A signature is addressed through the
// first bar column of its run.

#include <array>
#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CSystem;
class CTimeSignatureChunk;

// A signature with the id at the column, taking over the rest of its run.
class COpTimeSignatureIns : public CScoreAtomOperation {
 public:
  COpTimeSignatureIns(CSystem* system, uint32_t id);
  static void ApplyDirect(CSystem* system, uint32_t id);
  COpTimeSignatureIns(uint32_t partId, uint32_t systemId, uint32_t id, bool fromIds);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// The run falls back to the signature before it.
class COpTimeSignatureDel : public CScoreAtomOperation {
 public:
  explicit COpTimeSignatureDel(CTimeSignatureChunk* signature);
  static bool ApplyDirect(CTimeSignatureChunk* signature);
  COpTimeSignatureDel(uint32_t partId, uint32_t systemId, uint32_t id);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// The signature of a run, found through the run's first column.
class CTimeSignatureAtomOperation : public CScoreAtomOperation {
 public:
  CTimeSignatureChunk* FindTarget();

 protected:
  explicit CTimeSignatureAtomOperation(CTimeSignatureChunk* signature);
  CTimeSignatureAtomOperation(uint32_t partId, uint32_t systemId);
};

// Numerator, denominator and courtesy flag.
using TTimeSignatureValues = std::array<int32_t, 3>;

class COpTimeSignatureChg : public TValueChangeOperation<COpTimeSignatureChg, CTimeSignatureAtomOperation,
                                                         CTimeSignatureChunk, TTimeSignatureValues> {
 public:
  COpTimeSignatureChg(CTimeSignatureChunk* signature, int32_t numerator, int32_t denominator, int32_t courtesy);
  static void ApplyDirect(CTimeSignatureChunk* signature, int32_t numerator, int32_t denominator, int32_t courtesy);
  COpTimeSignatureChg(uint32_t partId, uint32_t systemId, const int32_t (&newValues)[3],
                      const int32_t (&oldValues)[3]);
  // The bars of the run are retimed.
  bool Store(CTimeSignatureChunk& signature, const TTimeSignatureValues& values);
};

class COpHideTimeSignature
    : public TValueChangeOperation<COpHideTimeSignature, CTimeSignatureAtomOperation, CTimeSignatureChunk, bool> {
 public:
  COpHideTimeSignature(CTimeSignatureChunk* signature, bool hidden);
  COpHideTimeSignature(uint32_t partId, uint32_t systemId, bool newHidden, bool oldHidden);
  static void Store(CTimeSignatureChunk& signature, bool hidden);
};
