// The passes of the signs pass over its candidates: the chain of
// recognisers for each box, the pairs of left-over boxes, and the net
// checks for rests and trills on the page with nothing erased.

#include <algorithm>
#include <memory>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "recognition/barlines/WavyLine.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signs/LocTrillCheck.h"
#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/signs/LocSignsPass.h"
#include "recognition/signs/SignsPassSeams.h"
#include "recognition/signs/WholeNoteScan.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"

namespace {

// The measure-repeat net's class of the sign, and the trill net's.
constexpr int kSimileClass = 193;
constexpr int kTrillClass = 201;
// Rest kinds that carry flags: eighth, sixteenth, thirty-second.
constexpr int kFirstFlaggedRest = 5;
constexpr int kLastFlaggedRest = 7;

// A candidate holds its last column and row; the recognisers' rectangles
// end one past them, so a box handed over whole keeps its last row of ink.
RECT ToRect(const TSignBox& b) { return RECT{b.left, b.top, b.right + 1, b.bottom + 1}; }

// The inverse of ToRect: an exclusive right edge of 21 becomes the inclusive 20, so a box survives
// the round trip unchanged.
TSignBox FromRect(const RECT& r) {
  return {static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.right - 1),
          static_cast<int16_t>(r.bottom - 1), false};
}

TLocRect ToLocRect(const TSignBox& b) { return RectToOriginSize(b.left, b.top, b.right, b.bottom); }

// Equal edges count as inside, so a box is within itself and two identical boxes are no pair for
// IsPair.
bool Within(const TSignBox& inner, const TSignBox& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

bool SettingOn(int id) {
  IPropertiesOwner* settings = GetAppSettings();
  return settings && settings->GetSettingBool(id);
}

}  // namespace

void CLocSignsPass::RunPasses(CJobProgress progress) {
  std::unique_ptr<CDynamicsRecognizer> dynamics;
  if (flags & kDynamics) {
    // The recogniser holds a raw pointer into m_columnBuf, so that buffer must not grow while it
    // lives. Band cutting is what grows it, and Run finishes that first.
    dynamics = std::make_unique<CDynamicsRecognizer>(m_rle, m_staveCursor, m_staveTable, m_columnBuf.data(), m_page);
  }
  // The member is a borrowed view of the local owner for ClassifyCandidate, which tests the
  // pointer instead of the flag. It must be cleared before the owner goes out of scope.
  m_dynamics = dynamics.get();
  if (flags & kMeasureRepeats) m_simileTest.Bind(m_pageInfo, m_rle, m_staveTable);
  int spacingSum = 0;
  for (int n = 0; n < StaveCount(); ++n) spacingSum += m_staveTable->staves[n].lineSpacing;
  const int meanSpacing = spacingSum / std::max(StaveCount(), 1);
  {
    const CProgressStage stage(progress, 2);
    std::unique_ptr<CWholeNoteScan> scan;
    if (flags & kWholeNotes) {
      scan = std::make_unique<CWholeNoteScan>(m_page, m_pageInfo);
      // The scan gets the boxes as cut, before classification and pairing take some of them away,
      // though it runs after both.
      for (const TSignBox& b : m_boxes) scan->AddRect(ToLocRect(b));
    }
    ClassifyAll();
    stage.Step();
    if ((flags & kPairs) && !progress.IsCancelled()) {
      // Compacting first leaves the pair loop just free boxes to combine; compacting again removes
      // what the pairs took, so the later steps, which do not test the taken flag, do not see
      // those boxes.
      Compact();
      PairsPass(meanSpacing, progress);
      Compact();
    }
    stage.Step();
    if (scan) {
      std::vector<TWholeNoteRecord> records;
      scan->Run(records);
      std::vector<TLocRect> covers;
      // The rectangles are copied out before grouping, so dropping covered candidates does not
      // depend on what grouping does with the records.
      for (const TWholeNoteRecord& r : records) covers.push_back(r.rect);
      GroupWholeNotes(records, m_stemCollector);
      DropCoveredCandidates(covers);
    }
    if (flags & kRests) {
      // The net checks judge the ink as printed, before anything was erased.
      const bool swapped = SwapUnerasedPage();
      // Rests go first: a box filed as a rest leaves the list and is not offered to the trill
      // check.
      RestsByNet();
      TrillsByNet();
      if (SettingOn(kExtraRestSetting)) ExtraRestPass();
      // The same call undoes the swap. Without it the later steps would work on the page with its
      // erased ink back.
      if (swapped) SwapUnerasedPage();
    }
  }
  if (dynamics) dynamics->Release();
  m_dynamics = nullptr;
}

