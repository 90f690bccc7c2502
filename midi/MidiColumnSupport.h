#pragma once
// What the event classes share to answer for their grid columns.

#include <cstdint>
#include <memory>
#include <string>

#include "editing/undo/EditLevel.h"
#include "midi/MidiParam.h"

inline constexpr int kColumnValue = 5;

inline std::unique_ptr<CMidiParam> BoundParam(CMidiTrackEvent* event, int column, int32_t value, int32_t minimum,
                                              int32_t maximum) {
  return std::make_unique<CMidiNumericBoundParam>(value, minimum, maximum, event, column, std::string());
}

// The value of a numeric parameter, handed to the change in one labelled
// step; false for a parameter of another kind.
template <class TChange>
bool ApplyNumeric(CEditTransaction& transaction, CMidiParam* param, uint32_t step, TChange&& change) {
  auto* numeric = dynamic_cast<CMidiNumericParam*>(param);
  if (!numeric) return false;
  CEditLevel level(transaction, step);
  change(numeric->GetValue());
  return true;
}
