/*
 * Shifts the voices of one column sideways to keep chords and rests apart, then sets the
 * accidentals to their left. The visible voices are listed in order, the staff positions they span
 * become rows, and each voice is placed against the x its rows hold and writes its own x back.
 * Voices placed earlier therefore push later ones to the right, never the reverse. Accidentals
 * come last because they need the final shifts: they are gathered one slot a position, ordered,
 * placed and written to the note heads. A step that finds nothing to lay out ends the run.
 */
#include "score/chunks/ColumnLayout.h"

#include <algorithm>
#include <limits>

#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// Extents come in 256ths of a row: 0x8800180 >> 8 gives row 0x88001, the half row dropped.
constexpr int32_t kSubStepBits = 8;
// Rows reach this far beyond the voices, within a band around the staff.
constexpr int32_t kMargin = 5;
// Clamping to this band limits a column to 0x88100 - 0x87F00 = 512 rows.
constexpr int32_t kLowestRow = 0x87F00;
constexpr int32_t kHighestRow = 0x88100;
constexpr int32_t kHeadWidth = 4;
constexpr int32_t kFlagWidth = 6;
constexpr int32_t kFirstFlaggedCode = 5;
constexpr int32_t kNowhere = std::numeric_limits<int32_t>::max();
static_assert(kHighestRow - kLowestRow == TColumnLayout::kRowBand);
static_assert(TColumnLayout::kMaxVoices == CVerticalEventChunk::kVoiceCount);

// Top row of a voice, or 0 for one that is neither chord nor rest; MakeRows gives up when the
// highest top is 0.
int32_t Upper(const CDurationChunk& voice) {
  if (const auto* chord = DynCast<CStemChunk>(&voice)) return chord->GetTopExtent(false) >> kSubStepBits;
  if (const auto* rest = DynCast<CRestChunk>(&voice)) return rest->GetTopExtent() >> kSubStepBits;
  return 0;
}

int32_t Lower(const CDurationChunk& voice) {
  if (const auto* chord = DynCast<CStemChunk>(&voice)) return chord->GetBottomExtent(false) >> kSubStepBits;
  if (const auto* rest = DynCast<CRestChunk>(&voice)) return rest->GetBottomExtent() >> kSubStepBits;
  return 0;
}

// Room kept to the right of a rest, in the units of kHeadWidth.
int32_t RestWidth(int32_t code) {
  switch (code) {
    case 2:
    case 3: return 8;
    case 4:
    case 5:
    case 6: return 4;
    case 1:
    case 7:
    case 8:
    case 9: return 6;
    default: return 2;
  }
}

// Stem down with heads left of the stem: the normal heads stand a head to
// the right.
bool HasHeadsOnOtherSide(const CStemChunk& chord) { return chord.IsStemDown() && chord.LeftColumnHasHeads(); }

// True for a head on the far side of the stem: in the left column with the stem down, outside it
// with the stem up.
bool IsDisplaced(const CNoteChunk& head, const CStemChunk& chord) { return head.IsLeftColumn() == chord.IsStemDown(); }

// With a shift of 2 and left heads on a down stem, those heads stand at 2 and the normal ones at 2
// + 4 = 6. In other chords all heads count as standing at the shift.
int32_t HeadX(const CNoteChunk& head, const CStemChunk& chord) {
  const int32_t offset = chord.GetHorizontalShift();
  return HasHeadsOnOtherSide(chord) && !IsDisplaced(head, chord) ? offset + kHeadWidth : offset;
}

bool HasUndisplacedHeadAt(const CStemChunk& chord, int32_t position) {
  return std::any_of(chord.GetHeads().begin(), chord.GetHeads().end(), [&](const CNoteChunk* head) {
    return head->GetPosition() == position && !IsDisplaced(*head, chord);
  });
}

}  // namespace

