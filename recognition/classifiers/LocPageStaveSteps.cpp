// The per-stave steps of the localiser page: the vertical-line scans of a
// stave's zones, the coda and segno search at the start of each zone, the
// ink of the staff lines, the hand-over of the strokes to the stave, and the
// extra staves found in a rectangle.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/GlyphLinearClassifier.h"
#include "recognition/staves/StaveZones.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"

namespace {

// The extra-stave table's reference size: the lines' thickness is unknown.
constexpr int kExtraStaveReference = 2;
// A glyph classifier's answer for no class.
constexpr char kNoClass = '0';

}  // namespace

// Runs both finders over the same zones and profiles. They differ in the last argument: -1 for the
// first, the default width for the stave's line weight plus 2 for the second. Only the second's
// result is returned; FindStaveStems hands on the strokes of both.
int CLocPage::ScanMeasure(const TStaveContext& context, const TStaveZones& zones, int n) {
  m_finderA.BeginStave(n);
  m_finderA.SetManagers(&guitar, &clefs);
  m_finderA.FindInStave(context.staves, context.zoneProfile, context.strokeProfile, zones, -1);
  const int R = context.staves.current ? context.staves.current->lineWeight : 0;
  const auto L = static_cast<int16_t>(CLocVLineFinder::DefaultMaxWidth(R));
  m_finderB.BeginStave(n);
  m_finderB.SetManagers(&guitar, &clefs);
  return m_finderB.FindInStave(context.staves, context.zoneProfile, context.strokeProfile, zones, L + 2);
}

// Searches around a zone's start for a coda or segno: dark columns are joined into runs, each run
// is split at its blank rows, and each piece goes to TestJumpCandidate. What is found lands in
// jumps; the return value is 0 on every path.
int CLocPage::ExamineMeasure(const TStaveRecord& lines, const TRleRect& zone, std::span<uint16_t> profile,
                              int& scanEnd, int n) {
  const int s = lines.lineSpacing;
  TRleRect band;
  // Four spacings to either side, but never back over columns already scanned. With s = 20 and
  // zone.left = 500 the band is 420 to 580; a scanEnd of 450 makes it start at 451.
  band.Set(std::max(scanEnd + 1, zone.left - 4 * s), zone.top, zone.left + 4 * s, std::max(zone.bottom - s / 2, 0));
  // Set before the candidates are tested, because TestJumpCandidate may move it to a glyph's right
  // edge.
  scanEnd = zone.left + 4 * s;
  const int width = band.right - band.left;
  if (width <= 0 || static_cast<size_t>(width) > profile.size()) return 0;
  int min = 0, max = 0, mean = 0;
  m_page->GetColumnProfile(band, min, max, mean, profile.data());
  if (max <= s) return 0;
  // Runs of dark columns, each cut into the row runs of its ink.
  std::vector<std::pair<int, int>> runs;
  int open = -1;
  for (int c = 0; c < width; ++c) {
    const bool dark = profile[static_cast<size_t>(c)] > s;
    if (dark && open < 0) open = c;
    if (!dark && open >= 0) runs.emplace_back(band.left + open, band.left + c), open = -1;
  }
  std::vector<uint16_t> rows(static_cast<size_t>(std::max(band.bottom - band.top, 0)));
  for (const auto& [c0, c1] : runs) {
    if (band.top >= band.bottom) continue;
    TRleRect column;
    column.Set(c0, band.top, c1, band.bottom);
    m_page->GetRowProfile(column, min, max, mean, rows.data());
    int r0 = -1;
    for (int r = 0; r < band.bottom - band.top; ++r) {
      const bool inked = rows[static_cast<size_t>(r)] > 0;
      if (inked && r0 < 0) r0 = r;
      if (!inked && r0 >= 0) {
        TRleRect candidate;
        candidate.Set(c0, band.top + r0, c1, band.top + r - 1);
        TestJumpCandidate(candidate, lines, scanEnd, n);
        r0 = -1;
      }
    }
    // Ink that reaches the band's last row meets no blank row to close it, so its piece is tested
    // here.
    if (r0 >= 0) {
      TRleRect candidate;
      candidate.Set(c0, band.top + r0, c1, band.bottom);
      TestJumpCandidate(candidate, lines, scanEnd, n);
    }
  }
  return 0;
}

