// Barline detection: vertical strokes in the bands of the staves and in the
// gaps between them, found by column profiles of the run-length page and
// told from stems, heads and clefs by the candidate tests.

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "app/progress/WorkerRequests.h"
#include "platform/strings/StringTable.h"
#include "recognition/barlines/BarlineDetection.h"
#include "recognition/page/PageState.h"
#include "recognition/page/ProfileOps.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"

namespace {

constexpr long kTextNoMemory = 24646;
constexpr long kCaptionError = 24642;
// Bands and histograms are held in 2000 values.
constexpr int kMaxBandRows = 2000;
constexpr int kLeftOfStaveWidth = 1000;
constexpr int32_t kLinkRightEnd = 2;
constexpr int32_t kLinkNext = 4;
constexpr int32_t kTraced = 2;
constexpr int16_t kStartBarline = 8;

}  // namespace

TRleRect CBarlineDetection::StaveBand(const TStaveRecord& stave) const {
  const int U = m_page.unit;
  const int S = stave.lineSpacing;
  const TStaffLines& first = stave.samples[0];
  const TStaffLines& last = LastSample(stave);
  // A stave of few lines is searched as tall as one of five.
  auto top = [S](const TStaffLines& s) { return TopLine(s) - (s.count <= 3 ? S : 0); };
  auto bottom = [S](const TStaffLines& s) { return BottomLine(s) + (s.count <= 3 ? S : 0); };
  const bool few = first.count <= 3;
  const int t = few ? std::min(top(first), top(last)) : std::min(TopLine(first), TopLine(last));
  const int b = few ? std::max(bottom(first), bottom(last)) : std::max(BottomLine(first), BottomLine(last));
  TRleRect band;
  band.Set(std::max(0, first.x - 4 * S), std::max(0, t - U), std::min<int>(m_page.bitmap.width, stave.xEnd + 2 * S),
           std::min<int>(m_page.bitmap.height, b + U));
  return band;
}

int CBarlineDetection::MeasureLineWeight(const TStaveRecord& stave, uint16_t* work) const {
  const int U = m_page.unit;
  const int fallback = U >= 4 ? U / 2 : 2;
  const TRleRect band = StaveBand(stave);
  if (band.IsEmpty() || band.bottom - band.top >= kMaxBandRows) return fallback;
  int min = 0, max = 0, mean = 0;
  m_page.rleImage.GetColumnProfile(band, min, max, mean, work);
  THistogramRecord record;
  const int peak = BuildValueHistogram(band, work, record);
  record.reference = static_cast<uint16_t>(std::clamp<int>(stave.lineSpacing, 0, UINT16_MAX));
  record.peakCount = static_cast<uint16_t>(peak);
  return FindHistogramPeak(record);
}

EStepResult CBarlineDetection::GetBarlines(CJobProgress progress) {
  if (!m_page.staveTable) return EStepResult::kFailed;
  // The passes over the page; a cancel ends the search after any of them.
  CProgressStage stage(progress, 7);
  const auto stopped = [&stage] { return stage.Step() == EProgress::kStop; };
  TStaveTable& table = *m_page.staveTable;
  const int count = std::min<int>(table.count, static_cast<int>(std::min(m_page.staveBarlines.size(), m_page.gapBarlines.size())));
  std::vector<uint16_t> work;
  try {
    work.assign(static_cast<size_t>(16) * m_page.bitmap.stride + 1, 0);
  } catch (const std::bad_alloc&) {
    WorkerMessageBox(LoadString(kTextNoMemory), LoadString(kCaptionError));
    m_page.NoteFault("barlines: not enough memory");
    return EStepResult::kFailed;
  }
  for (int s = 0; s < count; ++s) table.staves[s].lineWeight = MeasureLineWeight(table.staves[s], work.data());
  if (stopped()) return EStepResult::kFailed;
  FindGapPieces();
  if (stopped()) return EStepResult::kFailed;
  MergeSystemPieces();
  if (stopped()) return EStepResult::kFailed;
  TraceAllSystems();
  if (stopped()) return EStepResult::kFailed;

  int groupFirst = 0;
  bool searched = false;
  for (int s = 0; s < count; ++s) {
    table.current = s;
    table.currentRecord = &table.staves[s];
    const TStaveRecord& stave = table.staves[s];
    if (!(stave.groupFlags & kGroupContinues)) {
      groupFirst = s;
      searched = false;
    }
    if (!(stave.barlineFlags & kTraced)) {
      // A band without a run leaves its row empty and makes no group end.
      if (!FindStaveBarlines(s, work.data())) continue;
      searched = true;
    }
    if (!(stave.groupFlags & kGroupContinued) && searched) {
      AlignGroupBarlines(groupFirst, s + 1);
      ClassifyBarlineWidths(groupFirst, s + 1);
    } else if (!(stave.groupFlags & kGroupContinued) && s > groupFirst &&
               AddStaveOnlyBarlines(groupFirst, s + 1, work.data())) {
      ClassifyBarlineWidths(groupFirst, s + 1);
    }
  }

  for (int s = 0, first = 0; s < count; ++s) {
    if (!(table.staves[s].groupFlags & kGroupContinues)) first = s;
    if (!(table.staves[s].groupFlags & kGroupContinued)) DropCutTimeBars(first, s + 1);
  }

  if (stopped()) return EStepResult::kFailed;
  FindAllRepeatDots();
  if (stopped()) return EStepResult::kFailed;
  FindBracesAndBrackets();
  stage.Step();
  return EStepResult::kDone;
}

