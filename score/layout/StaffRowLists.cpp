// The display lists of a staff row: building them from the measures, the
// ossia ranges, the nudge and velocity handles, drawing the items and the
// rubber-band selection over them.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "notation/TempoMarkChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayModes.h"
#include "score/layout/ItemOrigin.h"
#include "score/layout/PageLine.h"
#include "score/layout/RowPlacement.h"
#include "score/layout/ScoreEditController.h"
#include "score/layout/ScorePainter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Selection.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Document option: lyrics (time-column items) are drawn only while it is 0.
constexpr int32_t kOptionLyricsHidden = 8247;
constexpr uint32_t kOssiaSegmentTag = MakeTag("oss~");
// Drawing flags of the symbols.
constexpr uint32_t kDrawSelected = 1;
constexpr uint32_t kDrawSecondFlag = 2;
constexpr uint32_t kDrawHidden = 0x10;
constexpr uint32_t kFullColor = 8;
constexpr uint32_t kPrintColor = 128;
// Application option "Print colors".
constexpr int32_t kOptionPrintColors = 1539;
// The velocity handle of a time column.
constexpr int32_t kVelocityHandleTop = 0x87ff900;
constexpr int32_t kVelocityHandleBottom = 0x8800f00;
constexpr int32_t kVelocityHandleWidth = 4;
// The measures' band of the rubber-band selection.
constexpr int32_t kMeasureBandTop = 0x8800000;
constexpr int32_t kMeasureBandBottom = 0x8800800;
constexpr int32_t kSideLimit = 65535;

// BuildDisplayLists sorts the symbols by this value. Each side is cut to 65535 before multiplying,
// so two huge sides still give a product that fits easily in 64 bits: an item 70000 wide and 100
// high counts as 65535 * 100 = 6553500.
int64_t ClampedArea(const TDisplayItem& item) {
  const int64_t width = std::min<int64_t>(int64_t{item.right} - item.left, kSideLimit);
  const int64_t height = std::min<int64_t>(int64_t{item.bottom} - item.top, kSideLimit);
  return width * height;
}

// Both ends count as inside, so an item that merely touches the range overlaps it. The last test
// is for an item wider than the range: with a range from 100 to 200, an item from 50 to 250 has
// neither end inside, yet it covers the range.
bool OverlapsRange(const TDisplayItem& item, const TOssiaRange& range) {
  const auto inside = [&range](int32_t x) { return x >= range.from && x <= range.to; };
  return inside(item.left) || inside(item.right) || (item.left <= range.from && item.right >= range.to);
}

// Closes the gap after the first match, so the rest of the list, such as the symbols sorted by
// area, keeps its order. An index that is not in the list changes nothing and gives false.
bool Erase(std::vector<int32_t>& list, int32_t index) {
  const auto it = std::find(list.begin(), list.end(), index);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// The row's flags with the symbol's own state.
uint32_t SymbolFlags(const CChunk& chunk, uint32_t base) {
  uint32_t flags = base;
  if (chunk.IsSelected()) flags |= kDrawSelected;
  if (chunk.IsMarked()) flags |= kDrawSecondFlag;
  if (chunk.IsHidden()) flags |= kDrawHidden;
  return flags;
}

// The document's options are reached through the first measure, so a row without one gives null
// and the caller has to choose a default.
const IPropertiesOwner* OptionsOf(const CStaffRow& row) {
  const CMeasure* first = row.GetFirstMeasure();
  return first ? first->GetDocumentProperties() : nullptr;
}

}  // namespace

// The kind is read as bits and the time column is tested first, so it wins if both bits are set.
// Just the row's list changes here; the pool slot is neither released nor freed.
void CStaffRow::RemoveItem(int32_t kind, int32_t index) {
  if (kind & TDisplayItem::kTimeColumn) {
    Erase(m_timeColumnItems, index);
  } else if (kind & TDisplayItem::kBarline) {
    Erase(m_barlineItems, index);
  } else {
    Erase(m_symbolItems, index);
  }
}

void CStaffRow::RemoveNudgeHandle(int32_t index) { Erase(m_nudgeHandles, index); }

