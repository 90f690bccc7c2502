// Whether the blobs after a box carry on the stave's known key signature: a
// key repeated after a line break or a barline is no key change.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "recognition/signatures/AccidentalProfiles.h"
#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/KeyPositions.h"

namespace {

// The kind value that selects the sharp table; any other kind reads the flats.
constexpr int kSharpKey = 0x100;

// Codes fall by one for each half space down: 136 is the top line and 128 the bottom line, so 137
// lies half a space above the staff. KeyPositionTable picks the row.
constexpr std::array<std::array<uint8_t, 7>, 5> kSharpPositions{{
    {136, 133, 137, 134, 131, 135, 132},
    {134, 131, 135, 132, 129, 133, 130},
    {133, 130, 134, 131, 135, 132, 136},
    {135, 132, 136, 133, 137, 134, 131},
    {130, 134, 131, 135, 132, 136, 133},
}};
constexpr std::array<std::array<uint8_t, 7>, 5> kFlatPositions{{
    {132, 135, 131, 134, 130, 133, 136},
    {130, 133, 129, 132, 128, 131, 134},
    {129, 132, 128, 131, 134, 137, 133},
    {131, 134, 130, 133, 129, 132, 128},
    {133, 136, 132, 135, 131, 134, 130},
}};

// The candidate strokes of the next accidental in a window's column
// profile: the first column above the level starts one, which runs while
// the columns exceed the level, the level rising to three quarters of every
// column that gives more.
struct TKeyStroke {
  // The defaults form an empty stroke, which FollowStroke returns when no column passes the level.
  int first = 0;
  int last = -1;
  bool Empty() const { return last < first; }
};

// The level belongs to the caller and comes back raised. From level 10, a column of 40 lifts it to
// 30, so a following column of 30 ends the stroke.
TKeyStroke FollowStroke(const TAccidentalProfile& p, int from, int& level) {
  TKeyStroke s;
  int i = from;
  while (i < p.count && p.At(i) <= level) ++i;
  if (i >= p.count) return s;
  s.first = i;
  while (i < p.count && p.At(i) > level) {
    level = std::max(level, p.At(i) - p.At(i) / 4);
    ++i;
  }
  s.last = i - 1;
  return s;
}

}  // namespace

// A clef outside 1 to 5, 7 and 8 gives an empty span, and MatchKeyContinuation then fails because
// no place can match. The span points into static tables, so it stays valid.
std::span<const uint8_t> KeyPositionTable(int clef, bool sharps) {
  int row = -1;
  if (clef == 1 || clef == 7) row = 0;
  if (clef == 2 || clef == 8) row = 1;
  if (clef >= 3 && clef <= 5) row = clef - 1;
  if (row < 0) return {};
  const auto& table = sharps ? kSharpPositions : kFlatPositions;
  return table[static_cast<size_t>(row)];
}

