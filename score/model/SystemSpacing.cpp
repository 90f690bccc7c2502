// Re-spacing a bar column's time columns across all its staves.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "notation/DurationChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VerticalText.h"
#include "score/model/ColumnSpacer.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kEnd = CMeasureChunk::kMaxPosition;
// Moves of grace columns and clefs may push each other back and forth when
// chunks refuse their places; the passes stop after this many.
constexpr int kMaxPlacementPasses = 16;

bool IsMainColumn(const CMeasureChunk* chunk) {
  const auto* column = DynCast<CVerticalEventChunk>(chunk);
  return column && !column->IsGrace();
}

uint32_t NominalStart(const CVerticalEventChunk& column) {
  return static_cast<uint32_t>(column.GetTime()) - static_cast<uint32_t>(column.GetGraceOffset());
}

// Symbols that keep their own place: time columns and clefs are placed on
// their own, texts and the ends of lines stay where they were put.
bool KeepsItsPlace(uint32_t tag) {
  static constexpr uint32_t kKept[] = {
      // A column's copy on the staff above or below stands where the column
      // does, wherever the spacing puts the column.
      tags::kVertical,       tags::kVisitingVertical, tags::kClef,         tags::kText,           MakeTag("slu["),
      MakeTag("slu]"), MakeTag("cre["), MakeTag("cre]"), MakeTag("dyn["),
      MakeTag("dyn]"), MakeTag("acc["), MakeTag("acc]"), MakeTag("al8["),
      MakeTag("al8]"), MakeTag("tri["), MakeTag("tri]"), MakeTag("tup["),
      MakeTag("tup]")};
  return std::find(std::begin(kKept), std::end(kKept), tag) != std::end(kKept);
}

// A clef after the bar's last column stands between it and the barline:
// that column makes room for it as a column does for a clef before it.
int32_t TrailingClefRoom(const std::vector<CMeasureChunk*>& chunks, size_t column, int32_t u) {
  bool clef = false;
  for (size_t k = column + 1; k < chunks.size(); ++k) {
    if (IsMainColumn(chunks[k])) return 0;
    clef |= chunks[k]->GetTag() == tags::kClef && chunks[k]->GetPosition() != 0;
  }
  return clef ? 3 * u : 0;
}

// The rooms a column's syllables ask on each side of its note, in places: half
// a syllable each side, with half a space after it so that the next word
// starts clear of it, and the room of a hyphen and a space around it after a
// syllable joined to the next one. Syllables not measured yet ask nothing.
std::pair<int32_t, int32_t> LyricRooms(const CVerticalEventChunk& column, const CMeasure& measure) {
  const int64_t width = measure.GetColumnNominalWidth();
  const int64_t space = measure.GetParam(CMeasure::kParamLineDistance);
  if (width <= 0 || space <= 0) return {0, 0};
  int64_t left = 0;
  int64_t right = 0;
  for (int32_t verse = 0; verse < column.GetLyricCount(); ++verse) {
    const TVerticalText lyric = column.GetLyric(verse);
    if (lyric.empty || lyric.IsLineOnly() || lyric.width <= 0) continue;
    const int64_t half = (int64_t{lyric.width} + 1) / 2;
    left = std::max(left, half);
    const int64_t after = lyric.separator == TVerticalText::kHyphen ? 3 * space / 2 : space / 2;
    right = std::max(right, half + after);
  }
  const auto places = [width](int64_t units) {
    return static_cast<int32_t>(std::min<int64_t>(units * kEnd / width, kEnd));
  };
  return {places(left), places(right)};
}

}  // namespace

void CSystem::Respace(CEditTransaction& transaction) {
  UpdateColumnTimes();
  CColumnSpacer(*this, transaction).Run();
}

void CSystem::ApplyPunctuation(CEditTransaction& transaction) {
  UpdateColumnTimes();
  CColumnSpacer(*this, transaction, 0, CColumnSpacer::kAllStaves, false).Run();
}

CColumnSpacer::CColumnSpacer(CSystem& column, CEditTransaction& transaction, int32_t firstStaff,
                             int32_t lastStaff, bool allowResize)
    : m_column(column),
      m_transaction(transaction),
      m_firstStaff(std::max(firstStaff, 0)),
      m_lastStaff(std::min(column.GetMeasureCount() - 1, lastStaff)),
      m_allowResize(allowResize) {}