// Grows the box to the whole glyph, settles overlaps with jumps found earlier, and only then
// classifies it. A box refused for its size or its border leaves scanEnd alone; after that scanEnd
// moves to the glyph's right edge even when no jump is added.
void CLocPage::TestJumpCandidate(TRleRect c, const TStaveRecord& lines, int& scanEnd, int n) {
  const int s = lines.lineSpacing;
  // Measured before growing: with s = 20 a piece 29 high is refused and one 30 high goes on.
  if (1.5 * s > c.bottom - c.top) return;
  if (!m_page->GrowRectToWhiteBorder(c, 6 * s)) return;
  if (c.right - c.left < s || c.bottom - c.top < s) return;
  const RECT rect{c.left, c.top, c.right, c.bottom};
  const int area = (c.bottom - c.top) * (c.right - c.left);
  bool dropped = false;
  for (int i = 0; i < jumps.GetCount();) {
    const RECT& item = jumps.GetItem(i)->rect;
    RECT common;
    if (!IntersectWinRects(common, rect, item)) {
      ++i;
      continue;
    }
    if (area < (item.bottom - item.top) * (item.right - item.left)) {
      dropped = true;
      break;
    }
    // The new box is at least as large, so the earlier item goes. The index stays, as the next
    // item takes this place.
    jumps.RemoveItem(i);
  }
  scanEnd = c.right;
  if (dropped) return;
  TJumpGlyphClassifier classifier;
  const char letter = classifier.Classify(*CutGlyph(*m_page, c));
  if (letter == kNoClass) return;
  // A coda must also show its vertical stroke; a segno is taken on the classifier's letter alone.
  if (letter == 'C' && !HasCodaStroke(c)) return;
  jumps.AddItem(n, rect, static_cast<unsigned char>(letter));
}

// Tries six columns about the middle for a black run through the middle row that is longer than
// 0.8 of the width. A box 50 wide needs a run of 41.
bool CLocPage::HasCodaStroke(const TRleRect& c) const {
  const int xc = (c.left + c.right) / 2;
  const int ym = (c.top + c.bottom) / 2;
  const double least = 0.8 * (c.right - c.left);
  for (int x = xc - 3; x <= xc + 2; ++x) {
    int start = ym, end = 0;
    if (m_page->GetColumnRun(x, start, end) == kBlackRun && end - start > least) return true;
  }
  return false;
}

// Lays a box on each staff line at every spacing along the stave and returns the median black
// count, so that a few boxes crossed by notes or lying on gaps hardly sway it.
int CLocPage::MeasureStaveLines(int, const TStaveRecord& lines, std::span<uint16_t> buffer) {
  const int s = lines.lineSpacing;
  if (s <= 0 || lines.sampleCount < 1) return 0;
  // A third of the spacing, rounded: s = 20 gives f = 7 and o = 3, a box from three rows above the
  // line to three below.
  const int f = (2 * s + 3) / 6;
  const int o = (f - 1) / 2;
  const int count = std::clamp(lines.samples[0].count, 0, kMaxStaffLines);
  const int W = GetPageWidth(), H = GetPageHeight();
  // A box's profile runs along its longer side.
  if (buffer.size() < static_cast<size_t>(std::max(s, f))) return 0;
  std::vector<int> inks;
  for (int x = lines.xStart; x < lines.xEnd - s; x += s) {
    TStaffLines at;
    at.x = x + s / 2;
    at.count = 5;
    InterpolateStaffLines(at, lines);
    for (int i = 0; i < count; ++i) {
      const int y = at.GetLineY(i) - o;
      // Boxes partly off the page are left out, not clipped, so that all counts come from equal
      // areas.
      if (x < 0 || x + s > W || y < 0 || y + f > H) continue;
      inks.push_back(m_page->CountBlackPixels(TLocRect{x, y, s, f}, buffer.data()));
    }
  }
  // A stave with no box on the page has no line ink to speak of.
  if (inks.empty()) return 0;
  const auto middle = inks.begin() + static_cast<ptrdiff_t>(inks.size() / 2);
  std::nth_element(inks.begin(), middle, inks.end());
  return *middle;
}

// Compacts both finders before the stave collects their strokes. Either fault caught below is
// noted and goes no further, so it does not stop the page.
void CLocPage::FindStaveStems(int n, uint16_t* const* buffers) {
  m_finderA.Compact();
  m_finderB.Compact();
  try {
    GetOrCreateStave(n).CollectLines(buffers, m_finderA, m_finderB);
  } catch (const CLocExc_NoEmptyStem& fault) {
    // Local to the stave: its stem slots are full, and it keeps the stems
    // that fit.
    NoteDroppedElement(fault);
  } catch (const CLocExc& fault) {
    NoteFault("stave " + std::to_string(n) + " lines: " + fault.GetText());
  }
}

