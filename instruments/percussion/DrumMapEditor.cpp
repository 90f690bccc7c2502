/*
 * Lays out a staff of note positions between two columns of drum names and lets the mouse link a
 * name to a position. Init and Rebuild create the fields from a percussion map, and HitTest finds
 * the one under the mouse. A drag starts in LeftDown, gets its target in MouseMove and becomes a
 * link in LeftUp. Edits go to the copy in m_map and to the position fields, which must stay in
 * step; the maps passed in are not changed.
 */
#include "instruments/percussion/DrumMapEditor.h"

#include <algorithm>
#include <cstdlib>

const TDrumRect CDrumMapEditor::kStaffArea{162, 12, 297, 388};

namespace {

constexpr int32_t kRowHeight = 15;
constexpr int32_t kRightColumnLeft = 358;
constexpr int32_t kRightColumnRight = 458;
constexpr int32_t kLeftColumnLeft = 2;
constexpr int32_t kLeftColumnRight = 102;
constexpr int32_t kLeftColumnFirstTop = 351;
constexpr int32_t kLastRightKey = 59;
// Twice the row height, so neighbouring positions fall alternately on a line and in a space.
constexpr int32_t kLineSpacing = 30;
constexpr int32_t kLineHeight = 6;
constexpr int32_t kOuterReach = 180;

// An index is unique only within its kind, so both are compared. Pointers would not do, since the
// drag keeps copies of the fields.
bool SameField(const CDrumField& a, const CDrumField& b) { return a.kind == b.kind && a.index == b.index; }

}  // namespace

// The pointer is kept and read again by Rebuild, so the maps must outlive that use. A running drag
// is dropped because its copied fields belong to the old layout.
void CDrumMapEditor::Init(const TPercussionMaps* maps, int32_t lines) {
  m_maps = maps;
  m_lines = std::clamp(lines, 1, TPercussionMaps::kKinds);
  m_dragging = false;
  m_hoverValid = false;
  Rebuild();
}

void CDrumMapEditor::Rebuild() {
  m_names.clear();
  m_positions.clear();
  std::fill(std::begin(m_nameIndex), std::end(m_nameIndex), -1);
  if (m_maps) std::copy_n(m_maps->Map(m_lines), TPercussionMaps::kEntries, m_map.begin());
  // Two lines are laid out as the outer two of three, here and in GetPictureBars.
  const int32_t laidOut = m_lines == 2 ? 3 : m_lines;
  const TDrumRect& area = kStaffArea;

  auto addName = [this](int32_t key, int32_t left, int32_t right, int32_t top, int32_t anchorX) {
    CDrumField field;
    field.rect = {left, top, right, top + kRowHeight - 2};
    field.value = key;
    field.index = static_cast<int32_t>(m_names.size());
    field.kind = CDrumField::kName;
    field.anchorX = anchorX;
    field.anchorY = (field.rect.top + field.rect.bottom) / 2;
    // Fields are stored in the order they are added, so this table is what leads from a key to its
    // field in FindName.
    m_nameIndex[key - kFirstKey] = field.index;
    m_names.push_back(field);
  };
  for (int32_t key = kFirstKey; key <= kLastRightKey; ++key) {
    // Keys rise from the bottom up, one row each. The links attach at the left edge, the side
    // facing the staff; the left column uses its right edge for the same reason.
    addName(key, kRightColumnLeft, kRightColumnRight, area.bottom - kRowHeight - (key - kFirstKey) * kRowHeight,
            kRightColumnLeft);
  }
  // The number of positions at either end that lie outside the staff: 13 - 5 = 8 for five lines.
  // Their fields start 40 further right than those on the staff.
  const int32_t offStaff = 13 - laidOut;
  for (int32_t i = 0; i < TPercussionMaps::kEntries; ++i) {
    CDrumField field;
    const int32_t top = area.bottom - kRowHeight - i * kRowHeight;
    const bool onStaff = i >= offStaff && i < TPercussionMaps::kEntries - offStaff;
    field.rect = {onStaff ? area.left + 6 : area.left + 46, top, area.right - 6, top + kRowHeight - 1};
    field.value = m_map[static_cast<std::size_t>(i)];
    field.index = i;
    field.kind = CDrumField::kPosition;
    field.anchorX = field.rect.left;
    field.anchorY = (field.rect.top + field.rect.bottom) / 2;
    field.anchor2X = area.right - 6;
    field.anchor2Y = field.anchorY;
    m_positions.push_back(field);
  }
  for (int32_t key = kLastRightKey + 1; key <= kLastKey; ++key) {
    addName(key, kLeftColumnLeft, kLeftColumnRight, kLeftColumnFirstTop - (key - kLastRightKey - 1) * kRowHeight,
            kLeftColumnRight);
  }
}

