#pragma once
// A measure chunk with one vertical position code. The bits 0x2f000000 of the
// code carry the kind of placement (next staff, previous staff, own staff).

#include <cstdint>

#include "score/chunks/MeasureChunk.h"

class CMeasureSimplePosChunk : public CMeasureChunk {
 public:
  // Placement bits of the code; a code without any of them is placed on the
  // own staff.
  static constexpr uint32_t kPlacementBits = 0x2f000000;
  static constexpr uint32_t kOwnStaffPlacement = 0x08000000;

  CMeasureSimplePosChunk(uint32_t id, uint32_t tag, int32_t code) : CMeasureChunk(id, tag), m_code(code) {}

  int32_t GetPitchPosition() const override { return m_code; }
  void SetPitchPosition(CEditTransaction& transaction, int32_t code) override;
  // The direct form that the undo step applies.
  void SetCode(int32_t code) { m_code = code; }

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;
  // Handle kind 7: the code and the horizontal place together, across the
  // measures of the handle's row.
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;

 private:
  int32_t m_code;
};