// Buffers grow but never shrink, and one that is large enough keeps its old contents. Growing may
// move the memory, so the pointers are taken anew, and those from an earlier call may no longer
// hold.
uint16_t* const* CLocPage::PrepareTransitionBuffers(size_t size) {
  for (size_t i = 0; i < m_trBufStore.size(); ++i) {
    if (m_trBufStore[i].size() < size) m_trBufStore[i].assign(size, 0);
    m_trBufs[i] = m_trBufStore[i].data();
  }
  return m_trBufs.data();
}

// Finds five evenly spaced lines in the rectangle's row profile and adds them as a stave, appended
// or inserted at position. r is changed in place, even when the answer is false.
bool CLocPage::AddStaveFromRect(const TStaveRecord& reference, std::span<uint16_t> profile, TRleRect& r, int position,
                                int16_t& rightEdge, TStaveTable& table, bool insert) {
  const int s = reference.lineSpacing;
  r.bottom = static_cast<int16_t>(r.bottom - s);
  const int top = r.top;
  const int rows = r.bottom - r.top;
  if (rows <= 0 || static_cast<size_t>(rows) > profile.size()) return false;
  int min = 0, max = 0, mean = 0;
  m_page->GetRowProfile(r, min, max, mean, profile.data());
  const int w = r.right - r.left;
  // A line row needs ink over 0.7 of the width: w = 305 gives e = 213, which is enough for
  // spacings up to 42.
  const auto e = static_cast<int16_t>(static_cast<int>(0.7 * w));
  if (e < 5 * s || max < e) return false;
  int found[5] = {};
  int lines = 0;
  for (int i = 0; i < rows; ++i) {
    if (profile[static_cast<size_t>(i)] < e) continue;
    // Rows within s / 4 of a line's first row belong to that line: with s = 20 and a line at 10,
    // row 16 is the first to open another.
    if (lines == 0 || (i - found[lines - 1] > s / 4 && lines < 5)) found[lines++] = i;
  }
  if (lines < 5) return false;
  for (int k = 1; k <= 3; ++k) {
    const int gap = found[k + 1] - found[k], before = found[k] - found[k - 1];
    // Each gap may differ from the one before by a fifth: after 20, gaps of 16 to 24 pass.
    if (std::abs(gap - before) > 0.2 * before) return false;
  }
  r.top = static_cast<int16_t>(top + found[0]);
  r.bottom = static_cast<int16_t>(top + found[4]);
  m_page->WidenRectToWhiteColumns(r);
  if (r.right - r.left < 5 * s) return false;
  rightEdge = r.right;
  // A full table takes no more staves, and an insertion needs a place.
  const int count = table.count;
  if (count < 0 || count >= kMaxStaves) return false;
  if (insert && (position < 0 || position > count)) return false;
  const int at = insert ? position : count;
  TStaveRecord stave = table.staves[at];
  stave.lineWeight = kExtraStaveReference;
  stave.lineSpacing = found[4] - found[3];
  stave.xStart = r.left;
  stave.xEnd = r.right;
  stave.sampleCount = 2;
  // Both ends get the same rows, so the new stave's lines are level.
  for (int k = 0; k < 2; ++k) {
    TStaffLines& sample = stave.samples[k];
    sample.x = k == 0 ? r.left : r.right;
    sample.count = 5;
    for (int l = 0; l < 5; ++l) sample.y[l] = top + found[l];
  }
  stave.ossiaMark = 1;
  if (!insert) {
    stave.groupFlags |= kGroupContinues;
    table.staves[at] = stave;
    ++table.count;
    return true;
  }
  stave.groupFlags |= kGroupContinued;
  // Done before the insertion, while the following stave is still at this index. It ends up with
  // kGroupContinues either way; the new stave takes the flag only if the following one already had
  // it.
  if (at < count) {
    TStaveRecord& following = table.staves[at];
    if (following.groupFlags & kGroupContinues) {
      stave.groupFlags |= kGroupContinues;
    } else {
      following.groupFlags |= kGroupContinues;
    }
  }
  return InsertStaveRecord(table, at, stave);
}