void CStaffRow::ClearDisplayLists(bool keepSymbols) {
  ReleaseItems(m_displayPool, m_timeColumnItems);
  if (keepSymbols) return;
  ReleaseItems(m_displayPool, m_symbolItems);
  ReleaseItems(m_displayPool, m_barlineItems);
  m_listsBuilt = false;
}

void CStaffRow::ClearVelocityHandles() {
  ReleaseItems(m_velocityPool, m_velocityHandles);
  m_velocityBuilt = false;
}

void CStaffRow::ClearTempoPoints() {
  ReleaseItems(m_tempoPool, m_tempoPoints);
  m_tempoBuilt = false;
  m_tempoFrom = m_tempoTo = -1;
}

void CStaffRow::ClearNudgeHandles() {
  ReleaseItems(m_handlePool, m_nudgeHandles);
  m_handlesBuilt = false;
}

// Walks the measures from left to right with x as the start of the current one, counted from the
// row's start, then sorts the symbols and points the items back to this row. With timeColumnsOnly
// the symbols and barlines stay, and the time columns are left empty while the document hides
// lyrics. Without a display pool the old lists stay untouched.
void CStaffRow::BuildDisplayLists(const std::vector<TLineColumn>& columns, bool timeColumnsOnly) {
  if (!m_displayPool) return;
  ClearDisplayLists(timeColumnsOnly);
  TDisplayItemPool& pool = *m_displayPool;
  const IPropertiesOwner* options = OptionsOf(*this);
  const bool lyricsShown = !options || options->GetPropInt(kOptionLyricsHidden) == 0;
  const bool firstRow = m_line && m_line->GetFirstRow() == this;
  // The shorter of the two lists sets the count, so neither is read past its end, and the last
  // measure is the last one built here.
  const size_t count = std::min(m_measures.size(), columns.size());
  int32_t x = 0;
  for (size_t i = 0; i < count; ++i) {
    CMeasure* measure = m_measures[i];
    const TLineColumn& column = columns[i];
    const bool last = i + 1 == count;
    if (!timeColumnsOnly) {
      if (i == 0) {
        measure->AddBarlineItems(pool, true, x, m_staffSpace, m_symbolItems, m_barlineItems, firstRow, last, column);
      }
      measure->BuildDisplayItems(pool, x, m_staffSpace, m_symbolItems, m_timeColumnItems, i == 0, last, column);
    } else if (lyricsShown) {
      // Only the columns' items are made again; the symbols keep theirs.
      std::vector<int32_t> symbols;
      // BuildDisplayItems fills both lists in one call. The symbols go into a scratch list that is
      // released at once, because m_symbolItems still holds the earlier ones and would otherwise
      // get a second set.
      measure->BuildDisplayItems(pool, x, m_staffSpace, symbols, m_timeColumnItems, i == 0, last, column);
      ReleaseItems(m_displayPool, symbols);
    }
    // x moves on before the closing barline is placed, so the barline lands at the measure's end
    // less courtesyEnd: from x 0 with width 500 and courtesyEnd 60 it goes to 440, while the next
    // measure starts at 500. A missing column adds no width.
    x += column.column ? column.column->GetLayoutWidth() : 0;
    if (!timeColumnsOnly) {
      measure->AddBarlineItems(pool, false, x - column.courtesyEnd, m_staffSpace, m_symbolItems, m_barlineItems,
                               firstRow, last, column);
    }
  }
  if (!timeColumnsOnly) {
    // HitTestItems takes the first item that fits, so a small symbol must come before a large one
    // around it, or the large one would catch the click. Being stable, the sort leaves symbols of
    // equal area in the order they were built.
    std::stable_sort(m_symbolItems.begin(), m_symbolItems.end(),
                     [&pool](int32_t a, int32_t b) { return ClampedArea(*pool.Get(a)) < ClampedArea(*pool.Get(b)); });
    for (int32_t index : m_symbolItems) pool.Get(index)->row = this;
    for (int32_t index : m_barlineItems) pool.Get(index)->row = this;
  }
  for (int32_t index : m_timeColumnItems) pool.Get(index)->row = this;
  if (IsOssia()) {
    BuildOssiaRanges();
    DropItemsOutsideOssia();
  }
  if (!timeColumnsOnly) m_listsBuilt = true;
}

