#include "score/layout/PageLine.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_set>
#include <vector>

#include "app/settings/PropertiesOwner.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "notation/DynamicsChunkData.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/LayoutUnits.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/SystemManager.h"

namespace {

// The piece's last line is stretched to the page's width only up to twice
// its bars' own widths; a shorter one is loosened by a quarter, about as much
// as a full line is stretched, so that it reads like the lines above it.
constexpr double kMostLastLineStretch = 2.0;
constexpr double kLastLineLooseness = 1.25;

}  // namespace

CPageLine::CPageLine(TStaffSlotPool* slotPool) : m_slotPool(slotPool) { m_columns.reserve(10); }

CPageLine::CPageLine(CPageLine&& other) noexcept
    : m_rows(std::move(other.m_rows)),
      m_columns(std::move(other.m_columns)),
      m_page(other.m_page),
      m_slotPool(other.m_slotPool),
      m_staffSlots(std::move(other.m_staffSlots)),
      m_height(other.m_height),
      m_columnsWidth(other.m_columnsWidth),
      m_width(other.m_width),
      m_naturalWidths(other.m_naturalWidths),
      m_leftIndent(other.m_leftIndent),
      m_rightIndent(other.m_rightIndent),
      m_nameOffset(other.m_nameOffset),
      m_verticalGap(other.m_verticalGap),
      m_extraTop(other.m_extraTop),
      m_visibleStaves(std::move(other.m_visibleStaves)) {
  other.m_rows.clear();
  other.m_staffSlots.clear();
  for (const auto& row : m_rows) row->SetLine(this);
  for (int32_t index : m_staffSlots) {
    if (TStaffSlot* slot = m_slotPool ? m_slotPool->Get(index) : nullptr) slot->line = this;
  }
}

CPageLine::~CPageLine() { ReleaseStaffSlots(); }

// ---- columns ----

void CPageLine::AddColumn(CSystem* column) {
  if (!column) return;
  if (m_columns.empty()) {
    m_verticalGap = column->GetParam(kSystemLineSpace);
    m_leftIndent = column->GetParam(kSystemLeftIndent);
    m_rightIndent = column->GetParam(kSystemRightIndent);
    m_nameOffset = column->GetParam(kSystemNameOffset);
    m_extraTop = column->GetParam(kSystemSpaceAbove);
  }
  TLineColumn entry;
  entry.column = column;
  m_columns.push_back(entry);
  column->OrVisibleStaves(m_visibleStaves);
  m_height = 0;
  m_columnsWidth = ClampToLayout(int64_t{m_columnsWidth} + column->GetWidth());
}

CSystem* CPageLine::GetSystem(int32_t i) const {
  return i >= 0 && i < GetColumnCount() ? m_columns[static_cast<size_t>(i)].column : nullptr;
}

int32_t CPageLine::FindColumn(const CSystem* column) const {
  for (size_t i = 0; i < m_columns.size(); ++i) {
    if (m_columns[i].column == column) return static_cast<int32_t>(i);
  }
  return -1;
}

bool CPageLine::IsFirstMeasure(const CMeasure* measure) const {
  return measure && measure->GetSystem() && measure->GetSystem() == GetFirstSystem();
}

bool CPageLine::IsLastMeasure(const CMeasure* measure) const {
  return measure && measure->GetSystem() && measure->GetSystem() == GetLastSystem();
}

bool CPageLine::FindMeasureAtX(const CMeasure* measure, int32_t lineX, int32_t& x) const {
  if (!measure || !measure->GetSystem()) return false;
  int64_t left = 0;
  for (const TLineColumn& entry : m_columns) {
    if (entry.column == measure->GetSystem()) {
      x = ClampToLayout(lineX - left);
      return true;
    }
    left += std::max(1, entry.column->GetLayoutWidth());
  }
  return false;
}

bool CPageLine::StartsWithPageBreak() const {
  const CSystem* first = GetFirstSystem();
  return first && first->IsLineBreakForced();
}

void CPageLine::SetWidth(int32_t pageContentWidth) {
  const int32_t available = pageContentWidth - m_leftIndent - m_rightIndent;
  int64_t sum = 0;
  for (const TLineColumn& entry : m_columns) sum += entry.column->GetWidth();
  if (sum > 0) {
    double scale = static_cast<double>(available) / static_cast<double>(sum);
    // The piece's last line, when its bars fill less than half of it, keeps
    // them near their own widths: stretched, a bar or two would stand as far
    // apart as a whole line's worth of notes.
    const CSystem* last = GetLastSystem();
    m_naturalWidths = scale > kMostLastLineStretch && last && !last->GetNextSystem();
    if (m_naturalWidths) scale = kLastLineLooseness;
    for (const TLineColumn& entry : m_columns) entry.column->ScaleWidth(scale);
  }
  m_width = available;
}