bool CBarlineDetection::DropCutTimeBars(int first, int end) {
  const TStaveTable& table = *m_page.staveTable;
  // Every row of the rectangle [l, r) x [t, b) holds ink.
  std::vector<uint16_t> rows;
  const auto inked = [this, &rows](int l, int t, int r, int b) {
    if (l < 0 || t < 0 || r <= l || b <= t || r > m_page.bitmap.width || b > m_page.bitmap.height) return false;
    TRleRect rect;
    rect.Set(l, t, r, b);
    rows.assign(static_cast<size_t>(b - t) + 1, 0);
    int least = 0, most = 0, mean = 0;
    m_page.rleImage.GetRowProfile(rect, least, most, mean, rows.data());
    return least > 0;
  };
  // The slot of the candidate in each row: the first barline past the
  // stave's start, within the reach of a clef, a key of seven signs and
  // the sign itself.
  std::vector<int> slots;
  for (int s = first; s < end; ++s) {
    const TStaveRecord& stave = table.staves[s];
    const TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
    const int S = stave.lineSpacing;
    if (S < 4 || stave.sampleCount < 1 || stave.samples[0].count != 5) return false;
    int slot = 0;
    for (int a = 1; a < std::min(row.Count(), kBarlineRowEntries) && slot == 0; ++a) {
      const TBarlineEntry& e = row.entries[a];
      if (e.kind != 0 && e.kind != kStartBarline && e.x0 > stave.xStart + 2 * S) slot = a;
    }
    if (slot == 0) return false;
    const TBarlineEntry& bar = row.entries[slot];
    if (bar.x0 > stave.xStart + 16 * S) return false;
    TStaffLines lines;
    lines.x = bar.x0;
    lines.count = 5;
    InterpolateStaffLines(lines, stave);
    const int top = lines.GetLineY(0), bottom = lines.GetLineY(4);
    // A barline inks both outer spaces and stops at the outer lines or goes
    // on to the next stave; the bar of the sign stops short of both lines,
    // or, in other faces, reaches a little past both.
    const int reach = (S + 2) / 4;
    const int l = bar.x0, r = bar.x1 + 1;
    const bool shortOfLines =
        !inked(l, top + 2, r, lines.GetLineY(1) - 1) && !inked(l, lines.GetLineY(3) + 2, r, bottom - 1);
    const bool past = inked(l, top - reach - 1, r, top - 1) && inked(l, bottom + 2, r, bottom + reach + 2);
    if (!shortOfLines && !past) return false;
    // The sign's arc lies left of the bar through both middle spaces.
    const int left = bar.x0 - (3 * S) / 2, right = bar.x0 - S / 3;
    for (int line = 1; line < 3; ++line) {
      if (!inked(left, lines.GetLineY(line) + S / 4, right, lines.GetLineY(line + 1) - S / 4 + 1)) return false;
    }
    slots.push_back(slot);
  }
  for (int s = first; s < end; ++s) {
    TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
    const int count = row.Count();
    for (int a = slots[static_cast<size_t>(s - first)]; a + 1 < count; ++a) row.entries[a] = row.entries[a + 1];
    row.entries[count - 1] = TBarlineEntry{};
    row.entries[0].x0 = static_cast<int16_t>(count - 1);
  }
  return true;
}