void CColumnSpacer::Run() {
  CollectAll();
  if (!ComputePositions()) {
    if (m_naturalWidth != 0 && m_allowResize) {
      const double natural = std::max(m_naturalWidth, kEnd);
      m_column.Resize(m_transaction,
                      static_cast<int32_t>(std::ceil(natural / 32768.0 * 1.25 * m_column.GetWidth())));
    }
    CollectAll();
    if (!ComputePositions()) return;
  }
  ApplyPositions();
}

CMeasure* CColumnSpacer::SpacedMeasure(int32_t staff) const {
  CMeasure* measure = m_column.GetMeasure(staff);
  if (!measure || (measure->GetStaff() && measure->GetStaff()->IsOssia())) return nullptr;
  return measure;
}

void CColumnSpacer::CollectAll() {
  m_entries.clear();
  for (int32_t staff = 0; staff < m_column.GetMeasureCount(); ++staff) {
    if (const CMeasure* measure = SpacedMeasure(staff)) CollectMeasure(*measure, staff);
  }
}

void CColumnSpacer::CollectMeasure(const CMeasure& measure, int32_t staff) {
  const int32_t u = measure.GetSpacingPosition();
  const std::vector<CMeasureChunk*>& chunks = measure.GetChunks();
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (!IsMainColumn(chunks[i])) continue;
    const auto& column = *Cast<CVerticalEventChunk>(chunks[i]);
    int32_t left = u * column.GetLeftRoom() / 4;
    for (size_t k = i; k-- > 0 && !IsMainColumn(chunks[k]);) {
      if (chunks[k]->GetTag() == tags::kClef && chunks[k]->GetPosition() != 0) left += 3 * u;
      if (const auto* grace = DynCast<CVerticalEventChunk>(chunks[k])) {
        left += u * grace->GetLeftRoom() / 4 + grace->GetRightRoom() * u / 4;
      }
    }
    const uint32_t start = NominalStart(column);
    if (start == 0) left += 2 * u;
    int32_t right = u * column.GetRightRoom() / 4;
    if (i + 1 == chunks.size()) right += u;
    right += TrailingClefRoom(chunks, i, u);
    const auto [lyricLeft, lyricRight] = LyricRooms(column, measure);
    left = std::max(left, lyricLeft);
    right = std::max(right, lyricRight);
    AddEntry(start, left, right, staff, column.GetPosition());
  }
}

CColumnSpacer::TColumnRooms CColumnSpacer::CollectRooms() {
  CollectAll();
  TColumnRooms r;
  for (int32_t staff = 0; staff < m_column.GetMeasureCount(); ++staff) {
    if (const CMeasure* measure = SpacedMeasure(staff)) {
      const int32_t distance = measure->GetParam(CMeasure::kParamLineDistance);
      r.space = std::max(r.space, distance);
      r.key = std::max(r.key, measure->GetKeySignatureWidth(distance, false));
    }
  }
  int64_t rooms = 0;
  for (const TSpacingEntry& entry : m_entries) rooms += int64_t{entry.leftRoom} + entry.rightRoom;
  // The rooms are in places of the column (kEnd across it) at its width now.
  r.roomWidth = static_cast<double>(rooms) * m_column.GetWidth() / kEnd;
  return r;
}

int32_t CColumnSpacer::MeasureTightWidth() {
  // Enough over the rooms that their rounding to whole places still fits.
  constexpr double kMargin = 1.03;
  const TColumnRooms r = CollectRooms();
  double width = r.roomWidth;
  if (m_column.OwnsTimeSignature()) width += 2.0 * r.space;
  if (r.key > 0) width += 0.5 * r.space + r.key;
  return static_cast<int32_t>(std::clamp(std::ceil(width * kMargin), 1.0, static_cast<double>(kEnd) * 1024));
}

