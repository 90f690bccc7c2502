// The line positions along a stem: the staff lines, and beyond the stave
// the ledger lines the ledger-line finder sees in the band, or the rows one
// spacing on where it sees none.

#include <algorithm>
#include <vector>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/LedgerLineFinder.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

struct TLinePosition {
  int y = 0;
  int step = 0;
};

// The rows of the ledger lines in the band's columns on one side of the
// stave, each with its length.
std::vector<TLocRect> LedgerLinesOfBand(const CLocPage& page, int left, int right, bool above,
                                        const CStaveParams& params) {
  std::vector<TLedgerStack> stacks;
  TLedgerLineFinder(page).FindLedgerLines(left, right + 1, above, params, stacks);
  std::vector<TLocRect> lines;
  for (const TLedgerStack& stack : stacks) lines.insert(lines.end(), stack.begin(), stack.end());
  return lines;
}

// The row of the longest line seen in rows from to to, the upper one of
// equal lengths; -1 when none lies there.
int LedgerRowIn(const std::vector<TLocRect>& lines, int from, int to) {
  int row = -1, length = 0;
  for (const TLocRect& line : lines) {
    if (line.top < from || line.top > to) continue;
    if (line.width > length || (line.width == length && line.top < row)) row = line.top, length = line.width;
  }
  return row;
}

// The positions and the box of the ledger lines of one walk, and whether
// the walk filled the positions.
class CLinePositions {
 public:
  CLinePositions(int maximum, const RECT& exclusion, RECT& found) : m_maximum(maximum), m_exclusion(exclusion), m_found(found) {}

  void Seen(int y) {
    const bool zoneEmpty = m_exclusion.top > m_exclusion.bottom;
    if (!zoneEmpty && y >= m_exclusion.top && y <= m_exclusion.bottom) return;
    ++m_ledgers;
    m_found.top = std::min<int>(m_found.top, y);
    m_found.bottom = std::max<int>(m_found.bottom, y + 1);
  }
  // False once the positions are full.
  bool Add(std::vector<TLinePosition>& into, int y, int step) {
    if (Full()) return false;
    into.push_back({y, step});
    ++m_count;
    return !Full();
  }
  bool Full() const { return m_count >= m_maximum; }
  int Ledgers() const { return m_ledgers; }

 private:
  int m_maximum;
  const RECT& m_exclusion;
  RECT& m_found;
  int m_count = 0;
  int m_ledgers = 0;
};

}  // namespace

int FindLedgerLines(const CLocPage& page, const RECT& band, const TStaffLines& lines, int* positions, int& count,
                    int& topStep, RECT& found, int maximum, const RECT& exclusion, const CStaveParams& params) {
  count = 0;
  topStep = -1;
  found = RECT{band.left, band.bottom, band.right, band.top};
  const TStaveRecord* record = params.GetStaveRecord();
  const int n = std::clamp(lines.count, 0, kMaxStaffLines);
  if (!record || n < 1 || !positions || maximum < 1) return 0;
  if (band.right - band.left < 4 || band.bottom - band.top < 4) return 0;
  const int first = lines.y[0];
  const int last = lines.y[n - 1];
  const int d = n >= 2 ? (last - first + 2) / (n - 1) : record->lineSpacing;
  if (d <= 0) return 0;
  // The band reaches the stave, so that the walks start from its lines.
  const int top = std::min<int>(band.top, last + d / 4);
  const int bottom = std::max<int>(band.bottom, first - d / 4);
  const std::vector<TLocRect> above =
      top < first - d / 2 ? LedgerLinesOfBand(page, band.left, band.right, true, params) : std::vector<TLocRect>{};
  const std::vector<TLocRect> below =
      bottom > last + d / 2 ? LedgerLinesOfBand(page, band.left, band.right, false, params) : std::vector<TLocRect>{};
  const auto inBand = [&band](int y) { return y >= band.top && y <= band.bottom; };

  CLinePositions walk(maximum, exclusion, found);
  std::vector<TLinePosition> upper, stave, lower;
  // Upwards from the first line, the walk meeting the positions from below.
  for (int v = first, c = n + 133; v - d >= top && !walk.Full(); c += 2) {
    const int expected = v - d;
    if (expected > bottom) {
      v = expected;
      continue;
    }
    const int from = std::max(v - 4 * d / 3 - 1, top);
    const int to = std::min(v - (3 * d + 2) / 4 + 1, bottom - 1);
    if (to - from + 1 < 2) break;
    const int row = LedgerRowIn(above, from, to);
    const int y = row >= 0 ? row : expected;
    if (row >= 0) walk.Seen(y);
    if (inBand(y)) walk.Add(upper, y, c);
    v = y;
  }
  std::reverse(upper.begin(), upper.end());
  for (int k = 0, c = n + 131; k < n && !walk.Full(); ++k, c -= 2) {
    if (lines.y[k] > std::min(bottom - 1, last + 2)) break;
    if (lines.y[k] >= top) walk.Add(stave, lines.y[k], c);
  }
  for (int v = last, c = 131 - n; v + d <= bottom && !walk.Full(); c -= 2) {
    const int expected = v + d;
    if (expected < top) {
      v = expected;
      continue;
    }
    const int from = std::max(v + (3 * d + 2) / 4 - 1, top);
    const int to = std::min(v + 4 * d / 3 + 1, bottom - 1);
    if (to - from + 1 < 2) break;
    const int row = LedgerRowIn(below, from, to);
    const int y = row >= 0 ? row : expected;
    if (row >= 0) walk.Seen(y);
    if (inBand(y)) walk.Add(lower, y, c);
    v = y;
  }
  for (const auto* part : {&upper, &stave, &lower}) {
    for (const TLinePosition& p : *part) {
      positions[count++] = p.y;
      topStep = std::max(topStep, p.step);
    }
  }
  return walk.Ledgers();
}
