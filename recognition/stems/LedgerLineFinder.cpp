/*
 * Finds ledger lines by sliding a small window along the row where the next line should lie and
 * measuring how black it is. Overlapping hits are merged into segments, each keeping its own row
 * and the row it was predicted from. Those two rows predict the next line outwards, so the search
 * follows slanted or unevenly spaced lines from the stave. FindLedgerLines runs the steps in the
 * order they depend on: first lines, further lines, then grouping by shared columns.
 */
#include "recognition/stems/LedgerLineFinder.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// A two-row slab of a line is more than this share of black, per mille.
constexpr int kLineSlabInk = 700;

// Window sizes of a spacing s: the width, and the half height (windows are
// twice that and one row high).
int LedgerWindowWidth(int s) { return (3 * s + 1) / 2; }
int LedgerHalfHeight(int s) { return (s + 2) / 4; }

// For a spacing of 20 the window is 30 wide and covers the expected row and 5 rows either side.
TLocRect LedgerWindow(int x, int expectedRow, int s) {
  const int l = LedgerHalfHeight(s);
  return TLocRect{x, expectedRow - l, LedgerWindowWidth(s), 2 * l + 1};
}

// Pieces open, extend and close segments as they come along a row of
// windows.
class CSegmentWalk {
 public:
  explicit CSegmentWalk(std::vector<LedgerSegment>& segments) : m_segments(segments) {}
  void Add(const LedgerSegment& piece) {
    // A window without a line does not end the open segment; only a piece that no longer overlaps
    // it does, so short breaks in the ink are bridged.
    if (m_open && RectsOverlap(m_open->rect, piece.rect)) {
      m_open->Merge(piece);
      return;
    }
    Close();
    m_open = piece;
  }
  // Must be called after the last piece, or the segment still open is lost.
  void Close() {
    if (m_open) m_segments.push_back(*m_open);
    m_open.reset();
  }

 private:
  std::vector<LedgerSegment>& m_segments;
  std::optional<LedgerSegment> m_open;
};

}  // namespace

// A running average in which the newest piece weighs half: rows 100, 100 and 104 give 102, not
// their mean.
void LedgerSegment::Merge(const LedgerSegment& other) {
  rect.Unite(other.rect);
  measuredRow = (measuredRow + other.measuredRow + 1) / 2;
  referenceRow = (referenceRow + other.referenceRow + 1) / 2;
}

bool TLedgerLineFinder::FindLinePiece(const TLocRect& window, LedgerSegment& piece) const {
  const CRleImage* image = m_page.GetRleImage();
  if (!image || window.width <= 0 || window.height < 2) return false;
  std::vector<uint16_t> work(static_cast<size_t>(std::max(window.width, 2)));
  TLocRect found{};
  int rows = 0, sum = 0;
  // The two-row slab moves down one row at a time, so a thick line is hit more than once. In a
  // window 30 wide a slab needs more than 42 of its 60 pixels black; a line filling rows 100 to
  // 102 is hit at 100 and 101, and its measured row is 201 / 2 = 100.
  for (int d = 0; d <= window.height - 2; ++d) {
    const TLocRect slab{window.left, window.top + d, window.width, 2};
    const int64_t black = image->CountBlackPixels(slab, work.data());
    if (black * 1000 <= int64_t{kLineSlabInk} * 2 * window.width) continue;
    if (found.IsEmpty()) {
      found = slab;
    } else {
      found.Unite(slab);
    }
    sum += window.top + d;
    ++rows;
  }
  if (rows == 0) return false;
  piece.rect = found;
  piece.measuredRow = sum / rows;
  return true;
}

void TLedgerLineFinder::FindFirstLines(int a, int b, bool above, const CStaveParams& params,
                                       std::vector<LedgerSegment>& segments) const {
  const TStaveRecord* stave = params.GetStaveRecord();
  if (!stave || stave->lineSpacing <= 0) return;
  const int s = stave->lineSpacing;
  const int e = LedgerWindowWidth(s);
  CSegmentWalk walk(segments);
  // b is exclusive: the last window may end exactly at b. The staff lines are interpolated afresh
  // at each x because a stave may slope or bend.
  for (int x = a; x < b - e + 1; x += 2) {
    TStaffLines lines;
    lines.x = x;
    InterpolateStaffLines(lines, *stave);
    if (lines.count < 1) continue;
    const int n = lines.count;
    const int expected = above ? lines.GetStepY(-2) : lines.GetStepY(2 * n);
    const int reference = above ? lines.y[0] : lines.y[n - 1];
    TLocRect window = LedgerWindow(x, expected, s);
    m_page.ClipRectToPage(window);
    if (window.width <= 0 || window.height <= 0) continue;
    LedgerSegment piece;
    if (!FindLinePiece(window, piece)) continue;
    piece.referenceRow = reference;
    walk.Add(piece);
  }
  walk.Close();
}

