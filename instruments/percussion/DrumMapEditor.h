#pragma once
// What the percussion map control shows and does, without its window: the
// 460 × 400 picture's hit areas (the drum names in two columns, the 25 staff
// positions between them), the staff's drawn bars, and the links a user makes
// by dragging between a position and a name.

#include <cstdint>
#include <vector>

#include "score/model/PercussionMaps.h"

struct TDrumRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct CDrumField {
  static constexpr int32_t kName = 0;
  static constexpr int32_t kPosition = 1;

  TDrumRect rect;
  // A name's drum key; a position's linked key, 0 when unlinked.
  int32_t value = 0;
  // A name's place in the name array; a position 0 (bottom) to 24 (top).
  int32_t index = 0;
  int32_t kind = kName;
  int32_t anchorX = 0;
  int32_t anchorY = 0;
  // -1, -1 when the field has only one anchor.
  int32_t anchor2X = -1;
  int32_t anchor2Y = -1;
};

// A filled bar of the staff picture.
struct TDrumBar {
  enum EKind { kNoteArea, kGreyBar, kStaffLine, kLedgerLine };
  EKind kind;
  TDrumRect rect;
};

class CDrumMapEditor {
 public:
  static constexpr int32_t kWidth = 460;
  static constexpr int32_t kHeight = 400;
  static constexpr int32_t kFirstKey = 35;
  static constexpr int32_t kLastKey = 81;
  static constexpr int32_t kMiddleY = 200;
  static const TDrumRect kStaffArea;

  // Edits map `lines` (1 to 5) of the set, which must outlive the editor's
  // use of it.
  void Init(const TPercussionMaps* maps, int32_t lines);
  // The current map := the set's map of the line count; the fields are laid
  // out again. Two lines are laid out as three.
  void Rebuild();

  int32_t GetLineCount() const { return m_lines; }
  const TPercussionMap& GetCurrentMap() const { return m_map; }
  const std::vector<CDrumField>& GetNames() const { return m_names; }
  const std::vector<CDrumField>& GetPositions() const { return m_positions; }
  // The bars of the staff picture for the line count.
  std::vector<TDrumBar> GetPictureBars() const;
  // The name field of the key; null for a key without one.
  const CDrumField* FindName(int32_t key) const;
  // The positions from the last, then the names from the last; null when
  // the point is in none.
  const CDrumField* HitTest(int32_t x, int32_t y) const;
  // Which of the position's anchors a link line from the name meets: the
  // nearer one horizontally.
  static void LinkEnd(const CDrumField& name, const CDrumField& position, int32_t& x, int32_t& y);

  // Mouse, in client pixels. Each returns true when the map changed and the
  // parent is to be told.
  void LeftDown(int32_t x, int32_t y);
  // True when the hover target changed (the picture is drawn again).
  bool MouseMove(int32_t x, int32_t y);
  bool LeftUp();
  bool RightDown(int32_t x, int32_t y);
  // Cancels a drag; true when one was in progress.
  bool CancelDrag();

  bool IsDragging() const { return m_dragging; }
  bool HasHover() const { return m_hoverValid; }
  const CDrumField& GetDragSource() const { return m_source; }
  const CDrumField& GetHover() const { return m_hover; }
  bool IsHighlighted(const CDrumField& field) const;

  // The key a Shift+click at the point sounds: a name's key or a position's
  // linked key; 0 for none.
  int32_t KeyAt(int32_t x, int32_t y) const;
  // Links the key to the position, clearing wherever else it was linked.
  void Link(int32_t key, int32_t position);
  void Unlink(int32_t position);

 private:
  const TPercussionMaps* m_maps = nullptr;
  int32_t m_lines = 5;
  TPercussionMap m_map{};
  std::vector<CDrumField> m_names;
  std::vector<CDrumField> m_positions;
  int32_t m_nameIndex[kLastKey - kFirstKey + 1] = {};
  bool m_dragging = false;
  CDrumField m_source;
  bool m_hoverValid = false;
  CDrumField m_hover;
};