void TColumnLayout::Run() {
  if (!ListVoices() || !MakeRows()) return;
  for (CDurationChunk* voice : m_voices) {
    if (auto* chord = DynCast<CStemChunk>(voice)) {
      PlaceChord(*chord);
    } else {
      PlaceRest(*voice);
    }
  }
  if (!CollectAccidentals()) return;
  OrderAccidentals();
  PlaceAccidentals();
  WriteAccidentals();
}

bool TColumnLayout::ListVoices() {
  size_t count = 0;
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    CDurationChunk* voice = m_column.GetVoiceChunk(slot);
    if (!voice) continue;
    voice->SetHorizontalShift(0);
    // A hidden voice is not drawn: it takes no room from the others.
    if (voice->IsHidden()) continue;
    // In order of display byte, equal bytes in slot order.
    size_t at = count++;
    for (; at > 0 && m_voiceStore[at - 1]->GetDisplayByte() > voice->GetDisplayByte(); --at) {
      m_voiceStore[at] = m_voiceStore[at - 1];
    }
    m_voiceStore[at] = voice;
  }
  m_voices = std::span<CDurationChunk*>(m_voiceStore.data(), count);
  if (m_voices.empty()) return false;
  // A stem-up chord goes after the stem-down chord it shares its heads
  // with, so that the shared heads are placed once.
  for (size_t i = 0; i < m_voices.size(); ++i) {
    const auto* up = DynCast<CStemChunk>(m_voices[i]);
    if (!up || up->IsStemDown()) continue;
    for (size_t j = i + 1; j < m_voices.size(); ++j) {
      const auto* down = DynCast<CStemChunk>(m_voices[j]);
      if (down && down->IsStemDown() && up->SameHeadsAs(*down)) {
        std::swap(m_voices[i], m_voices[j]);
        break;
      }
    }
  }
  return true;
}

// m_bottom is the first row and m_top the one past the last: voices from 0x88000 to 0x88008 give
// 0x87FFB and 0x8800D, 18 rows. On false the voices keep the shift of 0 that ListVoices gave them.
bool TColumnLayout::MakeRows() {
  bool any = false;
  for (const CDurationChunk* voice : m_voices) {
    const auto* chord = DynCast<CStemChunk>(voice);
    if (chord && chord->GetHeadCount() == 0) return false;
    m_top = any ? std::max(m_top, Upper(*voice)) : Upper(*voice);
    m_bottom = any ? std::min(m_bottom, Lower(*voice)) : Lower(*voice);
    any = true;
  }
  if (m_top == 0 || !any || m_top == m_bottom) return false;
  m_top = std::clamp(m_top + kMargin, kLowestRow, kHighestRow);
  m_bottom = std::clamp(m_bottom - kMargin, kLowestRow, kHighestRow);
  if (m_top <= m_bottom) return false;
  std::fill_n(m_rows, m_top - m_bottom, TRow{nullptr, 0});
  return true;
}

TColumnLayout::TRow* TColumnLayout::Row(int32_t position) {
  if (position < m_bottom || position >= m_top) return nullptr;
  return &m_rows[static_cast<size_t>(position - m_bottom)];
}

// Both ends are included; rows outside the column are skipped, and from > to writes nothing.
void TColumnLayout::SetRows(int32_t from, int32_t to, int32_t x) {
  for (int32_t p = from; p <= to; ++p) {
    if (TRow* row = Row(p)) *row = TRow{nullptr, x};
  }
}

// The rest goes to the largest x on its rows and one row beyond each end, then claims its width
// from there. If those rows hold 0 and 5, a rest of code 5 is shifted by 5 and leaves 5 + 4 = 9.
void TColumnLayout::PlaceRest(CDurationChunk& rest) {
  const int32_t from = std::clamp(Lower(rest) - 1, m_bottom + 2, m_top - 2);
  const int32_t to = std::clamp(Upper(rest) + 1, m_bottom + 2, m_top - 2);
  int32_t offset = 0;
  for (int32_t p = from; p <= to; ++p) {
    if (const TRow* row = Row(p)) offset = std::max(offset, row->x);
  }
  rest.SetHorizontalShift(offset);
  SetRows(from, to, offset + RestWidth(rest.GetDurationCode()));
}

