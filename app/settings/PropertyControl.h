#pragma once
// One control that the options dialog creates for an item: its kind, where it
// stands inside its group box, and what it shows. Declared with the item and
// kept as plain data until a dialog lays it out.

#include <cstdint>
#include <string>
#include <vector>

struct TControlRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const TControlRect&) const = default;
};

// What a declared control is to its item.
enum EControlRole : int32_t {
  kDecoration = 0,
  kMainControl = 1,   // edits the item; its window id is the item's id
  kValueDisplay = 2,  // shows the item's value; its window id is the item's id + 0x4000
};

struct TPropertyControl {
  enum EKind : int32_t {
    kStaticText = 1,
    kButton = 2,
    kCheckBox = 3,
    kEditBox = 6,
    kDropDownList = 8,
    kSlider = 9,
  };
  // Companions: of an edit box, a button beside it or a spin on its right
  // edge; of a slider, a text that shows its value.
  enum ECompanion : int32_t {
    kNoCompanion = 0,
    kValueText = 1,
    kCompanionButton = 2,
    kSpin = 7,
  };
  static constexpr int32_t kValueDisplayIdOffset = 0x4000;
  // The window id of a decoration: none for a static text, 0xFFFF for others.
  static constexpr int32_t kNoStaticId = 0;
  static constexpr int32_t kNoControlId = 0xFFFF;

  int32_t kind = kStaticText;
  int32_t companion = kNoCompanion;
  int32_t sorted = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;
  // Label (static text, button, check box), entries (drop-down list), value
  // format (slider) or the companion button's label (edit box).
  std::vector<std::string> texts;
  TControlRect rect;
  TControlRect companionRect;
  int32_t controlId = 0;
  int32_t colourBox = 0;
  uint32_t colour = 0;
};