int32_t CColumnSpacer::MeasureNaturalWidth() {
  // The space of a quarter beyond its symbols' room, in staff spaces; each
  // halving or doubling of the length divides or multiplies it by the
  // square root of two.
  constexpr double kQuarterSpace = 1.2;
  constexpr double kQuarter = CTimeSignatureChunk::kWholeBar / 4.0;
  const TColumnRooms r = CollectRooms();
  const int32_t space = r.space;
  const int32_t key = r.key;
  const double roomWidth = r.roomWidth;
  uint32_t end = static_cast<uint32_t>(std::max(m_column.GetDuration(), 0));
  if (const CTimeSignatureChunk* signature = m_column.GetTimeSignature()) {
    end = std::max(end, static_cast<uint32_t>(std::max(signature->GetBarLength(), 0)));
  }
  double lengths = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const uint32_t next = i + 1 < m_entries.size() ? m_entries[i + 1].time : std::max(end, m_entries[i].time);
    lengths += std::sqrt(static_cast<double>(next - m_entries[i].time) / kQuarter);
  }
  if (m_entries.empty()) lengths = std::sqrt(end / kQuarter);
  double width = roomWidth + kQuarterSpace * space * lengths;
  if (m_column.OwnsTimeSignature()) width += 2.0 * space;
  // A key change's signature stands before the bar's notes, half a space
  // after the barline: room the notes never get.
  if (key > 0) width += 0.5 * space + key;
  // The spacer wants a quarter of the column free on its first try; the
  // rooms it measures again at this width round to whole places.
  width = std::max(width, roomWidth * 1.4);
  return static_cast<int32_t>(std::clamp(std::ceil(width), 1.0, static_cast<double>(kEnd) * 1024));
}

void CColumnSpacer::AddEntry(uint32_t time, int32_t left, int32_t right, int32_t staff, int32_t position) {
  const size_t staves = static_cast<size_t>(std::max(m_column.GetMeasureCount(), staff + 1));
  for (TSpacingEntry& entry : m_entries) {
    if (entry.time != time) continue;
    entry.leftRoom = std::max(entry.leftRoom, left);
    entry.rightRoom = std::max(entry.rightRoom, right);
    if (entry.oldPositions.size() < staves) entry.oldPositions.resize(staves, kNone);
    if (entry.oldPositions[staff] == kNone) entry.oldPositions[staff] = position;
    return;
  }
  TSpacingEntry entry{time, left, right, 0, std::vector<int32_t>(staves, kNone)};
  entry.oldPositions[staff] = position;
  m_entries.push_back(std::move(entry));
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const TSpacingEntry& a, const TSpacingEntry& b) { return a.time < b.time; });
}

const TSpacingEntry* CColumnSpacer::FindEntry(uint32_t time) const {
  for (const TSpacingEntry& entry : m_entries) {
    if (entry.time == time) return &entry;
  }
  return nullptr;
}

bool CColumnSpacer::ComputePositions() {
  int64_t sum = 0;
  for (const TSpacingEntry& entry : m_entries) sum += int64_t{entry.leftRoom} + entry.rightRoom;
  uint32_t duration = static_cast<uint32_t>(m_column.GetDuration());
  const CTimeSignatureChunk* signature = m_column.GetTimeSignature();
  if (m_column.GetMidiFlag() != 0 && signature) {
    duration = std::max(duration, static_cast<uint32_t>(signature->GetBarLength()));
  }
  if (duration == 0) return false;
  const int64_t free = kEnd - sum;
  if (free < 0 || (m_naturalWidth == 0 && free < kEnd / 4)) {
    m_naturalWidth = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    return false;
  }
  const double ratio = static_cast<double>(free) / duration;
  double d = 0;
  uint32_t previous = 0;
  for (TSpacingEntry& entry : m_entries) {
    d += static_cast<double>(entry.time - previous) * ratio;
    d += entry.leftRoom;
    entry.position = static_cast<int32_t>(d);
    d += entry.rightRoom;
    previous = entry.time;
  }
  return true;
}

void CColumnSpacer::ApplyPositions() {
  for (int32_t staff = m_firstStaff; staff <= m_lastStaff; ++staff) {
    CMeasure* measure = SpacedMeasure(staff);
    if (!measure) continue;
    for (int pass = 0; pass < kMaxPlacementPasses; ++pass) {
      const bool aligned = AlignColumns(*measure);
      const bool placed = PlaceGraceNotesAndClefs(*measure, staff);
      if (!aligned && !placed) break;
    }
    PlaceOtherChunks(*measure, staff);
    if (const CDurationChunk* rest = measure->GetWholeBarRest()) {
      CVerticalEventChunk* column = rest->GetColumn();
      if (column && column->GetPosition() != kEnd / 2) column->Move(m_transaction, kEnd / 2);
    }
  }
}