void CPageLine::UniformLineSpacing(CEditTransaction& transaction) {
  const CSystem* last = GetLastSystem();
  if (!last) return;
  const CSystem* model = last->GetNextSystem();
  if (!model) model = GetFirstSystem();
  for (size_t i = 1; i < m_columns.size(); ++i) {
    if (m_columns[i].column != model) model->CopyParamsTo(*m_columns[i].column, transaction, false, true);
  }
}

// ---- rows ----

CStaffRow* CPageLine::GetRow(int32_t i) const {
  return i >= 0 && i < GetRowCount() ? m_rows[static_cast<size_t>(i)].get() : nullptr;
}

int32_t CPageLine::GetRowIndex(const CStaffRow* row) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].get() == row) return static_cast<int32_t>(i);
  }
  return -1;
}

CStaffRow* CPageLine::FindRowOfStaff(const CStaff* staff) const {
  for (const auto& row : m_rows) {
    if (row->GetStaff() == staff) return row.get();
  }
  return nullptr;
}

CStaffRow* CPageLine::GetFirstRegularRow() const {
  for (const auto& row : m_rows) {
    if (!row->IsOssia()) return row.get();
  }
  return nullptr;
}

namespace {

// Fine positions: 256 a half space, the row's staff selector left out.
constexpr int32_t kFineStep = 256;
constexpr int32_t kFineMask = 0xffffff;
// No content pushes a row further than this from its neighbours.
constexpr int64_t kMaxContentRoom = 30000;

// A row's spaces above and below its staff hold at least what its chords and
// rests reach beyond the staff, with half a space to spare (the row beside
// it keeps as much), so that the notes on ledger lines of neighbouring rows
// and lines never meet.
// The height of a verse of lyrics as the painter sets it (layout units), 0
// where the lyrics are not drawn.
int64_t VerseHeight(const CStaffRow& row) {
  constexpr int32_t kLyricsHidden = 8247;
  constexpr int kLyricStyle = 1;
  const CStaff* staff = row.GetStaff();
  const CPart* part = staff ? staff->GetPart() : nullptr;
  const CScore* score = part ? part->GetScore() : nullptr;
  const IPropertiesOwner* options = part ? part->GetDocumentProperties() : nullptr;
  if (!score || (options && options->GetPropInt(kLyricsHidden) != 0)) return 0;
  const CETextStyleMgr& styles = score->GetTextStyles();
  if (styles.GetSize() == 0) return 0;
  const int style = styles.GetSize() > kLyricStyle ? kLyricStyle : 0;
  return std::abs(int64_t{styles.GetAt(style).lf.GetHeight()}) * 127 * 3 / 4;
}

// The staff's spans that may lie over its bars from the first to the last
// column, each once. The staff's index of spans finds them from the bars
// near the line: a walk over every span of the staff for every line made a
// long score's layout grow with the square of its length.
std::vector<CLongChunkData*> SpansOverColumns(const CStaff& staff, int32_t firstColumn, int32_t lastColumn) {
  std::vector<CLongChunkData*> spans;
  std::unordered_set<const CLongChunkData*> seen;
  for (int32_t column = firstColumn; column <= lastColumn; ++column) {
    for (CLongChunkData* span : staff.GetSpanReach().SpansThatMayHold(staff, column)) {
      if (seen.insert(span).second) spans.push_back(span);
    }
  }
  return spans;
}

void FitSpacesToContent(CStaffRow& row) {
  int32_t top = row.GetTopLine() * kFineStep;
  int32_t bottom = row.GetBottomLine() * kFineStep;
  int32_t verses = 0;
  // A tablature staff writes its notes as numbers on its lines: the places
  // of their heads are no ink outside it.
  const bool tablature = row.IsTablature();
  for (const CMeasure* measure : row.GetMeasures()) {
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      if (column) verses = std::max(verses, column->GetLyricCount());
      if (!column || !column->HasAnyVoice() || tablature) continue;
      top = std::max(top, column->GetTopExtent() & kFineMask);
      const int32_t low = column->GetBottomExtent();
      if (low != std::numeric_limits<int32_t>::max()) bottom = std::min(bottom, low & kFineMask);
    }
  }
  // A hairpin on the line reaches out from the staff as far as its opening,
  // above the staff as well as below, clear of the lines next to it.
  const CStaff* staff = row.GetStaff();
  if (staff && !row.GetMeasures().empty() && !tablature) {
    const int32_t firstColumn = row.GetMeasures().front()->GetColumnIndex();
    const int32_t lastColumn = row.GetMeasures().back()->GetColumnIndex();
    for (const CLongChunkData* span : SpansOverColumns(*staff, firstColumn, lastColumn)) {
      const auto* hairpin = dynamic_cast<const CHairpinChunkData*>(span);
      if (!hairpin || hairpin->IsHidden() || !hairpin->GetStartMarker() || !hairpin->GetEndMarker()) continue;
      const CMeasure* start = hairpin->GetStartMarker()->GetMeasure();
      const CMeasure* end = hairpin->GetEndMarker()->GetMeasure();
      if (!start || !end) continue;
      if (end->GetColumnIndex() < firstColumn || start->GetColumnIndex() > lastColumn) continue;
      const int32_t code = hairpin->GetBasePitch() & kFineMask;
      const int32_t opening = std::clamp(hairpin->GetProperty0(), 0, kFineMask / 2);
      top = std::max(top, std::min(code + opening, kFineMask));
      bottom = std::min(bottom, std::max(code - opening, 0));
    }
  }
  const int64_t space = row.GetStaffSpace();
  const auto room = [space](int64_t reach) {
    return static_cast<int32_t>(std::min<int64_t>(reach * space / (2 * kFineStep) + space / 2, kMaxContentRoom));
  };
  const int64_t above = int64_t{top} - int64_t{row.GetTopLine()} * kFineStep;
  const int64_t below = int64_t{row.GetBottomLine()} * kFineStep - bottom;
  if (above > 0) row.SetSpaceAbove(std::max(row.GetSpaceAbove(), room(above)));
  if (below > 0) row.SetSpaceBelow(std::max(row.GetSpaceBelow(), room(below)));
  // The verses hang one under another from two spaces under the staff, or
  // lower where the painter sets the first verse's letters (three quarters
  // of a verse high) half a space below the lowest ink of the row.
  if (verses > 0) {
    const int64_t verse = VerseHeight(row);
    const int64_t ink = std::max<int64_t>(below, 0) * space / (2 * kFineStep);
    const int64_t lyrics = std::max(2 * space, ink + space / 2 + verse * 3 / 4) + verses * verse + space / 2;
    row.SetSpaceBelow(std::max<int32_t>(row.GetSpaceBelow(), static_cast<int32_t>(std::min(lyrics, kMaxContentRoom))));
  }
}

}  // namespace

