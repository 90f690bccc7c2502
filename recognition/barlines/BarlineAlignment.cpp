/*
 * Makes the staves of a system agree on their barlines. The aligner walks the rows column by
 * column from the left, drops columns with too little support, fills in barlines that some staves
 * lack, then cuts the rows to one length and votes each barline's kind. Barlines are counted from
 * index 1, and a row's header is one past its last.
 */
#include "recognition/barlines/BarlineAlignment.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/page/PageState.h"

namespace barlinerow {

namespace {

// The kind bits a barline keeps when the staves vote its kind.
constexpr int kKeptKindBits = 4 | 8 | 64 | 128;

}  // namespace

// Closes the gap and clears the freed last slot. The next barline moves into index j, so a caller
// scanning the row must look at j again.
void RemoveEntry(TBarlineRow& row, int j) {
  const int count = Header(row);
  if (!Has(row, j)) return;
  std::copy(row.entries + j + 1, row.entries + count, row.entries + j);
  row.entries[count - 1] = TBarlineEntry{};
  SetHeader(row, count - 1);
}

// An empty row counts as having slot 0, so its first barline lands at index 1. Index j may equal
// the count, which appends; a full row is refused.
bool InsertEntry(TBarlineRow& row, int j, const TBarlineEntry& entry) {
  const int count = std::max(Header(row), 1);
  if (count >= kBarlineRowEntries || j < 1 || j > count) return false;
  std::copy_backward(row.entries + j, row.entries + count, row.entries + count + 1);
  row.entries[j] = entry;
  SetHeader(row, count + 1);
  return true;
}

void TAligner::Align() {
  const int n = Size();
  // The tolerance is five units up to seven staves and grows from eight on: there 8/4 + 8/2 gives
  // six units.
  const int T = std::max(5 * unit, unit * (n / 4 + n / 2));
  int largest = LargestHeader();
  for (int j = 1; j < largest;) {
    int D = 0;
    bool any = false;
    int E = 32767;
    int Q = 0;
    for (int k = 0; k < n; ++k) {
      const TBarlineRow& row = Row(k);
      if (!Has(row, j)) continue;
      D = any ? std::min<int>(D, row.entries[j].x0) : row.entries[j].x0;
      any = true;
      if (j > 1 && Has(row, j - 1)) {
        E = std::min(E, D - row.entries[j - 1].x0);
        Q += row.entries[j].x0 - row.entries[j - 1].x1;
      }
    }
    // This is about half the mean gap to the previous barline: two staves with gaps of 50 give 103
    // / 2 / 2 = 25.
    const int M = ((Q + n + 1) / 2) / n;
    int near = 0;
    bool far = false;
    for (int k = 0; k < n; ++k) {
      const int x = LeftAt(Row(k), j);
      if (Has(Row(k), j) && std::abs(x - D) < T) ++near;
      else far = true;
    }
    // Four staves need two barlines near the leftmost, eight need five. The leftmost itself is
    // within T while unit is positive, so each such pass removes something and the loop ends.
    if (near < (n + n / 4) / 2 || (n > 1 && near < 2) || (E < T && M > T / 2)) {
      for (int k = 0; k < n; ++k) {
        if (Has(Row(k), j) && std::abs(Row(k).entries[j].x0 - D) < T) RemoveEntry(Row(k), j);
      }
      largest = LargestHeader();
      continue;
    }
    if (near < n || D <= 0) {
      if (D != 0 && far) {
        TBarlineEntry model{};
        for (int k = 0; k < n; ++k) {
          if (Has(Row(k), j) && std::abs(Row(k).entries[j].x0 - D) < T) model = Row(k).entries[j];
        }
        for (int k = 0; k < n; ++k) {
          TBarlineRow& row = Row(k);
          if (Has(row, j) && std::abs(row.entries[j].x0 - D) < T) continue;
          // With unit 10 and lefts 100, 102, 300 and none, the third stave gets 100 to 110 ahead
          // of its 300, and the fourth gets a copy of the model.
          TBarlineEntry entry = Has(row, j) ? row.entries[j] : model;
          entry.x0 = static_cast<int16_t>(D);
          entry.x1 = static_cast<int16_t>(D + unit);
          InsertEntry(row, std::min(j, std::max(Header(row), 1)), entry);
        }
        largest = LargestHeader();
      } else if (D <= 0) {
        for (int k = 0; k < n; ++k) RemoveEntry(Row(k), j);
        largest = LargestHeader();
        continue;
      }
    }
    ++j;
  }
  // Cutting to the shortest row guarantees that VoteKinds finds every index in every row.
  int smallest = largest;
  for (int k = 0; k < n; ++k) smallest = std::min(smallest, Header(Row(k)));
  for (int k = 0; k < n; ++k) SetHeader(Row(k), smallest);
  VoteKinds(smallest);
}

// The staves of a system agree on each barline's kind.
void TAligner::VoteKinds(int header) {
  const int n = Size();
  for (int j = 1; j < header; ++j) {
    std::array<int, 256> votes{};
    // Bits 4 and 8 stay out of the vote and remain each stave's own. Kinds 1, 1 and 6 vote 1, 1
    // and 2; 1 wins, and the 6 becomes 5. A tie goes to the lower value.
    for (int k = 0; k < n; ++k) ++votes[static_cast<size_t>(Row(k).entries[j].kind & ~(4 | 8) & 0xFF)];
    const int winner = static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
    for (int k = 0; k < n; ++k) {
      int16_t& kind = Row(k).entries[j].kind;
      kind = static_cast<int16_t>((kind & kKeptKindBits) | winner);
    }
  }
}

}  // namespace barlinerow

void CBarlineDetection::AlignGroupBarlines(int first, int end) {
  // The range is half-open and is cut to the rows that exist. An empty group must not reach Align,
  // which divides by the number of staves.
  end = std::min<int>(end, static_cast<int>(m_page.staveBarlines.size()));
  if (first >= end) return;
  TSystemView group;
  for (int s = first; s < end; ++s) group.staves.push_back(s);
  barlinerow::TAligner{m_page.staveBarlines, group, m_page.unit}.Align();
}