bool CBarlineDetection::AddStaveOnlyBarlines(int first, int end, uint16_t* work) {
  TStaveTable& table = *m_page.staveTable;
  for (int s = first; s < end; ++s) {
    if (!(table.staves[s].barlineFlags & kTraced)) return false;
  }
  // Each stave's own barlines, found with the rows as the trace left them.
  std::vector<TBarlineRow> own;
  const int current = table.current;
  TStaveRecord* const currentRecord = table.currentRecord;
  for (int s = first; s < end; ++s) {
    TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
    const TBarlineRow traced = row;
    table.current = s;
    table.currentRecord = &table.staves[s];
    own.push_back(FindStaveBarlines(s, work) ? row : TBarlineRow{});
    row = traced;
  }
  table.current = current;
  table.currentRecord = currentRecord;

  const int U = m_page.unit;
  // Strokes of one barline (the two lines of a double) lie within a space
  // of each other; a traced barline's box is wider than its stroke.
  const auto near = [](const TBarlineRow& row, int x, int reach, bool anyKind) {
    for (int a = 1; a < std::min(row.Count(), kBarlineRowEntries); ++a) {
      const TBarlineEntry& e = row.entries[a];
      if ((anyKind || (e.kind != 0 && e.kind != kStartBarline)) && x >= e.x0 - reach && x <= e.x1 + reach) return true;
    }
    return false;
  };
  // What every stave has, judged against the rows as traced.
  const std::vector<TBarlineRow> traced(m_page.staveBarlines.begin() + first, m_page.staveBarlines.begin() + end);
  std::vector<std::pair<int, TBarlineEntry>> joining;
  for (int s = first; s < end; ++s) {
    const TStaveRecord& stave = table.staves[s];
    const int S = std::max(stave.lineSpacing, 2 * U);
    const TBarlineRow& found = own[static_cast<size_t>(s - first)];
    for (int a = 1; a < std::min(found.Count(), kBarlineRowEntries); ++a) {
      const TBarlineEntry& entry = found.entries[a];
      if (entry.kind == 0 || entry.kind == kStartBarline || entry.x0 < stave.xStart + 2 * S) continue;
      const int x = (entry.x0 + entry.x1) / 2;
      bool everywhere = true;
      for (int t = first; t < end && everywhere; ++t) {
        const size_t i = static_cast<size_t>(t - first);
        everywhere = near(own[i], x, S, false) && !near(traced[i], x, S, true);
      }
      if (everywhere) joining.emplace_back(s, entry);
    }
  }
  for (const auto& [s, entry] : joining) {
    // Into the stave's row in x order.
    TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
    const int count = row.Count();
    if (count < 1 || count >= kBarlineRowEntries) continue;
    int k = count;
    while (k > 1 && row.entries[k - 1].x0 > entry.x0) {
      row.entries[k] = row.entries[k - 1];
      --k;
    }
    row.entries[k] = entry;
    row.entries[0].x0 = static_cast<int16_t>(count + 1);
  }
  return !joining.empty();
}

bool CBarlineDetection::FindStaveBarlines(int s, uint16_t* work) {
  const TStaveRecord& stave = m_page.staveTable->staves[s];
  const int U = m_page.unit;
  const int S = stave.lineSpacing;
  const int w = stave.lineWeight;
  const TRleRect band = StaveBand(stave);
  if (band.IsEmpty()) return false;
  int min = 0, max = 0, mean = 0;
  m_page.rleImage.GetColumnProfile(band, min, max, mean, work);
  int threshold = 2 * w - w / 8;
  if (m_page.dpi > 192) threshold = std::max(threshold, 2 * S);
  const int runs = FindProfileRuns(threshold, band, work, m_runList) / 2;
  if (runs == 0) return false;
  const int maxw = w / 8 + S;
  const int xStart = stave.xStart;
  auto runX = [this](int i) { return static_cast<int>(m_runList[2 + 2 * i]); };
  auto runWidth = [this](int i) { return static_cast<int>(m_runList[3 + 2 * i]); };
  TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
  const int lastSlot = kBarlineRowEntries - 1;
  int j = 1;
  int i = 0;
  // Strokes left of the lines (braces, brackets) keep their slots unclassed.
  for (; i < runs && j <= lastSlot && runX(i) <= xStart - (U + 2) / 4 - 2 * U; ++i, ++j) {
    TBarlineEntry& entry = row.entries[j];
    entry = TBarlineEntry{};
    if (runWidth(i) < kLeftOfStaveWidth) VerifyGroupedCandidate(i, j, maxw, entry, false, false);
    entry.kind = 0;
  }
  for (; i < runs && j <= lastSlot && runX(i) < xStart + U + U / 2; ++i) {
    if (runWidth(i) >= 4 * U) break;
    TBarlineEntry& entry = row.entries[j];
    entry = TBarlineEntry{};
    const ECandidate result = VerifyGroupedCandidate(i, j, maxw, entry, false, false);
    if (result == ECandidate::kRejected) continue;
    if (result != ECandidate::kStroke) entry.kind = kStartBarline;
    if (runWidth(i) > 2 * U) {
      entry.x0 = static_cast<int16_t>(xStart);
      entry.x1 = static_cast<int16_t>(xStart + U);
    }
    ++j;
  }
  const bool single = !(stave.groupFlags & (kGroupContinued | kGroupContinues));
  for (; i < runs && j <= lastSlot; ++i) {
    if (runWidth(i) >= 4 * U) continue;
    TBarlineEntry& entry = row.entries[j];
    entry = TBarlineEntry{};
    const bool lastRun = i == runs - 1;
    const ECandidate result = single ? VerifySingleCandidate(i, j, maxw, entry)
                              : VerifyGroupedCandidate(i, j, maxw, entry, lastRun && (stave.linkFlags & kLinkRightEnd),
                                                       lastRun && (stave.linkFlags & kLinkNext));
    if (result != ECandidate::kRejected) ++j;
  }
  // A rejected candidate may have left its measures in the next free slot.
  if (j <= lastSlot) row.entries[j] = TBarlineEntry{};
  row.entries[0].x0 = static_cast<int16_t>(j);
  return true;
}