void CPageLine::BuildRows(TLayoutPools& pools) {
  m_rows.clear();
  m_height = 0;
  const CSystem* first = GetFirstSystem();
  if (!first) return;
  const auto staves = static_cast<size_t>(first->GetMeasureCount());
  if (m_visibleStaves.size() < staves) m_visibleStaves.resize(staves, false);
  if (std::none_of(m_visibleStaves.begin(), m_visibleStaves.begin() + static_cast<std::ptrdiff_t>(staves),
                   [](bool bit) { return bit; })) {
    // A line never goes without a staff: the first regular one stays shown.
    const CSystemManager* grid = first->GetManager();
    const int32_t index = grid ? grid->IndexOfStaff(grid->GetRegularStaff(0)) : 0;
    if (index >= 0 && static_cast<size_t>(index) < staves) m_visibleStaves[static_cast<size_t>(index)] = true;
  }
  for (size_t i = 0; i < staves; ++i) {
    const auto slot = static_cast<int32_t>(i);
    if (!m_visibleStaves[i]) {
      for (const TLineColumn& entry : m_columns) {
        if (CMeasure* measure = entry.column->GetMeasure(slot)) measure->SetShownOnLine(false);
      }
      continue;
    }
    const CMeasure* head = first->GetMeasure(slot);
    auto row = std::make_unique<CStaffRow>(head ? head->GetStaff() : first->GetStaffOf(slot), this,
                                           &pools.displayItems, &pools.nudgeHandles, &pools.velocityHandles,
                                           &pools.tempoPoints);
    for (const TLineColumn& entry : m_columns) {
      CMeasure* measure = entry.column->GetMeasure(slot);
      if (!measure) continue;
      row->AddMeasure(measure);
      measure->SetShownOnLine(true);
    }
    row->EnsureStaffHeight();
    FitSpacesToContent(*row);
    m_rows.push_back(std::move(row));
  }
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const CStaff* previous = i > 0 ? m_rows[i - 1]->GetStaff() : nullptr;
    const CStaff* next = i + 1 < m_rows.size() ? m_rows[i + 1]->GetStaff() : nullptr;
    m_rows[i]->UpdateGroupMarks(previous, next);
  }
}

