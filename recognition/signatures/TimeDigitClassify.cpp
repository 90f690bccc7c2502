// The decision tree of one time-signature figure: a 2 by its foot and its
// left margin narrowing below the middle line, the looped figures by their
// holes, then a 5, a 4 or a 1.

#include "recognition/signatures/TimeDigitReader.h"

#include <algorithm>

#include "recognition/page/PageState.h"
#include "recognition/signatures/TimeDigitProfiles.h"
#include "recognition/signatures/TimeDigitRuns.h"

namespace {

// The profiles of a figure's box, each taken into the shared buffer: read
// a profile's values before asking for the next.
class CDigitProfiles {
 public:
  // The image is held by reference and the buffer by pointer, so both must outlive this object.
  CDigitProfiles(const CRleImage& image, const TRleRect& box, uint16_t* buffer)
      : m_image(image), m_box(box), m_buffer(buffer) {}

  int W() const { return m_box.right - m_box.left; }
  int H() const { return m_box.bottom - m_box.top; }
  // An odd width gives its spare column to the right half: a box from 0 to 25 splits into 12 and
  // 13 columns, while W / 2 stays 12. A box one column wide has an empty left half, and Rows then
  // hands back a profile of length 0.
  int HalfX() const { return (m_box.left + m_box.right) / 2; }

  // Rows over the columns [left, right).
  CTimeProfile Rows(int left, int right, int& mean) {
    TRleRect rect;
    rect.Set(left, m_box.top, right, m_box.bottom);
    int min = 0, max = 0;
    mean = 0;
    m_image.GetRowProfile(rect, min, max, mean, m_buffer);
    return CTimeProfile(m_buffer, rect.IsEmpty() ? 0 : H());
  }
  CTimeProfile Rows(int left, int right) {
    int mean = 0;
    return Rows(left, right, mean);
  }
  CTimeProfile FullRows() { return Rows(m_box.left, m_box.right); }
  CTimeProfile LeftHalf() { return Rows(m_box.left, HalfX()); }
  CTimeProfile RightHalf() { return Rows(HalfX(), m_box.right); }
  CTimeProfile LeftQuarter() { return Rows(m_box.left, (m_box.left + HalfX()) / 2); }
  CTimeProfile RightQuarter(int& mean) { return Rows((HalfX() + m_box.right) / 2, m_box.right, mean); }
  CTimeProfile ThirdQuarter() { return Rows(HalfX(), (HalfX() + m_box.right) / 2); }
  // Columns over the rows [top, bottom).
  CTimeProfile Columns(int top, int& max) {
    TRleRect rect;
    rect.Set(m_box.left, top, m_box.right, m_box.bottom);
    int min = 0, mean = 0;
    max = 0;
    m_image.GetColumnProfile(rect, min, max, mean, m_buffer);
    return CTimeProfile(m_buffer, rect.IsEmpty() ? 0 : W());
  }

