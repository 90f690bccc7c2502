/*
 * The public constructors serve a fresh change and take the old values from the tuplet, while the
 * private ones build an inverse out of an existing step. ApplyDirect makes the same change as
 * Apply without a step, so it leaves nothing to undo.
 */
#pragma once
// Undoable steps on tuplets: a height of the bracket, and the numbers with
// the text.

#include <cstdint>
#include <memory>
#include <string>

#include "editing/undo/SpanOperations.h"

class CTupletChunkData;

// Height 0 (start) or 1 (end) of the bracket.
class COpTupletParam : public CSpanAtomOperation {
 public:
  COpTupletParam(CTupletChunkData* tuplet, int32_t index, int32_t value);
  static void ApplyDirect(CTupletChunkData* tuplet, int32_t index, int32_t value);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpTupletParam(const CSpanAtomOperation& model, int32_t index, int32_t value, int32_t old);
  int32_t m_index;
  int32_t m_new;
  int32_t m_old;
};

// Numbers and text are kept as one value, so that an undo cannot bring back one without the other.
struct TTupletNumbers {
  int32_t actual = 3;
  int32_t normal = 2;
  std::string text;
};

class COpTupletSetData : public CSpanAtomOperation {
 public:
  COpTupletSetData(CTupletChunkData* tuplet, int32_t actual, int32_t normal, const std::string& text);
  static void ApplyDirect(CTupletChunkData* tuplet, int32_t actual, int32_t normal, const std::string& text);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpTupletSetData(const CSpanAtomOperation& model, TTupletNumbers numbers, TTupletNumbers old);
  TTupletNumbers m_new;
  TTupletNumbers m_old;
};