// Each range takes the left and right of a segment's item, so the symbols must be built first. A
// segment without a span gets id 0, the same value FindOssiaRangeAt gives when no range is hit.
void CStaffRow::BuildOssiaRanges() {
  m_ossiaRanges.clear();
  if (!m_displayPool) return;
  for (int32_t index : m_symbolItems) {
    const TDisplayItem* item = m_displayPool->Get(index);
    if (!item || !item->chunk || item->chunk->GetTag() != kOssiaSegmentTag) continue;
    const auto* segment = dynamic_cast<const CLongChunk*>(item->chunk);
    const CScoreObject* span = segment ? segment->GetSpan() : nullptr;
    m_ossiaRanges.push_back({item->left, item->right, span ? span->GetId() : 0});
  }
}

// The ossia segments themselves stay, and barlines and time columns are not looked at. If the row
// has no ranges, all the other symbols are dropped.
void CStaffRow::DropItemsOutsideOssia() {
  if (!m_displayPool) return;
  std::vector<int32_t> dropped;
  for (int32_t index : m_symbolItems) {
    const TDisplayItem* item = m_displayPool->Get(index);
    if (!item || (item->chunk && item->chunk->GetTag() == kOssiaSegmentTag)) continue;
    const bool kept = std::any_of(m_ossiaRanges.begin(), m_ossiaRanges.end(),
                                  [item](const TOssiaRange& range) { return OverlapsRange(*item, range); });
    if (!kept) dropped.push_back(index);
  }
  // Runs after the walk above, so that no item is released while m_symbolItems is being iterated.
  // Release works on the item in the slot and therefore comes before Free.
  for (int32_t index : dropped) {
    m_displayPool->Get(index)->Release();
    m_displayPool->Free(index);
  }
}

// Works from m_symbolItems, so the display lists have to be built first. A column whose average
// velocity is 0 or less gets no handle, and SetVelocityRamp, which walks the handles, then passes
// it by. If a pool is missing, m_velocityBuilt stays false.
void CStaffRow::BuildVelocityHandles() {
  ClearVelocityHandles();
  if (!m_displayPool || !m_velocityPool) return;
  for (int32_t index : m_symbolItems) {
    const TDisplayItem* item = m_displayPool->Get(index);
    auto* column = item && item->chunk && item->chunk->GetTag() == tags::kVertical
                       ? static_cast<CVerticalEventChunk*>(item->chunk)
                       : nullptr;
    if (!column || column->GetAverageVelocity() <= 0) continue;
    const int32_t left = item->left;
    const int32_t handle = m_velocityPool->Take();
    TVelocityHandle* point = m_velocityPool->Get(handle);
    point->chunk = column;
    // The handle sits just left of the column's item: for an item starting at 1000 it runs from
    // 996 to 1000. Its middle, 998, is the point where SetVelocityRamp reads the ramp.
    point->x = left - kVelocityHandleWidth;
    point->y = kVelocityHandleTop;
    point->value = left - kVelocityHandleWidth;
    point->right = left;
    point->bottom = kVelocityHandleBottom;
    m_velocityHandles.push_back(handle);
  }
  for (int32_t handle : m_velocityHandles) m_velocityPool->Get(handle)->row = this;
  m_velocityBuilt = true;
}

// The chunks add their handles to m_nudgeHandles themselves, and the row is filled in for all of
// them afterwards. On an ossia row the barlines are not asked for handles. Each chunk is handed a
// copy of its item, which stays valid whatever the call does to the display pool.
void CStaffRow::BuildNudgeHandles() {
  ClearNudgeHandles();
  if (!m_displayPool || !m_handlePool) return;
  const auto create = [this](int32_t index) {
    const TDisplayItem* item = m_displayPool->Get(index);
    if (!item || !item->chunk) return;
    const TDisplayItem copy = *item;
    copy.chunk->CreateNudgeHandles(*m_handlePool, m_nudgeHandles, &copy);
  };
  for (int32_t index : std::vector<int32_t>(m_symbolItems)) create(index);
  if (!IsOssia()) {
    for (int32_t index : std::vector<int32_t>(m_barlineItems)) create(index);
  }
  for (int32_t handle : m_nudgeHandles) {
    if (TNudgeHandle* h = m_handlePool->Get(handle)) h->row = this;
  }
  m_handlesBuilt = true;
}