// ---- height ----

int32_t CPageLine::GetHeight() {
  if (m_height == 0) m_height = ComputeHeight();
  return m_height;
}

int32_t CPageLine::ComputeHeight() const {
  int64_t height = int64_t{m_extraTop} + 2 * int64_t{m_verticalGap};
  for (const auto& row : m_rows) height += int64_t{row->GetSpaceAbove()} + row->GetSpaceBelow() + row->GetStaffHeight();
  return ClampToLayout(height);
}

int64_t CPageLine::GetSpacesHeight() const {
  int64_t spaces = 0;
  for (const auto& row : m_rows) spaces += int64_t{row->GetSpaceAbove()} + row->GetSpaceBelow();
  return spaces;
}

void CPageLine::ShrinkToFit(int32_t excess) {
  const int64_t spaces = GetSpacesHeight();
  if (spaces < excess || spaces == 0) return;
  // Each space times (1 - excess / spaces), exactly, truncated toward zero.
  const auto shrunk = [&](int32_t space) { return ClampToLayout(space * (spaces - excess) / spaces); };
  for (const auto& row : m_rows) {
    row->SetSpaceAbove(shrunk(row->GetSpaceAbove()));
    row->SetSpaceBelow(shrunk(row->GetSpaceBelow()));
  }
  m_height = 0;
}

// ---- horizontal metrics ----

int32_t CPageLine::LargestStaffSpace(bool tablatureThird) const {
  int32_t largest = 0;
  for (const auto& row : m_rows) {
    const int32_t space = tablatureThird && row->IsTablature() ? row->GetStaffSpace() / 3 : row->GetStaffSpace();
    largest = std::max(largest, space);
  }
  return largest;
}

void CPageLine::ComputeColumnStarts() {
  const int32_t a = LargestStaffSpace(true);
  for (size_t i = 0; i < m_columns.size(); ++i) {
    TLineColumn& entry = m_columns[i];
    const bool opensRepeat = entry.column->OpensRepeat();
    entry.halfSpace = a / 2;
    if (i == 0) {
      int32_t clef = 0;
      for (const auto& row : m_rows) clef = std::max(clef, row->GetStartWidth(0));
      entry.clefEnd = clef + entry.halfSpace;
    } else {
      entry.clefEnd = entry.halfSpace + (opensRepeat ? a + a / 2 : 0);
    }
    entry.keyEnd = entry.clefEnd;
    for (const auto& row : m_rows) {
      entry.keyEnd = std::max(entry.keyEnd, entry.clefEnd + row->GetKeyWidth(static_cast<int32_t>(i)));
    }
    entry.timeEnd = entry.keyEnd + entry.column->TimeSignatureWidth(a);
    entry.contentStart = entry.timeEnd;
    if (i == 0 && opensRepeat) {
      // The repeat sign of a line's first column stands after the signatures.
      entry.timeEnd += a;
      entry.contentStart = entry.timeEnd + 2 * a;
    }
    entry.column->SetLeftInset(entry.contentStart);
  }
  // A line near its bars' own widths gives its first bar the room of the
  // clef, key and time before its notes on top of its width, as far as the
  // line reaches.
  if (m_naturalWidths && !m_columns.empty()) {
    CSystem& first = *m_columns.front().column;
    int64_t others = 0;
    for (size_t i = 1; i < m_columns.size(); ++i) others += m_columns[i].column->GetLayoutWidth();
    const auto loose = static_cast<int64_t>(first.GetWidth() * kLastLineLooseness);
    const int64_t widened = std::min<int64_t>(loose + m_columns.front().contentStart, int64_t{m_width} - others);
    if (widened > loose) first.ScaleWidth(static_cast<double>(widened) / first.GetWidth());
  }
}

