#pragma once
// Undoable steps on beams: one end of the beam line.

#include <cstdint>
#include <memory>

#include "editing/undo/SpanOperations.h"

class CBeamChunkData;

// The start (kStart) or end (kEnd) position code of the beam line.
class COpBeamPitchEx : public CSpanAtomOperation {
 public:
  static constexpr int32_t kEnd = 0;
  static constexpr int32_t kStart = 1;

  COpBeamPitchEx(CBeamChunkData* beam, int32_t which, int32_t code);
  static void ApplyDirect(CBeamChunkData* beam, int32_t which, int32_t code);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpBeamPitchEx(const CSpanAtomOperation& model, int32_t which, int32_t code, int32_t old);
  int32_t m_which;
  int32_t m_new;
  int32_t m_old;
};