// Without a controller, or in page format mode, the "Print colors" option alone decides the
// result. While editing, full color is given to the active row, and the nudge and hidden-symbols
// modes add their own bits.
uint32_t CStaffRow::GetDrawingFlags(const CScoreEditController* controller) const {
  if (!controller || controller->IsPageFormatMode()) {
    return GetAppPropBool(kOptionPrintColors) ? kFullColor : kPrintColor;
  }
  uint32_t flags = controller->IsRowActive(this) ? kFullColor : 0;
  if (controller->IsNudgeMode()) flags |= IScorePainter::kNudgeMode;
  if (controller->IsHiddenSymbolsMode()) flags |= IScorePainter::kHiddenSymbolsMode;
  return flags;
}

void CStaffRow::DrawSymbolItems(IScorePainter& painter, const CScoreEditController* controller,
                                const TItemRect* clip) {
  if (!m_displayPool) return;
  const uint32_t base = GetDrawingFlags(controller);
  (void)PlaceFloatingItems(*this);
  // The painter's x is the row's start; each symbol draws from its origin.
  const int32_t rowStart = painter.GetCurrentX();
  painter.PushCurrentX();
  for (int32_t index : std::vector<int32_t>(m_symbolItems)) {
    const TDisplayItem* item = m_displayPool->Get(index);
    if (!item || !item->chunk) continue;
    if (clip && !item->MeetsRect(clip->left, clip->top, clip->right, clip->bottom)) continue;
    CChunk* chunk = item->chunk;
    if (chunk->GetTag() == tags::kTempoMark && !static_cast<CTempoMarkChunk*>(chunk)->IsMetronome()) continue;
    // Chords, rests and heads have items to be found by a click; their time
    // column draws them.
    if (chunk->GetTag() == tags::kStem || chunk->GetTag() == tags::kRest || chunk->GetTag() == tags::kNote) continue;
    const TDisplayItem copy = *item;
    // Set afresh from rowStart for each symbol, so nothing an earlier Draw did to the painter's x
    // carries over. The shift goes back to 0 after the call for the same reason.
    painter.SetCurrentX(rowStart + GetItemOrigin(copy));
    painter.SetSymbolShift(copy.shift);
    chunk->Draw(painter, &copy, SymbolFlags(*chunk, base), 1);
    painter.SetSymbolShift(0);
  }
  painter.PopCurrentX();
}

void CStaffRow::DrawBarlineItems(IScorePainter& painter, const TItemRect* clip) {
  if (!m_displayPool) return;
  const uint32_t base = clip ? kFullColor : kPrintColor;
  // A barline draws at the painter's x: its own place along the row.
  const int32_t rowStart = painter.GetCurrentX();
  painter.PushCurrentX();
  for (int32_t index : std::vector<int32_t>(m_barlineItems)) {
    const TDisplayItem* item = m_displayPool->Get(index);
    if (!item || !item->chunk) continue;
    if (clip && !item->MeetsRect(clip->left, clip->top, clip->right, clip->bottom)) continue;
    const TDisplayItem copy = *item;
    painter.SetCurrentX(rowStart + GetItemOrigin(copy));
    item->chunk->Draw(painter, &copy, SymbolFlags(*item->chunk, base), 0);
  }
  painter.PopCurrentX();
}

