// The naturals that cancel the key in force, at the start of a measure: one
// natural at each place of the old key's signs from some sign to its last
// one, a space apart, read left to right.

#include <algorithm>
#include <span>
#include <vector>

#include "recognition/signatures/AccidentalProfiles.h"
#include "recognition/signatures/HeadAccidentals.h"
#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/signatures/TimeSignatureReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/KeyPositions.h"

namespace {

constexpr int kSharpKind = 1;
constexpr int kFlatKind = 2;

// The naturals of one run: how many stood where they should, their scores
// summed and the right edge of the last.
struct TNaturalRun {
  int count = 0;
  int score = 0;
  int right = 0;
};

// The first column from x on (before limit) holding more ink than the
// stave's lines: where the first sign after a barline begins; limit when
// none.
int FirstSignColumn(const CRleImage& rle, int x, int limit, const TStaffLines& lines, uint16_t* buffer) {
  const int S = StaveHeightAt(lines) / 4;
  const TAccidentalProfile p = TakeColumnProfile(rle, x, lines.GetLineY(0) - S, limit, lines.GetLineY(4) + S, buffer);
  for (int i = 0; i < p.count; ++i) {
    if (p.At(i) > p.min + S / 2) return x + i;
  }
  return limit;
}

}  // namespace

int CKeySignatureReader::FindNaturalAt(int from, int limit, int p, const TStaveRecord& stave, TRleRect& out,
                                   uint16_t* buffer) const {
  const TStaffLines lines = CTimeSignatureReader(*m_page).GetLinesAt(stave, from);
  const int S = StaveHeightAt(lines) / 4;
  if (S < 4 || limit <= from) return 0;
  const int y = PositionCodeY(lines, p);
  // The pair test looks left of its column: the first column past a pair's
  // right stroke finds the leftmost natural; its box is then taken with the
  // whole right stroke, short of the next sign.
  for (int x = from + S / 4; x <= limit; x += std::max(1, S / 4)) {
    int code = 0;
    TRleRect box;
    if (CHeadAccidentals(*m_page).TestSharpOrNatural(x, y, lines, code, box, buffer, 2) <= 0) continue;
    // A pair cut short by the column may rate as a sharp: the next column
    // sees it whole.
    if (code != kAccidentalNatural) continue;
    if (box.left < from - S / 4) return 0;
    int fullCode = 0;
    TRleRect full;
    const int score = CHeadAccidentals(*m_page).TestSharpOrNatural(std::min(box.right + S / 3, limit), y, lines, fullCode, full, buffer, 2);
    if (score > 0 && fullCode == kAccidentalNatural && full.left == box.left) {
      out = full;
      return score;
    }
    out = box;
    return 1;
  }
  return 0;
}

int CKeySignatureReader::ReadCancelNaturals(int clef, int key, TRleRect& region, const TStaveRecord& stave) const {
  const int count = key & 0xFF;
  const int kind = (key >> 8) & 0xFF;
  if (key <= 0 || count == 0 || count > 7 || (kind != kSharpKind && kind != kFlatKind)) return 0;
  const std::span<const uint8_t> table = KeyPositionTable(clef, kind == kSharpKind);
  if (table.size() < 7 || stave.sampleCount < 1 || stave.lineSpacing <= 0) return 0;
  const int S = stave.lineSpacing;
  const int W = m_page->bitmap.width;
  std::vector<uint16_t> buffer(static_cast<size_t>(std::max(m_page->bitmap.width, m_page->bitmap.height)) + 4);
  // The old key's last signs are cancelled, from any of its signs on: every
  // start is tried and only a run that reaches the last sign counts; of
  // those the best rated wins, the longer on a tie.
  TNaturalRun best;
  for (int first = 0; first < count; ++first) {
    TNaturalRun run;
    int from = region.right;
    // The first natural stands within the room a key's first sign has after
    // a barline; each next one a space after the last.
    int limit = from + 3 * S;
    for (int i = first; i < count; ++i) {
      TRleRect box;
      const int score = FindNaturalAt(from, std::min(limit, W - 1), table[static_cast<size_t>(i)], stave, box,
                                      buffer.data());
      if (score <= 0) break;
      // The naturals open the measure: no other sign stands before the
      // first of them.
      if (run.count == 0 &&
          box.left > FirstSignColumn(m_page->rleImage, from + 1, box.left, CTimeSignatureReader(*m_page).GetLinesAt(stave, from), buffer.data()) + S / 4) {
        break;
      }
      ++run.count;
      run.score += score;
      run.right = box.right;
      from = box.right;
      limit = from + S + S / 2;
    }
    if (run.count != count - first) continue;
    if (run.score > best.score || (run.score == best.score && run.count > best.count)) best = run;
  }
  if (best.count == 0) return 0;
  region.right = static_cast<int16_t>(best.right);
  return best.count;
}
