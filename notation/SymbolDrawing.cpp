// How rests, clefs, key and time signatures, barlines and jumps draw
// themselves through the score painter. Horizontal values are layout units
// from the painter's current x, the left edge of the measure being drawn (a
// barline's own x for barlines and jumps); clefs, keys and time signatures
// stand where their display items put them. Positions are the symbols' own.

#include <string>

#include "app/settings/PropertiesOwner.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/ClefKinds.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/RestChunk.h"
#include "notation/RestShapes.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ItemOrigin.h"
#include "score/layout/PageLine.h"
#include "score/layout/ScorePainter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/System.h"

namespace {

constexpr int32_t kOwnStaff = 0x80000;
constexpr int32_t kBottomLine = 0x8000;
// The barline's drawing always shows at full strength.
constexpr uint32_t kFullStrength = 0x08;
// Item values.
constexpr int32_t kSmallItem = 0x1;          // clefs: bit clear draws the small glyph
constexpr int32_t kWithoutNaturals = 0x1;    // key signatures
constexpr int32_t kRepeatStartCopy = 0x40;   // barlines
// Document options of bar numbers.
constexpr int32_t kOptionNumberFirstBar = 8241;
constexpr int32_t kOptionBarNumbers = 8243;

int32_t HeadWidth(const CMeasure* measure) {
  return (measure ? measure->GetLayoutLineDistance() : CMeasure::kDefaultLineDistance) * 9 / 8;
}

}  // namespace

void CRestChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  if (flags & (kFermataAboveArea | kFermataBelowArea)) return;
  const CMeasure* measure = GetMeasure();
  // A rest on a tablature staff is a note value of the rhythm line, which
  // the tablature staff draws.
  if (measure && measure->IsTablatureStaff()) return;
  const int32_t code = GetDurationCode();
  const int32_t w = HeadWidth(measure);
  const int32_t x = (GetColumn() ? GetColumn()->GetX() : 0) + w * GetHorizontalShift() / 4;
  painter.PushColor(ColorFlags(flags), GetVoice(), 0);
  painter.DrawRestAt(x, code, m_position);
  if (GetDots() > 0) {
    painter.DrawRestDotsAt(x, code, GetDots(), m_position + RestDotsRaise(code));
  }
  if (GetFermata() != 0) {
    const int fermata = static_cast<uint8_t>(GetFermata());
    painter.DrawArticulationsAt(x + w / 2, GetTopExtent() / 256 + 2, GetBottomExtent() / 256 - 4, nullptr, fermata);
  }
  painter.PopColor(1);
}

void CClefChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)extra;
  const CMeasure* measure = GetMeasure();
  painter.PushColor(ColorFlags(flags), -1, 0);
  // At a line start the clef, a tablature's string names too, stands where
  // the line's layout gives it room, before the key and time.
  const int32_t x = item ? item->left - GetItemOrigin(*item) : GetX();
  if (m_kind == kClefTablature && !m_stringPitches.empty()) {
    const int32_t lines = measure ? measure->GetLineCount() : CMeasure::kDefaultLineCount;
    const int32_t bottom = kOwnStaff | (kBottomLine + 5 - lines);
    for (int32_t i = 0; i < lines; ++i) {
      painter.DrawTabClefText(x, bottom + 2 * i, StringPitchName(GetTabStringPitch(i)));
    }
  } else {
    const TClefForm& form = ClefForm(m_kind);
    const bool small = item && !(item->value & kSmallItem);
    painter.DrawClefAt(form.glyph, x, kOwnStaff | form.glyphLine, small);
  }
  painter.PopColor(1);
}

void CKeySignatureChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)extra;
  const CMeasure* measure = m_measures.empty() ? nullptr : m_measures.front();
  const CClefChunk* clef = measure ? measure->GetStartClef() : nullptr;
  const int32_t clefKind = clef ? clef->GetKind() : kClefTreble;
  if (clefKind == kClefPercussion || clefKind == kClefTablature) return;
  const TKeyDrawing drawing = PlanDrawing(clefKind, !(item && (item->value & kWithoutNaturals)));
  std::vector<int32_t> naturals, accidentals;
  for (int32_t offset : drawing.naturals) naturals.push_back(kOwnStaff | (kBottomLine + offset));
  for (int32_t offset : drawing.accidentals) accidentals.push_back(kOwnStaff | (kBottomLine + offset));
  painter.PushColor(ColorFlags(flags), -1, 0);
  painter.DrawKeySignatureAt(item ? item->left - GetItemOrigin(*item) : 0, drawing.accidentalKind, static_cast<int>(naturals.size()),
                             naturals.data(), static_cast<int>(accidentals.size()), accidentals.data());
  painter.PopColor(1);
}

void CTimeSignatureChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)extra;
  const int32_t x = item ? item->left - GetItemOrigin(*item) + (item->right - item->left) / 2 : 0;
  painter.PushColor(ColorFlags(flags), -1, 0);
  painter.DrawTimeSignatureAt(x, m_numerator, m_denominator, false);
  painter.PopColor(1);
}

void CJumpChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  painter.PushColor(ColorFlags(flags), -1, 0);
  painter.DrawJumpAt(m_offset, m_positionCode, m_kind);
  painter.PopColor(1);
}

void CBarlineChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  // The repeat dots of a row's list carry their mark in the kind, since the
  // value of a barline item is its x.
  const bool copy = item && ((item->kind & TDisplayItem::kBarline) ? (item->kind & kRepeatStartCopy) != 0
                                                                   : (item->value & kRepeatStartCopy) != 0);
  // The page line being drawn says where its lines start and end; a barline
  // drawn outside any line starts and ends the part's one line.
  const CPageLine* line = item && item->row ? item->row->GetLine() : nullptr;
  const bool lineStart = !copy && (line ? line->GetFirstSystem() == m_rightColumn : !m_leftColumn);
  const bool lineEnd = line ? line->GetLastSystem() == m_leftColumn : !m_rightColumn;
  painter.PushColor(ColorFlags(flags) | kFullStrength, -1, 0);
  painter.DrawBarline(copy ? 4 : m_kind, lineStart, lineEnd);
  if (!copy) {
    const IPropertiesOwner* options = m_part ? m_part->GetDocumentProperties() : nullptr;
    const int32_t mode = options ? options->GetPropInt(kOptionBarNumbers) : 0;
    const bool upbeat = m_rightColumn && m_rightColumn->IsPickup();
    const bool shown = !upbeat && (m_leftColumn || (options && options->GetPropBool(kOptionNumberFirstBar)));
    const bool here = mode == 1 ? lineStart : mode > 0 || mode < 0;
    if (shown && mode != 0 && here && m_barNumber > 0 && !lineEnd && m_endingNumbers == 0) {
      painter.DrawMeasureNumber(m_barNumber);
    }
  }
  const bool repeatStartKind = m_kind == 4 || m_kind == 6 || m_kind == 7 || m_kind == 8;
  const uint32_t numbers = lineStart && repeatStartKind ? 0 : m_endingNumbers;
  painter.DrawVolta(lineStart, lineEnd, numbers, !copy && m_endingClose != 0);
  if (extra != 0) {
    for (CJumpChunk* jump : m_jumps) {
      if (jump) jump->Draw(painter, nullptr, flags & ~kDrawSelected, extra);
    }
  }
  painter.PopColor(1);
}