bool CColumnSpacer::MoveChunk(CMeasureChunk& chunk, int32_t target) {
  const int32_t current = chunk.GetPosition();
  if (current == target) return false;
  int32_t adjusted = target;
  if (!chunk.CanMoveTo(target, &adjusted)) {
    if (adjusted == current) return false;
    target = adjusted;
  }
  chunk.Move(m_transaction, target);
  return true;
}

bool CColumnSpacer::AlignColumns(CMeasure& measure) {
  bool moved = false;
  const std::vector<CMeasureChunk*> chunks = measure.GetChunks();
  for (CMeasureChunk* chunk : chunks) {
    if (!IsMainColumn(chunk)) continue;
    const TSpacingEntry* entry = FindEntry(NominalStart(*Cast<CVerticalEventChunk>(chunk)));
    if (entry && MoveChunk(*chunk, entry->position)) moved = true;
  }
  return moved;
}

bool CColumnSpacer::PlaceGraceNotesAndClefs(CMeasure& measure, int32_t staff) {
  bool moved = false;
  const int32_t u = measure.GetSpacingPosition();
  const std::vector<CMeasureChunk*> chunks = measure.GetChunks();
  for (size_t i = chunks.size(); i-- > 0;) {
    CMeasureChunk* chunk = chunks[i];
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    if (column && column->IsGrace()) {
      const auto next = std::find_if(chunks.begin() + static_cast<std::ptrdiff_t>(i) + 1, chunks.end(),
                                     [](const CMeasureChunk* c) { return c->GetTag() == tags::kVertical; });
      const auto previous = std::find_if(std::make_reverse_iterator(chunks.begin() + static_cast<std::ptrdiff_t>(i)),
                                         chunks.rend(),
                                         [](const CMeasureChunk* c) { return c->GetTag() == tags::kVertical; });
      int32_t target = chunk->GetPosition();
      if (next != chunks.end()) {
        target = (*next)->GetPosition() - u;
      } else if (previous != chunks.rend()) {
        target = (*previous)->GetPosition() + u;
      }
      if (MoveChunk(*chunk, target)) moved = true;
    } else if (chunk->GetTag() == tags::kClef && chunk->GetPosition() != 0) {
      if (MoveChunk(*chunk, ClefPosition(staff, *chunk))) moved = true;
    }
  }
  return moved;
}

void CColumnSpacer::PlaceOtherChunks(CMeasure& measure, int32_t staff) {
  const std::vector<CMeasureChunk*> chunks = measure.GetChunks();
  for (size_t i = chunks.size(); i-- > 0;) {
    CMeasureChunk* chunk = chunks[i];
    // A chunk that cannot move keeps its place, which the spacing allows.
    if (!KeepsItsPlace(chunk->GetTag())) (void)MoveChunk(*chunk, Interpolate(staff, chunk->GetPosition()));
  }
}

int32_t CColumnSpacer::ClefPosition(int32_t staff, const CMeasureChunk& clef) const {
  const TNeighbours around = FindNeighbours(staff, clef.GetPosition());
  const int32_t u = clef.GetMeasure() ? clef.GetMeasure()->GetSpacingPosition() : 0;
  return std::max(around.nextNew - 2 * u, around.prevNew + 1);
}

CColumnSpacer::TNeighbours CColumnSpacer::FindNeighbours(int32_t staff, int32_t x) const {
  TNeighbours around;
  for (const TSpacingEntry& entry : m_entries) {
    const int32_t old = staff < static_cast<int32_t>(entry.oldPositions.size()) ? entry.oldPositions[staff] : kNone;
    if (old == kNone) continue;
    if (old >= x) {
      around.nextOld = old;
      around.nextNew = entry.position;
      break;
    }
    around.prevOld = old;
    around.prevNew = entry.position;
  }
  return around;
}

int32_t CColumnSpacer::Interpolate(int32_t staff, int32_t x) const {
  const TNeighbours around = FindNeighbours(staff, x);
  // A symbol standing on a column whose predecessor stood at the same place
  // has no share of a gap: it goes with the column.
  double result = around.nextNew;
  if (around.nextOld != around.prevOld) {
    result = static_cast<double>(x - around.prevOld) / (around.nextOld - around.prevOld) *
                 (around.nextNew - around.prevNew) +
             around.prevNew;
  }
  return std::clamp(static_cast<int32_t>(result), 0, kEnd);
}