int CKeySignatureReader::MatchKeyContinuation(int clef, int n, int kind, TRleRect& box, const TStaveRecord& stave,
                                          std::span<const TRleRect> blobs) const {
  const int entryLeft = box.left;
  // Failure leaves the box with no width. Before box becomes b1 it collapses onto its own left
  // edge; afterwards it lands halfway to the blob, so lefts of 100 and 140 give 120.
  auto fail = [&] {
    const int middle = (entryLeft + box.left) / 2;
    box.left = box.right = static_cast<int16_t>(middle);
    return 0;
  };
  TStaffLines lines;
  lines.x = box.right;
  lines.count = 5;
  if (stave.sampleCount >= 1) InterpolateStaffLines(lines, stave);
  const int y0 = lines.GetLineY(0), y1 = lines.GetLineY(1), y3 = lines.GetLineY(3), y4 = lines.GetLineY(4);
  const int H = y4 - y0;
  const int U = m_page->unit;
  const int L = U + (U + 1) / 2;
  if (H <= 0) return fail();

  // 1. The two blobs after the box.
  size_t k = 0;
  while (k < blobs.size() && blobs[k].left <= box.right) ++k;
  if (k + 1 >= blobs.size()) return fail();
  const TRleRect b1 = blobs[k];
  const TRleRect b2 = blobs[k + 1];
  // From the second line to the fifth is three spaces, so the sign may begin up to about six
  // spaces after the box.
  if (b1.left - box.right > 2 * (y4 - y1)) return fail();
  box = b1;
  // 2. The two strokes of one sign.
  const bool overlap = (b1.top >= b2.top && b1.top < b2.bottom) || (b1.bottom >= b2.top && b1.bottom < b2.bottom);
  const int drop = std::abs(b1.bottom - b2.top);
  // With H 40 and U 4, each blob may be at most 12 wide, the gap must stay under 10 and the drop
  // must be 11 to 21. Tops and bottoms must each differ by at least U, in either direction.
  if (!overlap || b1.right - b1.left >= H / 2 || std::abs(b2.left - b1.right) >= H / 4 ||
      b1.right - b1.left > 2 * L || b2.right - b2.left > 2 * L || drop <= H / 4 || drop >= H / 16 + H / 2 ||
      std::abs(b1.top - b2.top) < U || std::abs(b1.bottom - b2.bottom) < U) {
    return fail();
  }
  // 3. The staff position between them.
  const int o = (b1.bottom + b2.top) / 2;
  if (o < y0 - (H + (H + 4) / 8)) return fail();
  struct TPlace {
    int code;
    int y;
  };
  std::array<TPlace, 13> places{};
  places[0] = {138, y0 - (y1 - y0)};
  places[1] = {137, y0 - (y1 - y0) / 2};
  for (int c = 136; c >= 128; --c) places[static_cast<size_t>(138 - c)] = {c, PositionCodeY(lines, c)};
  places[11] = {127, y4 + (y4 - y3) / 2};
  places[12] = {126, 2 * y4 - y3};
  const TPlace* nearest = &places[0];
  // Places run from high to low and the comparison is strict, so a centre midway between two keeps
  // the higher one.
  for (const TPlace& place : places) {
    if (std::abs(place.y - o) < std::abs(nearest->y - o)) nearest = &place;
  }
  if (std::abs(nearest->y - o) >= H / 8) return fail();
  // 4. Its place in the key.
  const std::span<const uint8_t> table = KeyPositionTable(clef, kind == kSharpKey);
  // The clamp keeps the search inside the table for a negative count or one above seven.
  const int entries = std::clamp(n, 0, static_cast<int>(table.size()));
  int i = 0;
  while (i < entries && table[static_cast<size_t>(i)] != nearest->code) ++i;
  if (i >= entries) return fail();
  int counted = 1;
  TRleRect running;
  running.Set(b1.left, b1.top, b2.right, b2.bottom);

  // 5. The rest of the key, sign by sign.
  std::vector<uint16_t> buffer(static_cast<size_t>(std::max(H, 1) + 4));
  // A place where no sign is accepted is skipped without moving running, so the next place is
  // sought from the same column and the miss only lowers counted.
  for (int e = i + 1; e < entries; ++e) {
    const int c = table[static_cast<size_t>(e)];
    // P stays at 1 or more because the spacing is taken from line P - 1. For code 133 with lines
    // at 100 and 110, P is 1 and g is 110 + 5 = 115.
    const int P = std::clamp((136 - c) / 2, 1, 4);
    int g = lines.GetLineY(P) + (((lines.GetLineY(P) - lines.GetLineY(P - 1)) * (136 - c - 2 * P)) >> 1);
    if (c > 136) g = y0 + (((y1 - y0) * (136 - c)) >> 1);
    const int half = H / 2 - (H + 8) / 16;
    TRleRect window;
    window.Set(running.right + 1, g - half, running.right + 1 + H / 2, g + half);
    m_page->InflateRleRect(window, 0, 0);
    if (window.IsEmpty()) continue;
    const TAccidentalProfile p =
        TakeColumnProfile(m_page->rleImage, window.left, window.top, window.right, window.bottom, buffer.data());
    int V = H / 4;
    const TKeyStroke s1 = FollowStroke(p, 0, V);
    // The second stroke must pass about seven eighths of the level the first one reached, but
    // never less than H / 4: V 24 gives T 21 when H is 40.
    int T = std::max(H / 4, V - (V + 4) / 8);
    const TKeyStroke s2 = s1.Empty() ? TKeyStroke{} : FollowStroke(p, s1.last + 1 + U / 2, T);
    if (s1.Empty() || s2.Empty()) continue;
    const int m = (window.top + window.bottom) / 2;
    auto largestIn = [&](const TKeyStroke& s, int top, int bottom) {
      const TAccidentalProfile q =
          TakeColumnProfile(m_page->rleImage, window.left + s.first, top, window.left + s.last + 1, bottom, buffer.data());
      return q.max;
    };
    // The largest profile value is taken as a length. The first stroke is measured up from the
    // middle and then down from its top, the second the other way round. With m 50 and values 14,
    // 24, 15 and 24, the strokes span 36 to 60 and 41 to 65, so d is 19.
    const int top1 = m - largestIn(s1, window.top, m);
    const int bottom1 = top1 + largestIn(s1, top1, window.bottom);
    const int bottom2 = m + largestIn(s2, m, window.bottom);
    const int top2 = bottom2 - largestIn(s2, window.top, bottom2);
    const int d = bottom1 - top2;
    // T has been raised again by the second FollowStroke call, so both widths are held against
    // that final level. Here the second stroke must lie lower than the first, whereas step 2 takes
    // either direction.
    const bool accepted = s1.first < H / 2 && s2.first - s1.last - 1 < H / 4 && s1.last - s1.first + 1 < T &&
                          s2.last - s2.first + 1 < T && H / 4 < d && d < stave.lineWeight / 2 + H / 2 &&
                          top2 + bottom2 > top1 + bottom1 + 2 * U && top2 >= top1 + U && bottom2 >= bottom1 + U;
    if (!accepted) continue;
    ++counted;
    running.Set(window.left + s1.first, top1, window.left + s2.last + 1, bottom2);
  }
  // 6. Enough of the key's rest was seen.
  const int r = n - i;
  // The box starts at the first sign but takes its top and bottom from the last one accepted. It
  // is set even when the answer is 0. With n 4 and i 1, r is 3, so two signs seen suffice; with i
  // 0, three are needed.
  box.Set(b1.left, running.top, running.right, running.bottom);
  return r < 2 * counted ? r : 0;
}