void TLedgerLineFinder::FindFurtherLines(const CStaveParams& params, std::vector<LedgerSegment>& segments) const {
  const TStaveRecord* stave = params.GetStaveRecord();
  if (!stave || stave->lineSpacing <= 0) return;
  const int s = stave->lineSpacing;
  const int e = LedgerWindowWidth(s);
  // Segments appended during the walk are followed outwards in turn.
  for (size_t i = 0; i < segments.size(); ++i) {
    const LedgerSegment segment = segments[i];
    // Mirrors the reference row about the measured one: a line at 80 predicted from 100 puts the
    // next at 60.
    const int expected = 2 * segment.measuredRow - segment.referenceRow;
    std::vector<LedgerSegment> found;
    CSegmentWalk walk(found);
    for (int x = segment.rect.left; x <= segment.rect.left + segment.rect.width - e; x += 2) {
      const TLocRect window = LedgerWindow(x, expected, s);
      // Windows here are skipped when they leave the page, not clipped as for the first lines.
      if (!m_page.IsRectInPage(window)) continue;
      LedgerSegment piece;
      if (!FindLinePiece(window, piece)) continue;
      piece.referenceRow = segment.measuredRow;
      // Without this test the walk could run on into the next stave. It also demands at least half
      // a spacing of progress on the page, so the growing list comes to an end.
      if (!IsOwnLedgerLine(piece, params)) continue;
      walk.Add(piece);
    }
    walk.Close();
    // Appending may move the vector's storage, which is why the loop goes by index and gathers new
    // pieces in a separate vector.
    segments.insert(segments.end(), found.begin(), found.end());
  }
}

bool TLedgerLineFinder::IsOwnLedgerLine(const LedgerSegment& piece, const CStaveParams& params) const {
  const TStaveRecord* stave = params.GetStaveRecord();
  const int s = stave ? stave->lineSpacing : 0;
  if (std::abs(piece.referenceRow - piece.measuredRow) < (s + 1) / 2) return false;
  if (piece.measuredRow < 0 || piece.measuredRow >= m_page.GetPageHeight()) return false;
  const bool below = piece.measuredRow > piece.referenceRow;
  const CLocStave* own = nullptr;
  try {
    own = m_page.FindStaveOfParams(&params);
  } catch (const CLocExc&) {
    // Local to this piece: a stave not found among the page's keeps it as its own.
    return true;
  }
  // From here on, a neighbour that is absent or has no sampled lines cannot claim the piece, so it
  // stays with this stave.
  if (!own) return true;
  const int neighbour = own->GetNumber() + (below ? 1 : -1);
  if (neighbour < 0 || neighbour >= CLocPage::kStaveSlots) return true;
  const CLocStave* other = m_page.GetStave(neighbour);
  const TStaveRecord* otherLines = other ? other->GetParams().GetStaveRecord() : nullptr;
  if (!otherLines || otherLines->sampleCount < 1) return true;
  TStaffLines lines;
  lines.x = piece.rect.left + piece.rect.width / 2;
  InterpolateStaffLines(lines, *otherLines);
  if (lines.count < 1) return true;
  // Within half a spacing of the other stave's outer line it is that line.
  const int reach = (s + 1) / 2;
  // With a spacing of 20 the reach is 10: if the next stave's top line is at row 300, a piece at
  // 289 is kept and one at 290 is refused.
  if (below) return piece.measuredRow + reach < lines.y[0];
  return piece.measuredRow - reach > lines.y[lines.count - 1];
}

// A segment joins the first stack in which some line shares a column with it; columns that merely
// touch do not count. Segments must arrive nearest the stave first, as the two searches list them,
// since each stack keeps that order.
void TLedgerLineFinder::GroupIntoStacks(const std::vector<LedgerSegment>& segments,
                                        std::vector<TLedgerStack>& stacks) {
  for (const LedgerSegment& segment : segments) {
    const TLocRect line{segment.rect.left, segment.measuredRow, segment.rect.width, 1};
    auto overlaps = [&](const TLocRect& r) {
      return r.left < line.left + line.width && line.left < r.left + r.width;
    };
    auto stack = std::find_if(stacks.begin(), stacks.end(), [&](const TLedgerStack& lines) {
      return std::any_of(lines.begin(), lines.end(), overlaps);
    });
    if (stack == stacks.end()) {
      stacks.push_back({line});
    } else {
      stack->push_back(line);
    }
  }
}

void TLedgerLineFinder::FindLedgerLines(int a, int b, bool above, const CStaveParams& params,
                                        std::vector<TLedgerStack>& out) const {
  std::vector<LedgerSegment> segments;
  FindFirstLines(a, b, above, params, segments);
  FindFurtherLines(params, segments);
  std::vector<TLedgerStack> stacks;
  GroupIntoStacks(segments, stacks);
  // Stacks already in out are kept and never joined with the new ones.
  out.insert(out.end(), stacks.begin(), stacks.end());
}