bool CLocSignsPass::SwapUnerasedPage() {
  if (!m_page->GetSavedMask() || !m_page->GetMask().HasBitmap()) return false;
  m_page->SwapSavedMask();
  // The run-length page is derived from the mask, so it has to be rebuilt after each swap or the
  // two would show different ink.
  m_page->GetMask().RebuildRunLengthPage();
  return true;
}

void CLocSignsPass::ClassifyAll() {
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    // The recognisers work on a copy, so the stored box keeps its cut edges even when a rest
    // grows. Boxes are just marked here, not removed, so the indices stay valid while ClassifyRest
    // marks others.
    const TSignBox b = m_boxes[i];
    if (b.taken || b.top == b.bottom || b.left == b.right) continue;
    TSignBox copy = b;
    if (ClassifyCandidate(copy)) m_boxes[i].taken = true;
  }
}

// The first recogniser to accept ends the chain, so the order decides between rival readings. The
// rest branch can change box; the whole-note and dynamics branches work on rectangles of their
// own.
bool CLocSignsPass::ClassifyCandidate(TSignBox& box) {
  const int s = NearestStave(box);
  if ((flags & kRests) && ClassifyRest(box, s)) return true;
  if (flags & kWholeNotes) {
    RECT r = ToRect(box);
    bool found = false;
    try {
      found = RecognizeWholeNoteBox(*m_page, r, s, m_stemCollector);
    } catch (const CLocExc&) {
      // Local to this candidate: it is taken as handled, and the others go on.
      found = true;
    }
    if (found) return true;
  }
  if ((flags & kArpeggios) && ClassifyArpeggio(box, s)) return true;
  if (m_dynamics) {
    RECT r = ToRect(box);
    if (m_dynamics->Recognize(r, s)) return true;
  }
  return (flags & kMeasureRepeats) && ClassifyMeasureRepeat(box, s);
}

// A flagged rest grows upwards one box at a time. If a box is read as kind 5 and its union with
// the box above as kind 6, the union becomes the accepted rest and the search starts again from
// its top. It ends when nothing lies above, the union is refused or the kind falls outside 5 to 7.
bool CLocSignsPass::ClassifyRest(TSignBox& box, int s) {
  RECT copy = ToRect(box);
  int kind = ClassifyRestBox(*m_page, copy, s);
  if (kind == 0) return false;
  int merged = -1;
  TSignBox accepted;
  int acceptedKind = 0;
  for (;;) {
    accepted = FromRect(copy);
    acceptedKind = kind;
    // The box above is marked one round late, once its union has been accepted. A refused union
    // leaves the loop with that box still free for other recognisers.
    if (merged >= 0) m_boxes[static_cast<size_t>(merged)].taken = true;
    if (kind < kFirstFlaggedRest || kind > kLastFlaggedRest) break;
    // A flag cut off as a box of its own just above the rest.
    const int above = FindCandidateAbove(accepted);
    if (above < 0) break;
    RECT united = ToRect(UniteBoxes(accepted, m_boxes[static_cast<size_t>(above)]));
    const int again = ClassifyRestBox(*m_page, united, s);
    if (again == 0) break;
    copy = united;
    kind = again;
    merged = above;
  }
  try {
    m_page->GetOrCreateStave(s);
    m_page->rests.AddRest(s, ToRect(accepted), acceptedKind, 0);
  } catch (const CLocExc& fault) {
    // Local to this candidate: a rest its stave cannot hold is not kept.
    NoteDroppedElement(fault);
  }
  // This is also reached when the rest was dropped: the box still counts as taken and goes to no
  // other recogniser. The grown box is handed back so that PairsPass can mark what lies inside it.
  box = accepted;
  return true;
}