 private:
  const CRleImage& m_image;
  TRleRect m_box;
  uint16_t* m_buffer;
};

// The left margin below the middle line narrows as a 2's foot sweeps out
// to the left.
bool LeftMarginNarrows(const CRleImage& image, const TRleRect& box, int middle) {
  // No margin has been measured while this is -1, so the first counted row only sets the
  // reference.
  int previous = -1;
  int decreases = 0, increases = 0;
  bool seenWhite = false;
  int rows = 0;
  for (int y = middle + 2; y < box.bottom && rows < 128; ++y, ++rows) {
    const TPixelRun run = RowRunAt(image, box.left, y);
    // Black rows at the left edge are passed over until the first white one; after that a black
    // row counts as margin 0, the foot having reached the edge.
    if (run.black && !seenWhite) continue;
    seenWhite = seenWhite || !run.black;
    const int margin = run.black ? 0 : run.end - box.left;
    if (previous >= 0) {
      decreases += margin < previous;
      increases += margin > previous;
    }
    previous = margin;
  }
  // Margins 6, 6, 4, 3, 0 give three decreases and no increase and pass; 5, 3, 4, 2 give two
  // against one and fail.
  return decreases >= increases + 2;
}

// Each test can only reject, and the pixel walk along the left margin runs last. With W = 40 and H
// = 80 the right half (20 columns) must average over 3 black in the top quarter and over 5 at the
// foot, yet thin to 8 or less somewhere between the middle line and the foot.
bool IsTwo(CDigitProfiles& p, const CRleImage& image, const TRleRect& box, int middle) {
  const int W = p.W(), H = p.H(), W2 = W / 2, D = middle - box.top;
  {
    const CTimeProfile right = p.RightHalf();
    if (right.ProfileMean(0, (H + 2) / 4) <= (W2 + 4) / 8) return false;
    if (right.ProfileMean((7 * H + 4) / 8, H - 1) <= (W2 + 2) / 4) return false;
    if (right.ProfileMin(H / 64 + D, (7 * H + 4) / 8).value > (3 * W2 + 4) / 8) return false;
  }
  if (p.FullRows().ProfileMean((3 * H + 2) / 4, H - 1) < (3 * W + 4) / 8) return false;
  {
    const CTimeProfile left = p.LeftHalf();
    if (left.ProfileMean(1, (H + 2) / 4) < (W2 + 2) / 4) return false;
    if (left.ProfileMean((3 * H + 2) / 4, H - 2) < (W2 + 2) / 4 - 1) return false;
  }
  int max = 0;
  const CTimeProfile lower = p.Columns((box.top + box.bottom) / 2, max);
  // A column standing far above the central ones in the lower half is an upright stem, not a foot:
  // with H = 80 the excess may be at most 16 of the 40 rows.
  if (max - lower.ProfileMean(W / 4, 3 * W / 4) > (2 * (H / 2)) / 5) return false;
  return LeftMarginNarrows(image, box, middle);
}

// The third quarter's rows do not rise and fall as one hump.
bool IsNotSingleHump(const CTimeProfile& p, int from, int to) {
  // Only strict moves over three successive rows count, so flat stretches are neutral. Widths 3,
  // 4, 5, 6, 7, 7, 6, 5, 4, 3 give three rises, then three falls: one hump. A rise after a fall,
  // or too few of either, answers true. The row at index to is read as well.
  int rising = 0, falling = 0;
  bool fell = false;
  for (int i = from; i < to - 1; ++i) {
    const int a = p.At(i), b = p.At(i + 1), c = p.At(i + 2);
    if (a < b && b < c) {
      if (fell) return true;
      ++rising;
    } else if (a > b && b > c) {
      fell = true;
      ++falling;
    }
  }
  return !(rising > 2 && falling > 2);
}

// The shape flags of a looped figure.
struct TLoopFlags {
  bool openTopRight = false;
  bool closedRight = false;
  bool closedLeft = false;
  bool waistLeft = false;
};

TLoopFlags MeasureLoopFlags(CDigitProfiles& p, int D) {
  const int W = p.W(), H = p.H(), W2 = W / 2, W4 = W / 4;
  const int q1 = (H + 2) / 4, q3 = (3 * H + 2) / 4;
  TLoopFlags flags;
  flags.openTopRight = p.RightHalf().ProfileMin(H / 4, D).value <= (W2 + 2) / 5;
  int q = 0;
  const CTimeProfile right = p.RightQuarter(q);
  // Must be worked out before ThirdQuarter refills the buffer. With a quarter 10 columns wide and
  // a mean q of 7, the thinnest middle row still needs 6 black.
  const bool rightFilled = W4 - right.ProfileMin(q1, q3).value <= (q + 1) / 2;
  flags.closedRight = rightFilled && IsNotSingleHump(p.ThirdQuarter(), q1, q3);
  flags.closedLeft = p.LeftHalf().ProfileMin(q1, q3).value > (W2 + 4) / 8;
  const CTimeProfile leftQuarter = p.LeftQuarter();
  bool fell = false;
  // A waist is a fall in the left quarter's ink followed later by a rise, as in 5, 4, 4, 5.
  for (int i = q1; i < q3 && !flags.waistLeft; ++i) {
    if (leftQuarter.At(i) < leftQuarter.At(i + 1) && fell) flags.waistLeft = true;
    if (leftQuarter.At(i) > leftQuarter.At(i + 1)) fell = true;
  }
  return flags;
}

// 3, 6, 8 or 9 from the loops; 0 sends the figure on to the last branch.
int ClassifyLooped(const CTimeDigitReader& recogniser, CDigitProfiles& p, const TRleRect& box, int D) {
  // The gates look for two tall uprights with a valley between. With H = 80 the tallest column
  // needs 64 rows, the lower of the two peaks may fall short of it by 32, and the valley must lie
  // at least 24 below that peak: peaks of 70 and 60 around a valley of 30 pass.
  const int W = p.W(), H = p.H(), W2 = W / 2;
  {
    int X = 0;
    const CTimeProfile columns = p.Columns(box.top, X);
    int fullColumns = 0;
    for (int i = 0; i < W; ++i) fullColumns += columns.At(i) >= H;
    if (fullColumns > (2 * W + 2) / 4 + 1 || X < (4 * H + 2) / 5) return 0;
    const TProfilePick left = columns.ProfileMax(0, W / 2);
    const TProfilePick right = columns.ProfileMax(W / 2 + 1, W - 1);
    const int m = std::min(left.value, right.value);
    if (X - m > (2 * H + 2) / 5) return 0;
    if (m - columns.ProfileMin(left.index, right.index).value < (3 * H + 5) / 10) return 0;
  }
  {
    const CTimeProfile right = p.RightHalf();
    if (right.ProfileMean(2, D - 2) < (W2 + 2) / 4 || right.ProfileMean(D + 2, H - 2) < (W2 + 2) / 4) return 0;
    if (right.ProfileMean((3 * H + 2) / 4, H - 2) <= (W2 + 4) / 8) return 0;
  }
  const TLoopFlags flags = MeasureLoopFlags(p, D);
  {
    const CTimeProfile left = p.LeftHalf();
    if (left.ProfileMean(2, (H + 2) / 4) < (W2 + 2) / 4) return 0;
    if (left.ProfileMean((3 * H + 2) / 4, H - 2) < (W2 + 2) / 4) return 0;
  }
  auto [c, open] = recogniser.ClassifyLoops(box);
  if (c == 6) {
    if (flags.openTopRight) return 6;
    // Without an open top right the 6 is not accepted yet: an open one is given up, a closed one
    // is sorted again by the flags below, where it may still end as a 6.
    c = open ? 0 : 8;
  }
  if (c == 8) {
    if (!flags.closedLeft) return 3;
    if (!flags.waistLeft) return 6;
    return flags.closedRight ? 9 : 8;
  }
  if (c == 9) return flags.closedRight ? 9 : 3;
  return c == 3 ? 3 : 0;
}

bool LooksLikeFive(CDigitProfiles& p, int D) {
  const int H = p.H(), W2 = p.W() / 2;
  {
    const CTimeProfile left = p.LeftHalf();
    // The left half must thin out near the middle line. The peak tests after it bite when that
    // line is off centre: with H = 80 and D = 44 the upper search runs from row 10 to 34, but its
    // widest row must lie no lower than 30.
    const int narrowest = std::min(left.ProfileMin(H / 4, D).value, left.ProfileMin(D, (3 * H + 2) / 4).value);
    if (narrowest > (3 * W2 + 4) / 8) return false;
    if (left.ProfileMax(H / 8, D - H / 8).index > (3 * H + 4) / 8) return false;
    if (left.ProfileMax(D + H / 8, (7 * H + 4) / 8).index < (5 * H + 4) / 8) return false;
  }
  return p.RightHalf().ProfileMin(H / 4, D - H / 64).value <= (W2 + 2) / 4;
}

// A 4's bar: ink across the rows below the middle line and a foot of
// moderate width.
bool PassesFourGate(const CTimeProfile& rows, int W, int H, int D) {
  const int e = (H + 4) / 8, s = e + D, z = H - e - 1;
  // Either stretch below the middle line is enough; the figure fails only when both are light. The
  // limits here are shares of the height, though the values are row widths.
  if (rows.ProfileMean(s, z) < (H + 2) / 4 && rows.ProfileMean(D, s - 1) < (H + 1) / 2) return false;
  const auto qualifies = [W](int g) { return (W + 4) / 8 < g && g <= (3 * W + 2) / 4; };
  const bool band = qualifies(rows.ProfileMean(7 * H / 8, 11 * H / 12)) ||
                    qualifies(rows.ProfileMean(5 * H / 6, 7 * H / 8)) ||
                    qualifies(rows.ProfileMin(H - 5, H - 1).value);
  return band && rows.ProfileMax(s, z).value >= (5 * W + 4) / 9;
}

int ClassifyStroked(const CTimeDigitReader& recogniser, CDigitProfiles& p, const TRleRect& box, int middle, int U) {
  const int W = p.W(), H = p.H(), W4 = W / 4, D = middle - box.top;
  if (LooksLikeFive(p, D) && recogniser.IsFive(box) == 5) return 5;
  if (p.LeftQuarter().ProfileMean((H + 4) / 8, D / 2) > (W4 + 1) / 2) return 0;
  int X = 0;
  p.Columns(box.top, X);
  if (X < (3 * H + 2) / 4) return 0;
  const CTimeProfile rows = p.FullRows();
  // Passing the gate commits the figure: IsFour answers 4 or 0, and a 1 is no longer considered.
  if (PassesFourGate(rows, W, H, D)) return recogniser.IsFour(box, middle);
  const int c = (H + 5) / 10, v = (H + 4) / 8;
  const int a1 = rows.ProfileMean(c, D - c);
  const int a2 = rows.ProfileMean(c + D, H - c - 1);
  const int spread = rows.ProfileMax(c + D, H - c - 1).value - rows.ProfileMin(c + D, H - c - 1).value;
  // A 1 is wider above the middle line, where its flag is, than along its even stem. With W = 24,
  // H = 80 and U = 8, means of 18 above and 12 below pass if the stem's widths differ by at most
  // 3.
  return a1 >= v && a2 >= v && a1 > a2 + U / 2 && spread <= W / 8 ? 1 : 0;
}

}  // namespace

// Gives 0 for an empty box or a figure no branch accepts. The buffer is scratch space and needs
// room for the larger of the box's width and height. The middle line comes as an image row, and
// the profile tests use it less box.top.
int CTimeDigitReader::ClassifyDigit(const TRleRect& box, uint16_t* buffer, int, int middle, int) const {
  if (box.IsEmpty()) return 0;
  CDigitProfiles profiles(m_page->rleImage, box, buffer);
  if (IsTwo(profiles, m_page->rleImage, box, middle)) return 2;
  const int looped = ClassifyLooped(*this, profiles, box, middle - box.top);
  if (looped > 0) return looped;
  return ClassifyStroked(*this, profiles, box, middle, m_page->unit);
}
