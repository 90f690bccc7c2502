// The display items a measure contributes to its staff row and the staff
// lines it has the painter draw.

#include <vector>

#include "app/settings/PropertiesOwner.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/DisplayModes.h"
#include "score/layout/ItemOrigin.h"
#include "score/layout/PageLine.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/Tags.h"

namespace {

// Document options.
constexpr int32_t kOptionRhythmErrors = 8252;
constexpr int32_t kOptionShowClefsOnRows = 8254;
constexpr int32_t kShowClefsInFirstSystemOnly = 1;
// Clef item styles: a measure's own clef at its start, any other.
constexpr int32_t kOwnClefStyle = 1;
constexpr int32_t kOtherClefStyle = 129;
// Key signature items at a line start draw without naturals.
constexpr int32_t kKeyAtLineStart = 1;
// The vertical range of staff-wide items.
constexpr int32_t kStaffItemTop = 0x87fff00;
constexpr int32_t kStaffItemBottom = 0x8800900;
constexpr int32_t kLeftBarlineOfRow = 4;
constexpr int32_t kRightBarlineOfRow = 8;
constexpr int32_t kRepeatDots = 0x40;
constexpr int32_t kRepeatDotsValue = 0x40;
// Drawing flag that leaves out highlights and marks (printing).
constexpr uint32_t kPlainDrawing = 0x80;

bool Shown(const CChunk* chunk) { return chunk && (!chunk->IsHidden() || IsHiddenSymbolsMode()); }

bool IsRepeatStartKind(int32_t kind) { return kind == 4 || kind == 6 || kind == 7 || kind == 8; }

// One item for a symbol that covers the staff from x1 to x2, drawn from the
// origin.
int32_t AddItem(TDisplayItemPool& pool, CChunk* chunk, int32_t x1, int32_t x2, int32_t value, int32_t kind,
                std::vector<int32_t>& list, int32_t origin) {
  const int32_t index = pool.Take();
  TDisplayItem* item = pool.Get(index);
  item->kind = kind;
  SetItemOrigin(*item, origin);
  item->Set(chunk, x1, kStaffItemTop, x2, kStaffItemBottom, value);
  list.push_back(index);
  return index;
}

int32_t OptionOf(const IPropertiesOwner* options, int32_t id) { return options ? options->GetPropInt(id) : 0; }

// A barline at a line break ends one line and begins the next, and both
// lines draw it: a sign that marks where a passage starts (Segno, Coda)
// stands once, at the start of the next line, and an instruction once, at
// the end of the line it ends.
bool IsJumpDrawnAtThisSide(const CBarlineChunk& barline, const CJumpChunk& jump, bool left, bool lastInRow) {
  const bool sign = jump.GetKind() == kJumpSegno || jump.GetKind() == kJumpCoda;
  if (left) return sign || !barline.GetLeftSystem();
  return !sign || !lastInRow || !barline.GetRightSystem();
}

}  // namespace