// For a box with columns 100 to 120 and rows 50 to 90, a candidate must lie within columns 90 to
// 130 and end on rows 31 to 50. The first match in list order wins, not the nearest.
int CLocSignsPass::FindCandidateAbove(const TSignBox& box) const {
  const int halfWidth = (box.right - box.left) / 2;
  const int halfHeight = (box.bottom - box.top) / 2;
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    const TSignBox& c = m_boxes[i];
    if (c.taken || c.bottom > box.top) continue;
    if (c.left < box.left - halfWidth || c.right > box.right + halfWidth) continue;
    if (box.top - c.bottom < halfHeight) return static_cast<int>(i);
  }
  return -1;
}

bool CLocSignsPass::ClassifyArpeggio(const TSignBox& box, int s) {
  const TPageState* state = m_page->GetPageState();
  if (!state) return false;
  // The shape test's limit is a quarter of the stave height, so 10 for a height of 40.
  const int limit = m_page->GetOrCreateStave(s).GetParams().GetStaveHeight() / 4;
  if (!CWavyLineTest(*state).IsArpeggioShape(box.left, box.top, box.right, box.bottom, limit)) return false;
  m_page->AddArpeggioCandidate(s, box.left, box.top, box.right, box.bottom);
  return true;
}

// Two tests must agree: the tester finds the sign, then the net must name it in a square around
// its centre. The square's side is the stave's height at that column, so lines at 200 and 240 give
// a side of 41. What is filed is the tester's rectangle, not the square.
bool CLocSignsPass::ClassifyMeasureRepeat(const TSignBox& box, int s) {
  if (!m_simileTest.Check(s, ToRect(box))) return false;
  // The index is checked against the stave table as well as the page, because the line positions
  // are read from the table below.
  if (!m_page->GetStave(s) || s >= StaveCount() || !m_page->GetEngine()) return false;
  const RECT& found = m_simileTest.GetRect();
  const TLocRect r = RectToOriginSize(found.left, found.top, found.right, found.bottom);
  const int centreX = (2 * r.left + r.width - 1) / 2;
  const int centreY = (2 * r.top + r.height - 1) / 2;
  TStaffLines lines;
  lines.x = centreX;
  InterpolateStaffLines(lines, m_staveTable->staves[s]);
  int top = TopLine(lines);
  int bottom = BottomLine(lines);
  // Staves of three lines or fewer are too low for a useful square, so it is widened by
  // lines.extra on both sides.
  if (lines.count <= 3) top -= lines.extra, bottom += lines.extra;
  const int side = bottom - top + 1;
  const TLocRect square{centreX - side / 2, centreY - side / 2, side, side};
  if (!m_page->IsRectInPage(square)) return false;
  morvane::SymbolData data;
  if (m_page->GetEngine()->ClassifySimileMark(data, square).classId != kSimileClass) return false;
  m_page->measureRepeats.AddItem(s, found, m_simileTest.IsWeak() ? 1 : 0);
  return true;
}

bool CLocSignsPass::IsPair(const TSignBox& a, const TSignBox& b, int limit) {
  if (Within(a, b) || Within(b, a)) return false;
  const TSignBox u = UniteBoxes(a, b);
  if (u.right - u.left > limit) return false;
  return u.bottom - u.top <= limit;
}

void CLocSignsPass::MarkInside(const TSignBox& box) {
  for (TSignBox& c : m_boxes) {
    if (!c.taken && Within(c, box)) c.taken = true;
  }
}

void CLocSignsPass::PairsPass(int meanSpacing, CJobProgress progress) {
  // With a mean line spacing of 10, a union may span at most 40 in either direction.
  const int limit = 4 * meanSpacing;
  const size_t count = m_boxes.size();
  // With no boxes, count - 1 would wrap around, and with one box there is nothing to pair.
  if (count < 2) return;
  const CProgressStage stage(progress, static_cast<int32_t>(count - 1));
  for (size_t i = 0; i + 1 < count; ++i) {
    for (size_t j = i + 1; j < count && !m_boxes[i].taken; ++j) {
      if (m_boxes[j].taken || !IsPair(m_boxes[i], m_boxes[j], limit)) continue;
      TSignBox united = UniteBoxes(m_boxes[i], m_boxes[j]);
      // ClassifyCandidate may replace united by the rest it accepted, so the union as cut is kept
      // too. Free boxes inside either one are marked, which stops parts of the symbol from being
      // read again.
      const TSignBox asCut = united;
      if (united.left == united.right || united.top == united.bottom || !ClassifyCandidate(united)) continue;
      m_boxes[i].taken = m_boxes[j].taken = true;
      MarkInside(united);
      MarkInside(asCut);
    }
    if (stage.Step() == EProgress::kStop || progress.IsCancelled()) break;
  }
}

