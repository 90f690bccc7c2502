/*
 * Keeps the dialog's slider values within their range and order, and passes values from the
 * factory set to the remembered defaults and on to the sliders.
 */
#include "formatting/symbols/DynaPropValues.h"

#include <algorithm>

void TDynaPropValues::MoveSlider(int which, int32_t position) {
  if (which != 0 && which != 1) return;
  const size_t moved = static_cast<size_t>(which);
  const size_t other = 1 - moved;
  values[moved] = std::clamp(position, minimum, maximum);
  if (valueCount < 2) return;
  const bool crossed = (endNotBelowStart && values[1] < values[0]) || (startNotBelowEnd && values[0] < values[1]);
  // With endNotBelowStart, values 40 and 60 become 80 and 80 when slider 0 moves to 80.
  if (crossed) values[other] = values[moved];
}

void TDynaPropValues::BackToDefault() {
  values = defaults;
  if (showNone) none = defaultNone;
}

void TDynaPropValues::ResetDefaults() {
  resetDefaults = true;
  defaults = factory;
  if (showNone) defaultNone = factoryNone;
}