// Works in two passes. The first finds a place for each time column, pushing crowded ones to the
// right; the second draws them. DrawLyrics also receives the places of both neighbours, so the
// next column's place must be known before the current one is drawn.
void CStaffRow::DrawTimeColumnItems(IScorePainter& painter) {
  if (!m_displayPool) return;
  painter.SetLyricClearance(PlaceFloatingItems(*this));
  const std::vector<int32_t> items(m_timeColumnItems);
  int32_t lineEnd = 0;
  for (const CMeasure* measure : m_measures) lineEnd += measure->GetSystem() ? measure->GetSystem()->GetLayoutWidth() : 0;
  // A syllable wider than its note's room moves right until it keeps half a
  // space from the one before it, so that no two words run together.
  const int32_t space = m_measures.empty() ? CMeasure::kDefaultLineDistance
                                           : m_measures.front()->GetLayoutLineDistance();
  std::vector<int32_t> places(items.size(), 0);
  // The right edge of the last syllable in each verse. A verse starts at INT32_MIN, so its first
  // syllable is never pushed. The list does not shrink: a column with fewer verses leaves the
  // edges of the others for later columns.
  std::vector<int64_t> ends;
  for (size_t i = 0; i < items.size(); ++i) {
    const TDisplayItem* item = m_displayPool->Get(items[i]);
    const auto* column = item ? DynCast<CVerticalEventChunk>(item->chunk) : nullptr;
    if (!column) continue;
    int64_t x = item->value;
    int64_t move = 0;
    const int32_t verses = column->GetLyricCount();
    ends.resize(std::max(ends.size(), static_cast<size_t>(std::max(verses, 0))), INT32_MIN);
    for (int32_t verse = 0; verse < verses; ++verse) {
      const TVerticalText lyric = column->GetLyric(verse);
      if (lyric.empty || lyric.text == "_" || lyric.text == "-") continue;
      // With space 8, a previous edge at 100 and a syllable 40 wide centred on 110, the left side
      // is at 90 and has to reach 104, so the move is 14. The column then stands at 124 and its
      // new edge is 144. The largest move among the verses counts, which keeps a column's verses
      // aligned.
      move = std::max(move, ends[static_cast<size_t>(verse)] + space / 2 - (x - lyric.width / 2));
    }
    x += move;
    for (int32_t verse = 0; verse < verses; ++verse) {
      const TVerticalText lyric = column->GetLyric(verse);
      if (!lyric.empty && lyric.text != "_" && lyric.text != "-") ends[static_cast<size_t>(verse)] = x + lyric.width / 2;
    }
    places[i] = ClampToInt(x);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const TDisplayItem* item = m_displayPool->Get(items[i]);
    if (!item || !item->chunk || item->chunk->GetTag() != tags::kVertical) continue;
    const TDisplayItem* previous = i > 0 ? m_displayPool->Get(items[i - 1]) : nullptr;
    const TDisplayItem* next = i + 1 < items.size() ? m_displayPool->Get(items[i + 1]) : nullptr;
    const TLyricPlace before{previous ? DynCast<CVerticalEventChunk>(previous->chunk) : nullptr,
                             previous ? places[i - 1] : 0};
    const TLyricPlace after{next ? DynCast<CVerticalEventChunk>(next->chunk) : nullptr, next ? places[i + 1] : 0};
    static_cast<CVerticalEventChunk*>(item->chunk)
        ->DrawLyrics(painter, places[i], lineEnd, previous ? &before : nullptr, next ? &after : nullptr);
  }
}

// Besides drawing, this stores the screen place that FindNudgeHandleAt compares with the pointer,
// so a handle can be hit at its current place only after it has been drawn there.
void CStaffRow::DrawNudgeHandles(IScorePainter& painter) {
  if (!m_handlePool) return;
  for (int32_t index : m_nudgeHandles) {
    TNudgeHandle* handle = m_handlePool->Get(index);
    if (!handle) continue;
    painter.DrawNudgeHandle(*handle);
    // Kept for the pointer's hit tests.
    handle->shownX = m_startX + handle->originX;
    handle->shownY = painter.PositionToX(handle->value);
  }
}

// A measure is tested as a band at a fixed height, as wide as its system, so the rectangle must
// meet that band and not just a symbol of the measure.
void CStaffRow::CollectMeasuresInRect(CSelection& selection, const TItemRect& rect) {
  for (CMeasure* measure : m_measures) {
    TDisplayItem band;
    band.left = measure->GetRowX();
    band.right = band.left + (measure->GetSystem() ? measure->GetSystem()->GetLayoutWidth() : 0);
    band.top = kMeasureBandTop;
    band.bottom = kMeasureBandBottom;
    if (band.MeetsRect(rect.left, rect.top, rect.right, rect.bottom)) selection.AddMeasure(measure);
  }
}

void CStaffRow::CollectItemsInRect(CSelection& selection, const TItemRect& rect, uint32_t hitFlags, uint32_t toolId,
                                   uint32_t mode) {
  if (!m_displayPool) return;
  for (int32_t index : m_symbolItems) {
    const TDisplayItem* item = m_displayPool->Get(index);
    if (!item || !item->HitTest(hitFlags, toolId, mode)) continue;
    if (item->MeetsRect(rect.left, rect.top, rect.right, rect.bottom)) selection.AddObject(item->chunk);
  }
}