// After a removal i stays put, because the former last box now sits there and has not been looked
// at yet. The other removing loops follow the same rule.
void CLocSignsPass::Compact() {
  for (size_t i = 0; i < m_boxes.size();) {
    if (m_boxes[i].taken) {
      RemoveCandidate(i);
    } else {
      ++i;
    }
  }
}

// The last box fills the gap, so removal is cheap but changes the list order; indices held across
// this call may point to another box.
void CLocSignsPass::RemoveCandidate(size_t i) {
  m_boxes[i] = m_boxes.back();
  m_boxes.pop_back();
}

void CLocSignsPass::DropCoveredCandidates(const std::vector<TLocRect>& covers) {
  for (size_t i = 0; i < m_boxes.size();) {
    const TLocRect c = ToLocRect(m_boxes[i]);
    const bool covered = std::any_of(covers.begin(), covers.end(), [&c](const TLocRect& r) {
      // Overlap is measured against the smaller area, so a small box in a large note and a large
      // box over a small note both count. With a smaller area of 100, an overlap of 40 gives 400
      // and drops the candidate, while 39 gives 390 and keeps it. An empty area is not divided by
      // and covers nothing.
      const long smaller = std::min(static_cast<long>(r.width) * r.height, static_cast<long>(c.width) * c.height);
      return smaller > 0 && RectIntersectionArea(r, c) * 1000L / smaller > 399;
    });
    if (covered) {
      RemoveCandidate(i);
    } else {
      ++i;
    }
  }
}

void CLocSignsPass::RestsByNet() {
  for (size_t i = 0; i < m_boxes.size();) {
    const int s = NearestStave(m_boxes[i]);
    int kind = 0, netClass = 0;
    // Starting from zero, a throw in the check leaves an empty rectangle, which reads as no rest
    // and keeps the box for the trill check.
    TLocRect found{};
    try {
      m_page->GetOrCreateStave(s);
      found = CheckRestByNet(*m_page, ToLocRect(m_boxes[i]), s, kind, netClass);
    } catch (const CLocExc& fault) {
      // Local to this candidate: the rest net's check is taken as no rest.
      NoteDroppedElement(fault);
    }
    if (found.width != 0 && found.height != 0) {
      m_page->rests.AddRest(s, RECT{found.left, found.top, found.left + found.width, found.top + found.height}, kind,
                            netClass);
      RemoveCandidate(i);
    } else {
      ++i;
    }
  }
}

void CLocSignsPass::TrillsByNet() {
  for (size_t i = 0; i < m_boxes.size();) {
    TLocRect box = ToLocRect(m_boxes[i]);
    m_page->ClipRectToPage(box);
    const morvane::SymbolData found = CLocTrillCheck(m_page).Check(box);
    bool filed = false;
    if (found.classId == kTrillClass) {
      const RECT r{found.x, found.y, found.x + found.width, found.y + found.height};
      // A trill already held keeps its place; the box stays a candidate.
      if (!m_page->trills.OverlapsAnyItem(r)) {
        // The stave is chosen from the rectangle the net found, not from the candidate, turned
        // back to inclusive edges as NearestStave expects.
        m_page->trills.AddRectItem(NearestStave(FromRect(r)), r);
        filed = true;
      }
    }
    if (filed) {
      RemoveCandidate(i);
    } else {
      ++i;
    }
  }
}

void CLocSignsPass::ExtraRestPass() {
  for (size_t i = 0; i < m_boxes.size();) {
    const int s = NearestStave(m_boxes[i]);
    // Unlike RestsByNet, this pass creates no stave: a box whose nearest stave the page does not
    // hold yet is left in the list.
    if (s < m_page->GetStaveCount() && CheckRestRegionCandidate(*m_page, ToRect(m_boxes[i]), s)) {
      RemoveCandidate(i);
    } else {
      ++i;
    }
  }
}
