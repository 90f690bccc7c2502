// How a chord draws itself through the score painter: stem and flags, the
// marks on its stem side, the heads with their accidentals, the dots and
// the ledger lines. Horizontal values are layout units from the left edge of
// the measure being drawn.

#include <algorithm>
#include <set>

#include "notation/BeamChunkData.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"

namespace {

constexpr uint32_t kFermataAreas = 0x200 | 0x400;
constexpr int32_t kBottomLine = 0x8000;
constexpr int32_t kTremoloByte = 7;
// Marks stand three half spaces beyond the outer heads.
constexpr int32_t kMarkDistance = 3;

}  // namespace

void CStemChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  if ((flags & kFermataAreas) || m_heads.empty()) return;
  const CMeasure* measure = GetColumn() ? GetColumn()->GetMeasure() : nullptr;
  const int32_t w = GetHeadWidth();
  const int32_t columnX = GetColumn() ? GetColumn()->GetX() : 0;
  const int32_t stemX = GetStemX(w);
  // A beam draws the flags of its chords: their stems are drawn as quarters'.
  const CBeamChunkData* beam = GetBeam();
  const int32_t code = beam && beam->GetChords().size() > 1 ? kDurationQuarter : GetDurationCode();
  const int32_t length = GetEffectiveStemLength();
  const bool grace = IsGrace();
  const TArticulations& marks = GetArticulations();
  uint8_t record[TArticulations::kSize];
  for (size_t i = 0; i < TArticulations::kSize; ++i) record[i] = static_cast<uint8_t>(marks.bytes[i]);

  painter.PushColor(ColorFlags(flags), GetVoice(), 0);
  // A file may hold any stroke count; the stem has room for four.
  const int strokes = std::min<int>(record[kTremoloByte], TArticulations::kMaxTremoloStrokes);
  painter.DrawStemAt(stemX, code, m_bottomCode, m_topCode, length, grace, strokes, false);
  const int32_t halfSpaces = std::abs(length) / kStepUnits;
  const int32_t above = m_topCode + kMarkDistance + (length > 0 ? halfSpaces : 0);
  const int32_t below = m_bottomCode - kMarkDistance - (length < 0 ? halfSpaces : 0);
  painter.DrawArticulationsAt(stemX, above, below, record, static_cast<uint8_t>(GetFermata()));

  for (const CNoteChunk* head : m_heads) {
    const int32_t x = columnX + w * head->GetHeadOffset() / 4;
    if (grace) {
      painter.DrawGraceNoteHeadAt(x, head->GetPosition(), false);
    } else {
      painter.DrawNoteHeadAt(x, code, head->GetPosition(), false, head->GetHeadShape());
    }
    if (head->GetAccidental() != 0) {
      const int32_t accidentalX = columnX + w * head->GetAccidentalOffset() / 4;
      if (grace) {
        painter.DrawGraceAccidentalAt(accidentalX, head->GetPosition(), head->GetAccidental());
      } else {
        painter.DrawNoteAccidentalAt(accidentalX, head->GetPosition(), head->GetAccidental());
      }
    }
  }

  if (GetDots() > 0) {
    // One dot a space: a head on a line puts its dot in the space above.
    std::set<int32_t> spaces;
    for (const CNoteChunk* head : m_heads) {
      const int32_t p = head->GetPosition();
      spaces.insert(((p & 0xffff) - kBottomLine) % 2 == 0 ? p + 1 : p);
    }
    const std::vector<int32_t> positions(spaces.rbegin(), spaces.rend());
    const int32_t x = stemX + w * 3 / 4 + (RightColumnHasHeads() ? w : 0);
    painter.DrawDotsAt(x, GetDots(), static_cast<int>(positions.size()), positions.data());
  }

  const int32_t lines = measure ? measure->GetLineCount() : CMeasure::kDefaultLineCount;
  const int32_t staff = CNoteChunk::kOwnStaff;
  const int32_t bottom = staff | (kBottomLine + 5 - lines);
  const int32_t top = bottom + 2 * (lines - 1);
  // A side without heads asks for no ledger line of its own.
  const bool left = GetLeftLow(1) != kNoLow;
  const bool right = GetRightLow(1) != kNoLow;
  painter.DrawLedgerLines(stemX, left ? staff | GetLeftLow(1) : bottom, left ? staff | GetLeftHigh(1) : top,
                          right ? staff | GetRightLow(1) : bottom, right ? staff | GetRightHigh(1) : top,
                          code <= 2 ? code : 0, bottom, top);
  painter.PopColor(1);
}