void TColumnLayout::PlaceChord(CStemChunk& chord) {
  const int32_t from = std::clamp(Lower(chord), m_bottom + 2, m_top - 2);
  const int32_t to = std::clamp(Upper(chord) + 1, m_bottom + 2, m_top - 2);
  int32_t e = 0;
  int32_t share = 0;
  bool counted = false;
  for (const CNoteChunk* head : chord.GetHeads()) {
    const TRow* row = Row(head->GetPosition());
    if (!row || !IsDisplaced(*head, chord)) continue;
    if (!counted && row->owner && head->IsSameHead(*row->owner)) {
      share = 1;
      continue;
    }
    e = std::max(e, row->x);
    counted = true;
    share = 0;
  }
  const int32_t s = HasHeadsOnOtherSide(chord) ? kHeadWidth : 0;
  for (int32_t p = from; p <= to; ++p) {
    const TRow* row = Row(p);
    // Outside the rows of its own undisplaced heads, the chord moves right until e + s reaches the
    // row's x: with s = 4, e = 0 and a row at 6, e becomes 2.
    if (row && row->x != 0 && row->x > s + e && !HasUndisplacedHeadAt(chord, p)) e = std::max(e, row->x - s);
  }
  e += share;
  chord.SetHorizontalShift(e);
  // The narrow stem goes in first and the heads over it; the other way round it would wipe out
  // their width.
  SetRows(from, to, e + s + 1);
  for (const CNoteChunk* head : chord.GetHeads()) {
    if (IsDisplaced(*head, chord) || !Row(head->GetPosition())) continue;
    const int32_t p = head->GetPosition();
    SetRows(p - 1, p + 1, e + s + kHeadWidth);
    // Set after SetRows, which clears owners. That call reaches one row each way, so heads two
    // rows apart keep theirs.
    Row(p)->owner = head;
  }
  if (chord.GetDurationCode() >= kFirstFlaggedCode) {
    int32_t upper = 0;
    int32_t lower = 0;
    chord.GetFlagZone(upper, lower);
    int32_t flagTo = (upper >> kSubStepBits) - 1;
    if (chord.IsStemDown()) flagTo = std::min(flagTo, (chord.GetStemEnd() >> kSubStepBits) - 1);
    const int32_t flagFrom = std::clamp((lower >> kSubStepBits) + 1, m_bottom + 1, m_top - 1);
    flagTo = std::clamp(flagTo, m_bottom + 1, m_top - 1);
    SetRows(flagFrom, flagTo, e + s + kFlagWidth);
  }
}

// Slots are appended to m_accidentals, which must be empty on entry. Heads on one position share a
// slot, whichever voice they belong to.
bool TColumnLayout::CollectAccidentals() {
  for (CDurationChunk* voice : m_voices) {
    const auto* chord = DynCast<CStemChunk>(voice);
    if (!chord) continue;
    for (const CNoteChunk* head : chord->GetHeads()) {
      if (head->GetAccidental() == 0) continue;
      int32_t up = 0;
      int32_t down = 0;
      int32_t width = 0;
      head->GetAccidentalExtent(up, down, width);
      const int32_t x = HeadX(*head, *chord);
      auto it = std::find_if(m_accidentals.begin(), m_accidentals.end(),
                             [&](const TAccidentalSlot& slot) { return slot.position == head->GetPosition(); });
      if (it == m_accidentals.end()) {
        TAccidentalSlot slot;
        slot.position = head->GetPosition();
        slot.headX = x;
        slot.up = up;
        slot.down = down;
        slot.width = width;
        slot.headSide = !IsDisplaced(*head, *chord);
        m_accidentals.push_back(slot);
        continue;
      }
      // The leftmost head and the largest extents win, so the shared slot suits all its heads;
      // headSide stays that of the first.
      it->headX = std::min(it->headX, x);
      it->up = std::max(it->up, up);
      it->down = std::max(it->down, down);
      it->width = std::max(it->width, width);
    }
  }
  return !m_accidentals.empty();
}