void CPageLine::ComputeLineEnd() {
  const int32_t a = LargestStaffSpace(false);
  for (TLineColumn& entry : m_columns) {
    entry.courtesyTime = entry.courtesyKey = entry.courtesyEnd = entry.endReserve = 0;
  }
  if (!m_columns.empty()) {
    TLineColumn& last = m_columns.back();
    if (const CSystem* following = last.column->GetNextSystem()) {
      const CTimeSignatureChunk* time = following->GetTimeSignature();
      if (time && time != last.column->GetTimeSignature() && time->GetCourtesy() != 0) last.courtesyTime = 2 * a;
      last.courtesyKey = last.courtesyTime;
      for (const auto& row : m_rows) {
        const CMeasure* here = row->GetMeasures().empty() ? nullptr : row->GetMeasures().back();
        const int32_t slot = here ? last.column->IndexOfMeasure(here) : -1;
        const CMeasure* there = slot >= 0 ? following->GetMeasure(slot) : nullptr;
        const CKeySignatureChunk* key = there ? there->GetKeySignature() : nullptr;
        if (!key || key == here->GetKeySignature() || key->GetCourtesy() == 0) continue;
        last.courtesyKey = std::max(last.courtesyKey, last.courtesyTime + key->GetWidth(row->GetStaffSpace(), true));
      }
      last.courtesyEnd = last.courtesyKey == last.courtesyTime ? last.courtesyKey : last.courtesyKey + a / 2;
      last.endReserve = last.courtesyEnd;
    }
  }
  for (const TLineColumn& entry : m_columns) entry.column->SetRightInset(entry.endReserve);
}

void CPageLine::RefreshMetrics() {
  ComputeColumnStarts();
  ComputeLineEnd();
}

// ---- staff slots ----

void CPageLine::ReleaseStaffSlots() {
  if (m_slotPool) {
    for (int32_t index : m_staffSlots) m_slotPool->Free(index);
  }
  m_staffSlots.clear();
}

const TStaffSlot* CPageLine::GetStaffSlot(int32_t regularIndex) const {
  if (!m_slotPool || regularIndex < 0 || static_cast<size_t>(regularIndex) >= m_staffSlots.size()) return nullptr;
  return m_slotPool->Get(m_staffSlots[static_cast<size_t>(regularIndex)]);
}

void CPageLine::BuildStaffSlots() {
  ReleaseStaffSlots();
  const CSystem* first = GetFirstSystem();
  const CSystemManager* grid = first ? first->GetManager() : nullptr;
  if (!m_slotPool || !grid) return;
  const std::vector<CStaff*> staves = grid->GetStaves();
  std::vector<int32_t> slots;
  slots.reserve(staves.size());
  for (CStaff* staff : staves) {
    const int32_t index = m_slotPool->Take();
    TStaffSlot* slot = m_slotPool->Get(index);
    slot->staff = staff;
    slot->line = this;
    slots.push_back(index);
  }
  // Each row's staff centre, from the top of the first staff's space.
  std::vector<bool> placed(staves.size(), false);
  std::vector<int32_t> ys(staves.size(), 0);
  int32_t sum = 0;
  for (size_t r = 0; r < m_rows.size(); ++r) {
    CStaffRow* row = m_rows[r].get();
    const int32_t height = row->GetStaffHeight();
    if (r > 0) sum += row->GetSpaceAbove();
    sum += height / 2;
    const int32_t s = row->GetStaffIndex();
    if (s >= 0 && static_cast<size_t>(s) < staves.size()) {
      TStaffSlot* slot = m_slotPool->Get(slots[static_cast<size_t>(s)]);
      slot->row = row;
      slot->x = 0;
      slot->y = sum;
      placed[static_cast<size_t>(s)] = true;
      ys[static_cast<size_t>(s)] = sum;
    }
    sum += height - height / 2 + row->GetSpaceBelow();
  }
  // A hidden staff sits on the straight line between the shown staves around
  // it; before the first row the line starts one staff above the first row.
  const CStaffRow* top = GetFirstRow();
  int32_t previousAt = -1;
  int32_t previousY = top ? -top->GetSpaceAbove() - top->GetStaffHeight() / 2 : 0;
  const auto count = static_cast<int32_t>(staves.size());
  for (int32_t s = 0; s < count;) {
    if (placed[static_cast<size_t>(s)]) {
      previousAt = s;
      previousY = ys[static_cast<size_t>(s)];
      ++s;
      continue;
    }
    int32_t nextAt = s;
    while (nextAt < count && !placed[static_cast<size_t>(nextAt)]) ++nextAt;
    const int32_t nextY = nextAt < count ? ys[static_cast<size_t>(nextAt)] : sum;
    const int32_t step = (nextY - previousY) / (nextAt - previousAt);
    for (; s < nextAt; ++s) m_slotPool->Get(slots[static_cast<size_t>(s)])->y = previousY + step * (s - previousAt);
  }
  for (size_t s = 0; s < staves.size(); ++s) {
    if (staves[s] && staves[s]->IsOssia()) {
      m_slotPool->Free(slots[s]);
    } else {
      m_staffSlots.push_back(slots[s]);
    }
  }
}