namespace {

// Takes an item of the pool for the chunk and lists it; taking may move the
// pool, so the item is set through its index.
void AddChordItem(TDisplayItemPool& pool, CChunk* chunk, int32_t kind, int32_t x1, int32_t y1, int32_t x2,
                  int32_t y2, std::vector<int32_t>& newItems) {
  const int32_t index = pool.Take();
  TDisplayItem* item = pool.Get(index);
  item->kind = kind;
  item->Set(chunk, x1, y1, x2, y2, 0);
  newItems.push_back(index);
}

// A position with its staff bits, as the items' heights count: 256 to a step.
int32_t SubSteps(int32_t position) { return static_cast<int32_t>((static_cast<uint32_t>(position) & 0xFFFFFFu) << 8); }

}  // namespace

void CStemChunk::BuildDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space, std::vector<int32_t>& newItems) {
  (void)space;
  const CVerticalEventChunk* column = GetColumn();
  if (!column || m_heads.empty()) return;
  const int32_t w = GetHeadWidth();
  // x is the column's x on the row; the chord's own values count from the
  // measure.
  const int32_t shift = x - column->GetX();
  const int32_t stemX = shift + GetStemX(w);
  const bool flagged = GetDurationCode() > kDurationQuarter && !GetBeam();
  const int32_t left = stemX - (LeftColumnHasHeads() ? w : 0);
  const int32_t right = stemX + (RightColumnHasHeads() || flagged ? w : 0);
  AddChordItem(pool, this, 0, left, GetBottomExtent(false), right, GetTopExtent(false), newItems);
  for (CNoteChunk* head : m_heads) {
    const int32_t code = SubSteps(head->GetPosition());
    const bool leftColumn = head->IsLeftColumn();
    AddChordItem(pool, head, 0, leftColumn ? stemX - w : stemX, code - kStepUnits, leftColumn ? stemX : stemX + w,
                 code + kStepUnits, newItems);
    if (head->GetAccidental() == 0) continue;
    const int32_t h = shift + column->GetX() + w * head->GetAccidentalOffset() / 4;
    AddChordItem(pool, head, kAccidentalArea, h - w, code - 3 * kStepUnits, h, code + 3 * kStepUnits, newItems);
  }
  const TArticulations& marks = GetArticulations();
  if (GetFermata() < 0 || marks.HasMarksAbove()) {
    const int32_t top = GetTopExtent(false);
    AddChordItem(pool, this, kArticulationAreaAbove, left, top + 2 * kStepUnits, right, top + 6 * kStepUnits,
                 newItems);
  }
  if (GetFermata() > 0 || marks.HasMarksBelow()) {
    const int32_t bottom = GetBottomExtent(false);
    AddChordItem(pool, this, kArticulationAreaBelow, left, bottom - 5 * kStepUnits, right, bottom - kStepUnits,
                 newItems);
  }
}

void CNoteChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)extra;
  const CStemChunk* chord = GetStem();
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  if (!column || (item && (item->kind & CStemChunk::kAccidentalArea))) return;
  const int32_t w = chord->GetHeadWidth();
  const CBeamChunkData* beam = chord->GetBeam();
  const int32_t code = beam && beam->GetChords().size() > 1 ? kDurationQuarter : chord->GetDurationCode();
  const int32_t x = column->GetX() + w * GetHeadOffset() / 4;
  painter.PushColor(ColorFlags(flags), GetVoice(), 0);
  if (chord->IsGrace()) {
    painter.DrawGraceNoteHeadAt(x, GetPosition(), false);
  } else {
    painter.DrawNoteHeadAt(x, code, GetPosition(), false, GetHeadShape());
  }
  if (GetAccidental() != 0) {
    const int32_t accidentalX = column->GetX() + w * GetAccidentalOffset() / 4;
    if (chord->IsGrace()) {
      painter.DrawGraceAccidentalAt(accidentalX, GetPosition(), GetAccidental());
    } else {
      painter.DrawNoteAccidentalAt(accidentalX, GetPosition(), GetAccidental());
    }
  }
  painter.PopColor(1);
}