void CMeasure::BuildDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space, std::vector<int32_t>& symbols,
                                 std::vector<int32_t>& columns, bool atLineStart, bool atLineEnd,
                                 const TLineColumn& lineColumn) {
  m_rowX = x;
  const IPropertiesOwner* options = GetDocumentProperties();
  CClefChunk* clef = m_startClef;
  const bool ownClef = clef && clef->GetMeasure() == this;
  if (atLineStart && clef && Shown(clef) &&
      (OptionOf(options, kOptionShowClefsOnRows) != kShowClefsInFirstSystemOnly || ownClef)) {
    const int32_t style = ownClef && clef->GetPosition() == 0 ? kOwnClefStyle : kOtherClefStyle;
    AddItem(pool, clef, x + lineColumn.halfSpace, x + lineColumn.clefEnd, style, 0, symbols, x);
  }
  if (m_keySignature && (atLineStart || OwnsKeySignature()) && Shown(m_keySignature)) {
    AddItem(pool, m_keySignature, x + lineColumn.clefEnd, x + lineColumn.keyEnd, atLineStart ? kKeyAtLineStart : 0, 0,
            symbols, x);
  }
  CTimeSignatureChunk* time = m_system ? m_system->GetTimeSignature() : nullptr;
  if (time && m_system->OwnsTimeSignature() && Shown(time)) {
    AddItem(pool, time, x + lineColumn.keyEnd, x + lineColumn.timeEnd, 0, 0, symbols, x);
  }
  std::vector<int32_t> made;
  for (CMeasureChunk* chunk : m_chunks) {
    if (!Shown(chunk)) continue;
    made.clear();
    chunk->CreateDisplayItems(pool, x, space, made);
    std::vector<int32_t> columnCopies;
    for (int32_t index : made) {
      TDisplayItem* item = pool.Get(index);
      if (item) SetItemOrigin(*item, x);
      if (!item || !(item->kind & TDisplayItem::kTimeColumn)) {
        symbols.push_back(index);
        continue;
      }
      columns.push_back(index);
      // The column draws its chords from the symbol list and its lyrics
      // from the column list: it gets an item in each.
      const TDisplayItem copy = *item;
      const int32_t symbol = pool.Take();
      SetItemOrigin(*pool.Get(symbol), x);
      pool.Get(symbol)->Set(chunk, copy.left, copy.top, copy.right, copy.bottom, copy.value);
      columnCopies.push_back(symbol);
    }
    // A click finds the column's chords, rests and heads before the column.
    symbols.insert(symbols.end(), columnCopies.begin(), columnCopies.end());
  }
  if (!atLineEnd || !m_system) return;
  const int32_t right = x + m_system->GetLayoutWidth();
  CSystem* next = m_system->GetNextSystem();
  CTimeSignatureChunk* nextTime = next ? next->GetTimeSignature() : nullptr;
  // Past the barline (at the right edge less the line end's reserve) the
  // courtesy key comes first, then the courtesy time ends the line.
  if (nextTime && nextTime != time && nextTime->GetCourtesy() != 0 && Shown(nextTime)) {
    AddItem(pool, nextTime, right - lineColumn.courtesyTime, right, 0, 0, symbols, x);
  }
  CMeasure* following = GetNextMeasureInStaff();
  CKeySignatureChunk* nextKey = following ? following->GetKeySignature() : nullptr;
  if (nextKey && nextKey != m_keySignature && nextKey->GetCourtesy() != 0 && Shown(nextKey)) {
    AddItem(pool, nextKey, right - lineColumn.courtesyKey, right - lineColumn.courtesyTime, 0, 0, symbols, x);
  }
}

void CMeasure::AddBarlineItems(TDisplayItemPool& pool, bool left, int32_t x, int32_t space,
                               std::vector<int32_t>& symbols, std::vector<int32_t>& barlines, bool firstRowOfLine,
                               bool lastInRow, const TLineColumn& lineColumn) {
  CBarlineChunk* barline = GetBarline(left);
  if (!Shown(barline)) return;
  if (left) {
    AddItem(pool, barline, x, x + lineColumn.contentStart + space, x, TDisplayItem::kBarline | kLeftBarlineOfRow,
            barlines, x);
  } else {
    AddItem(pool, barline, x - space, x + space, x,
            TDisplayItem::kBarline | (lastInRow ? kRightBarlineOfRow : 0), barlines, x);
  }
  if (firstRowOfLine) {
    for (int i = 0; i < barline->GetJumpCount(); ++i) {
      CJumpChunk* jump = barline->GetJump(i);
      if (Shown(jump) && IsJumpDrawnAtThisSide(*barline, *jump, left, lastInRow)) {
        AddItem(pool, jump, x - space, x + space, x, 0, symbols, x);
      }
    }
  }
  if (left && IsRepeatStartKind(barline->GetKind())) {
    const int32_t dots = x + lineColumn.timeEnd;
    AddItem(pool, barline, dots - space, dots + space, kRepeatDotsValue, TDisplayItem::kBarline | kRepeatDots,
            barlines, dots);
  }
}

void CMeasure::DrawStaff(IScorePainter& painter, uint32_t flags, int32_t extra) const {
  const IPropertiesOwner* options = GetDocumentProperties();
  const bool plain = (flags & kPlainDrawing) != 0;
  const bool highlight = !plain && (m_measureSelected || m_measureMarked);
  const bool rhythmError = !plain && m_rhythmError && options && options->GetPropBool(kOptionRhythmErrors);
  const int32_t width = m_system ? m_system->GetLayoutWidth() : 0;
  painter.DrawStaffLines(m_lineCount, m_bottomLinePosition, m_hiddenLines, width, m_repeatLast, highlight,
                         rhythmError, extra);
  if (m_system && m_system->GetMultiRestCount() > 0) {
    const int32_t inner = width - m_system->GetLeftInset() - m_system->GetRightInset();
    painter.DrawMultiRest(m_system->GetLeftInset() + inner / 2, m_system->GetMultiRestCount());
  }
}