std::vector<TDrumBar> CDrumMapEditor::GetPictureBars() const {
  std::vector<TDrumBar> bars;
  const int32_t mid = kMiddleY;
  const int32_t laidOut = m_lines == 2 ? 3 : m_lines;
  // With an even number of lines the middle falls in a space and the lines sit 15 off it, so the
  // outer bars reach 15 further.
  const int32_t t = laidOut % 2 == 0 ? kRowHeight : 0;
  // The lines' centres, symmetric about the middle; two lines are three
  // without the middle one.
  std::vector<int32_t> lineYs;
  for (int32_t k = 0; k < laidOut; ++k) {
    // Five lines give -60, -30, 0, 30 and 60 from the middle, four give -45, -15, 15 and 45.
    const int32_t y = mid + (2 * k - (laidOut - 1)) * kLineSpacing / 2;
    if (m_lines == 2 && y == mid) continue;
    lineYs.push_back(y);
  }
  const int32_t topLine = mid - (laidOut - 1) * kLineSpacing / 2;
  const int32_t bottomLine = mid + (laidOut - 1) * kLineSpacing / 2;
  bars.push_back({TDrumBar::kNoteArea, {193, mid - 47, 205, mid + 47}});
  bars.push_back({TDrumBar::kGreyBar, {168, topLine - kLineHeight / 2, 181, bottomLine + kLineHeight / 2}});
  bars.push_back({TDrumBar::kGreyBar, {279, mid - t - kOuterReach, 292, mid + t + kOuterReach}});
  bars.push_back({TDrumBar::kGreyBar, {208, mid - t - kOuterReach, 221, topLine - kLineHeight / 2}});
  bars.push_back({TDrumBar::kGreyBar, {208, bottomLine + kLineHeight / 2, 221, mid + t + kOuterReach}});
  for (const int32_t y : lineYs) {
    bars.push_back({TDrumBar::kStaffLine, {168, y - kLineHeight / 2, 292, y + kLineHeight / 2}});
  }
  // Chosen so that the outermost ledger line meets the end of the outer bars: five lines give 4
  // ledgers, 60 + 4 * 30 = 180, and four lines give 5, 45 + 5 * 30 = 195, which is kOuterReach
  // plus t.
  const int32_t ledgers = 7 - (laidOut + 1) / 2;
  for (int32_t k = 1; k <= ledgers; ++k) {
    const int32_t above = topLine - k * kLineSpacing;
    const int32_t below = bottomLine + k * kLineSpacing;
    bars.push_back({TDrumBar::kLedgerLine, {208, above - kLineHeight / 2, 292, above + kLineHeight / 2}});
    bars.push_back({TDrumBar::kLedgerLine, {208, below - kLineHeight / 2, 292, below + kLineHeight / 2}});
  }
  return bars;
}

const CDrumField* CDrumMapEditor::FindName(int32_t key) const {
  if (key < kFirstKey || key > kLastKey) return nullptr;
  const int32_t i = m_nameIndex[key - kFirstKey];
  return i < 0 ? nullptr : &m_names[static_cast<std::size_t>(i)];
}

// Positions are tried before names, and later fields before earlier ones. The pointer is valid
// until the next Rebuild.
const CDrumField* CDrumMapEditor::HitTest(int32_t x, int32_t y) const {
  for (auto it = m_positions.rbegin(); it != m_positions.rend(); ++it) {
    if (it->rect.Contains(x, y)) return &*it;
  }
  for (auto it = m_names.rbegin(); it != m_names.rend(); ++it) {
    if (it->rect.Contains(x, y)) return &*it;
  }
  return nullptr;
}