void TColumnLayout::OrderAccidentals() {
  // No two slots have the same position, so the last comparison settles every tie.
  std::sort(m_accidentals.begin(), m_accidentals.end(), [](const TAccidentalSlot& a, const TAccidentalSlot& b) {
    if (a.headX != b.headX) return a.headX > b.headX;
    if (a.headSide != b.headSide) return a.headSide;
    return a.position > b.position;
  });
  // Pass by pass, from the top down, every accidental that clears the one
  // placed before it in the pass.
  int32_t next = 0;
  // The first unplaced slot of a pass has no last to clear, so each pass places at least one and
  // the loop ends.
  for (bool conflict = true; conflict;) {
    conflict = false;
    const TAccidentalSlot* last = nullptr;
    for (TAccidentalSlot& slot : m_accidentals) {
      if (slot.placed) continue;
      // With last at row 10 and all extents 3, the limit is 10 - 3 + 1 = 8: a slot at row 5
      // reaches 8 and is taken, one at row 6 reaches 9 and waits for a later pass.
      if (last && slot.position + slot.up > last->position - last->down + 1) {
        conflict = true;
        continue;
      }
      slot.placed = true;
      slot.order = next++;
      last = &slot;
    }
  }
  std::sort(m_accidentals.begin(), m_accidentals.end(),
            [](const TAccidentalSlot& a, const TAccidentalSlot& b) { return a.order < b.order; });
}

// Left edge of the voices and placed accidentals on a row; kNowhere when there are none, which
// std::min then ignores.
int32_t TColumnLayout::LeftmostX(int32_t position) const {
  int32_t x = kNowhere;
  for (const CDurationChunk* voice : m_voices) {
    if (position < Lower(*voice) || position > Upper(*voice)) continue;
    const auto* chord = DynCast<CStemChunk>(voice);
    if (!chord || !HasHeadsOnOtherSide(*chord)) {
      x = std::min(x, voice->GetHorizontalShift());
      continue;
    }
    // Left heads count only on their own rows; elsewhere the chord begins at its normal column.
    x = std::min(x, chord->GetHorizontalShift() + kHeadWidth);
    for (const CNoteChunk* head : chord->GetHeads()) {
      if (head->GetPosition() == position) x = std::min(x, HeadX(*head, *chord));
    }
  }
  for (const TAccidentalSlot& slot : m_accidentals) {
    // Both ends are open, which matches the + 1 in OrderAccidentals: a slot that cleared the one
    // before it is not pushed left by it.
    if (slot.placed && slot.position - slot.down < position && position < slot.position + slot.up) {
      x = std::min(x, slot.x - slot.width);
    }
  }
  return x;
}

void TColumnLayout::PlaceAccidentals() {
  // From here placed means that x is valid, no longer that the slot has its order. Without the
  // reset LeftmostX would count slots whose x is not yet set.
  for (TAccidentalSlot& slot : m_accidentals) slot.placed = false;
  for (TAccidentalSlot& slot : m_accidentals) {
    int32_t x = kNowhere;
    // x is the slot's right edge. With heads at 0 and widths of 3, the first accidental gets 0 and
    // one that overlaps it gets 0 - 3 = -3.
    for (int32_t p = slot.position - slot.down; p <= slot.position + slot.up - 1; ++p) x = std::min(x, LeftmostX(p));
    slot.x = x;
    slot.placed = true;
  }
}

void TColumnLayout::WriteAccidentals() {
  for (CDurationChunk* voice : m_voices) {
    auto* chord = DynCast<CStemChunk>(voice);
    if (!chord) continue;
    for (CNoteChunk* head : chord->GetHeads()) {
      if (head->GetAccidental() == 0) continue;
      for (const TAccidentalSlot& slot : m_accidentals) {
        // The 1 is a gap before the heads: x of 0 and -3 are written as -1 and -4. Heads on one
        // position get the same offset.
        if (slot.position == head->GetPosition()) head->SetAccidentalOffset(slot.x - 1);
      }
    }
  }
}
