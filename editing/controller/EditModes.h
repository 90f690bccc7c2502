#pragma once
// The edit-mode word of the palette as the edit controller reads it, the
// controller's drag states and the timers it runs on its view.

#include <cstdint>

struct TEditMode {
  static constexpr uint32_t kStemFlip = 0x1;
  // Written by the controller: the stem direction for the hovered pitch.
  static constexpr uint32_t kStemHint = 0x2;
  // Shape editing while Shift is held.
  static constexpr uint32_t kTemporaryShape = 0x8;
  static constexpr uint32_t kInsert = 0x10;
  static constexpr uint32_t kDelete = 0x40;
  static constexpr uint32_t kSelect = 0x100;
  static constexpr uint32_t kVoiceColor = 0x400;
  static constexpr uint32_t kZoom = 0x800;
  static constexpr uint32_t kPasteInsert = 0x1000;
  static constexpr uint32_t kPasteReplace = 0x2000;
  static constexpr uint32_t kPickingTool = 0x4000;
  static constexpr uint32_t kShapeEdit = 0x8000;
  static constexpr uint32_t kHiddenSymbols = 0x10000;
  static constexpr uint32_t kProperties = 0x100000;
  static constexpr uint32_t kHand = 0x200000;
  static constexpr uint32_t kAutoSpacing = 0x400000;
  static constexpr uint32_t kAutoBeaming = 0x800000;
  static constexpr uint32_t kProgramChange = 0x1000000;

  // The modes of which one is on at a time; what a display item's hit test
  // is given.
  static constexpr uint32_t kExclusive = 0x130BF58;
  // Hover and the hidden-symbol toggle also see the hidden-symbols mode.
  static constexpr uint32_t kHoverTest = kExclusive | kHiddenSymbols;
  // Modes that only look at the score.
  static constexpr uint32_t kViewOnly = kZoom | kHand;
};

enum class EDragState : int32_t {
  kNone = 0,
  kSelectBand = 2,
  kMeasureBand = 3,
  kSpanBand = 5,
  kZoomBand = 6,
  kZoomOut = 7,
  kShapeDrag = 8,
  kVelocityDrag = 9,
  kTempoDrag = 10,
};

struct TEditTimer {
  static constexpr int kAutoScroll = 2;
  static constexpr int kCaretBlink = 3;
  static constexpr int kUpdateViews = 4;
  static constexpr int kTabNoteRelease = 7;
  static constexpr int kUpdateViewsMilliseconds = 50;
};