void CDrumMapEditor::LinkEnd(const CDrumField& name, const CDrumField& position, int32_t& x, int32_t& y) {
  x = position.anchorX;
  y = position.anchorY;
  // Picks the end of the position nearer to the name. For a staff position with ends at 168 and
  // 291, a right column name at 358 is 67 from the second and 190 from the first, so the second is
  // taken; a left column name at 102 keeps the first. A negative anchor2X means there is no second
  // end.
  if (position.anchor2X >= 0 && std::abs(position.anchor2X - name.anchorX) < std::abs(position.anchorX - name.anchorX)) {
    x = position.anchor2X;
    y = position.anchor2Y;
  }
}

void CDrumMapEditor::LeftDown(int32_t x, int32_t y) {
  (void)CancelDrag();
  m_hoverValid = false;
  if (const CDrumField* field = HitTest(x, y)) {
    m_source = *field;
    m_dragging = true;
  }
}

// Only a field of the other kind is a target, so a name cannot be dropped on a name. Returns true
// just when the target changed, not on every move.
bool CDrumMapEditor::MouseMove(int32_t x, int32_t y) {
  if (!m_dragging) return false;
  const CDrumField* field = HitTest(x, y);
  const bool valid = field && field->kind != m_source.kind;
  const bool changed = valid != m_hoverValid || (valid && !SameField(*field, m_hover));
  m_hoverValid = valid;
  if (valid) m_hover = *field;
  return changed;
}

bool CDrumMapEditor::LeftUp() {
  bool linked = false;
  if (m_dragging && m_hoverValid) {
    // A drag may start from either side, so the name and the position are sorted out by kind. The
    // target is the one found by the last MouseMove.
    const CDrumField& name = m_source.kind == CDrumField::kName ? m_source : m_hover;
    const CDrumField& position = m_source.kind == CDrumField::kPosition ? m_source : m_hover;
    Link(name.value, position.index);
    linked = true;
  }
  m_dragging = false;
  m_hoverValid = false;
  return linked;
}

bool CDrumMapEditor::RightDown(int32_t x, int32_t y) {
  // During a drag the right button only cancels it; a link is removed by a further click.
  if (CancelDrag()) return false;
  const CDrumField* field = HitTest(x, y);
  if (!field || field->kind != CDrumField::kPosition) return false;
  Unlink(field->index);
  return true;
}

bool CDrumMapEditor::CancelDrag() {
  const bool was = m_dragging;
  m_dragging = false;
  m_hoverValid = false;
  return was;
}

bool CDrumMapEditor::IsHighlighted(const CDrumField& field) const {
  if (!m_dragging) return false;
  return SameField(field, m_source) || (m_hoverValid && SameField(field, m_hover));
}

int32_t CDrumMapEditor::KeyAt(int32_t x, int32_t y) const {
  const CDrumField* field = HitTest(x, y);
  // A position without a link also gives 0, as 0 is the value for no key.
  return field ? field->value : 0;
}

// Keeps a key at one position at most: linking key 40 from position 5 to position 9 sets 5 to 0
// and 9 to 40, and the key that was at 9 loses its place. The clearing must come first, or it
// would wipe out the new link.
void CDrumMapEditor::Link(int32_t key, int32_t position) {
  if (position < 0 || position >= TPercussionMaps::kEntries) return;
  for (CDrumField& field : m_positions) {
    if (field.value == key) field.value = 0;
  }
  for (uint8_t& b : m_map) {
    if (b == key) b = 0;
  }
  m_positions[static_cast<std::size_t>(position)].value = key;
  m_map[static_cast<std::size_t>(position)] = static_cast<uint8_t>(key);
}

void CDrumMapEditor::Unlink(int32_t position) {
  if (position < 0 || position >= TPercussionMaps::kEntries) return;
  m_positions[static_cast<std::size_t>(position)].value = 0;
  m_map[static_cast<std::size_t>(position)] = 0;
}
