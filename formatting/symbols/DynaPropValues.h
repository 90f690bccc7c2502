#pragma once
// The values of the two-slider property dialog and what its controls do to
// them: a slider that crosses the other pulls it along when the symbol's
// values are ordered, "Back to default" shows the remembered defaults,
// "Reset Defaults" turns the remembered defaults into the factory ones (and
// has them written on OK), and "None" stands for no value of the second
// slider. The first value of a one-value use is the only one shown.

#include <array>
#include <cstdint>

struct TDynaPropValues {
  int32_t valueCount = 2;
  int32_t minimum = 0;
  int32_t maximum = 127;
  std::array<int32_t, 2> values{};
  // What "Back to default" shows: the values remembered in the settings.
  std::array<int32_t, 2> defaults{};
  // What "Reset Defaults" makes of the remembered values.
  std::array<int32_t, 2> factory{};
  // "None" is offered (slurs, tempo words); ticked, the value is unused.
  bool showNone = false;
  bool none = false;
  bool defaultNone = false;
  bool factoryNone = false;
  // "Reset Defaults" was pressed: OK writes the factory values.
  bool resetDefaults = false;
  // The first value stays at or above the second, or the second at or above
  // the first.
  bool startNotBelowEnd = false;
  bool endNotBelowStart = false;

  // A slider (0 or 1) moved to the position.
  void MoveSlider(int which, int32_t position);
  void BackToDefault();
  void ResetDefaults();
  // The slider of the value that "None" switches off works only while it is
  // clear.
  bool ValueSliderEnabled() const { return !showNone || !none; }
};
