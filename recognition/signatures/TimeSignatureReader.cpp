// The time signature right of a stave's key signature: the first ink of the
// two middle spaces is tried as cut time (a stroke through a semicircle's
// rows) and as common time (an open arc), then the window is searched for
// a pair of figures stacked in the stave's halves.

#include <algorithm>

#include "recognition/signatures/TimeSignatureReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/TimeSignVote.h"
#include "recognition/signatures/TimeWindowProfiles.h"

bool ReadTimeDigits(const TPageState& page, TRleRect& region, int& numerator, int& denominator,
                    uint16_t* buffer);

namespace {

// What the reader knows of the stave and the window being read.
struct TTimeRead {
  const CTimeSignatureReader& recogniser;
  const TPageState& page;
  const CRleImage& image;
  const TStaveRecord& stave;
  int s = 0;
  int H = 0;
  int pageWidth = 0;
  int pageHeight = 0;
  TStaffLines start;

  TRleRect Rect(int l, int t, int r, int b) const {
    TRleRect rect;
    rect.Set(l, t, r, b);
    return rect;
  }
  // The rows around y, (H + 8) / 16 each way, over the columns [l, r).
  TRleRect Band(int y, int l, int r) const {
    const int e = (H + 8) / 16;
    return Rect(l, y - e, r, y + e + 1);
  }
  CWindowProfile Rows(const TRleRect& rect) const { return CWindowProfile(image, rect, false); }
  CWindowProfile Columns(const TRleRect& rect) const { return CWindowProfile(image, rect, true); }
};

// The middle row of space i (1 to 4) of the lines.
int SpaceMiddle(const TStaffLines& lines, int i) { return (lines.GetLineY(i - 1) + lines.GetLineY(i) + 1) / 2; }

// Why the cut-time test failed, for the threshold the common-time test
// starts from.
struct TCutResult {
  int code = 0;
  TRleRect rect;
  int threshold = 0;
};

TCutResult TryCutTime(const TTimeRead& r, const CWindowProfile& p, int x0, int x1, int threshold) {
  TCutResult result;
  result.threshold = threshold;
  const int G = p.Max();
  const int xs = p.FindValue(p.First(), G);
  int left = G / 2;
  int strokeLeft = xs;
  while (strokeLeft - 1 >= p.First() && p.At(strokeLeft - 1) >= left) {
    left = std::max(left, 3 * p.At(strokeLeft - 1) / 4);
    --strokeLeft;
  }
  int right = G / 2;
  const TProfileRun stroke{strokeLeft, FollowRisingRun(p, xs, right, true).end, G};
  result.threshold = right;
  if (stroke.start - x1 < 2 || stroke.Width() + 1 >= 2 * r.s) return result;
  int x = stroke.end + r.s / 2;
  while (x < p.End() && p.At(x) < r.H / 4) ++x;
  int partThreshold = r.H / 4;
  const TProfileRun part = FollowRisingRun(p, x, partThreshold, true);
  if (part.IsEmpty()) {
    result.threshold = partThreshold;
    return result;
  }
  result.threshold = r.s + (r.s + 1) / 2;
  const TStaffLines lines = r.recogniser.GetLinesAt(r.stave, p.First());
  const int limit = r.s + (r.s + 1) / 2;
  for (const int i : {1, 4}) {
    const CWindowProfile band = r.Rows(r.Band(SpaceMiddle(lines, i), x0, part.end));
    if (band.Min() >= limit || band.Mean() >= limit) return result;
  }
  const CWindowProfile across = r.Rows(r.Rect(part.start, r.start.GetLineY(1), part.end, r.start.GetLineY(3) + 1));
  if (across.IsEmpty() || across.Min() != 0) return result;
  result.code = 2;
  result.rect = r.Rect(x0, p.Rect().top, part.end, p.Rect().bottom);
  return result;
}

int TryCommonTime(const TTimeRead& r, const CWindowProfile& p, int x0, int x1, int threshold, TRleRect& rect) {
  const int s = r.s, H = r.H;
  int x = x1 + s / 2;
  int smallest = 1 << 20;
  while (x < p.End() && p.At(x) <= threshold) {
    smallest = std::min(smallest, p.At(x));
    threshold = std::min(threshold, 2 * smallest);
    ++x;
  }
  const int gapEnd = x;
  while (x < p.End() && p.At(x) > threshold) ++x;
  const int b = x;
  if (b == gapEnd || gapEnd - x1 > (H + 2) / 4 || b - x0 > (H + 1) / 2) return 0;
  const TStaffLines lines = r.recogniser.GetLinesAt(r.stave, p.First());
  for (const int i : {1, 4}) {
    const CWindowProfile band = r.Rows(r.Band(SpaceMiddle(lines, i), x0 - s, b + s));
    if (band.IsEmpty() || band.Min() != 0 || band.Mean() >= s) return 0;
  }
  for (const int i : {2, 3}) {
    const CWindowProfile band = r.Rows(r.Band(SpaceMiddle(lines, i), x0, b));
    if (band.Min() <= s || band.Mean() <= s) return 0;
  }
  const TRleRect third = r.Band(SpaceMiddle(lines, 3), x0 - 2 * s, x0 + 3 * s);
  const CWindowProfile thirdRows = r.Rows(third);
  const int half = (thirdRows.Rect().bottom - thirdRows.Rect().top) / 2;
  const CWindowProfile secondColumns = r.Columns(r.Band(SpaceMiddle(lines, 2), x0 - s, x0 + 2 * s));
  if (secondColumns.Max() <= half || thirdRows.Max() <= half) return 0;
  rect = r.Rect(x0, p.Rect().top, b, p.Rect().bottom);
  const CWindowProfile opening = r.Rows(r.Rect(b - 2 * s, lines.GetLineY(1), b + s, lines.GetLineY(3) + 1));
  if (!opening.IsEmpty() && opening.Min() == 0) return 4;
  const CWindowProfile second = r.Rows(r.Band(SpaceMiddle(lines, 2), b - 2 * s, b + s));
  const CWindowProfile lower = r.Rows(r.Band(SpaceMiddle(lines, 3), b - 2 * s, b + s));
  return lower.Max() < second.Max() && lower.Mean() < second.Mean() ? 4 : 0;
}

// The ink columns of one half of the digit window, part after part.
TProfileRun NextInkPart(const CWindowProfile& p, int from, int level) { return NextRunAbove(p, from, level); }

// The figures' box of a pair of parts, from a full-height profile around
// the pair; empty when it holds no run.
TRleRect FindPairBox(const TTimeRead& r, const TStaffLines& lines, int pairStart, int pairEnd) {
  const int centre = (pairStart + pairEnd) / 2;
  const int top = lines.GetLineY(0) - (r.H + 16) / 32;
  const int bottom = lines.GetLineY(4) + (r.H + 16) / 32 + 1;
  const CWindowProfile p = r.Columns(r.Rect(centre - r.H / 4, top, pairEnd + r.H / 2, bottom));
  if (p.IsEmpty()) return {};
  const int level = std::max(3 * p.Min() / 2, (p.Min() + p.Mean()) / 2);
  TProfileRun run = NextRunAbove(p, p.First(), level);
  if (run.IsEmpty()) return {};
  if (run.Width() < r.H / 4) {
    // A narrow figure (a 1) continues over a small gap to its neighbour.
    const TProfileRun next = NextRunAbove(p, run.end, level);
    if (!next.IsEmpty() && next.start - run.end <= 3 * r.s && next.end - next.start <= 2 * r.s + r.H / 2) {
      run.end = next.end;
    }
  }
  return r.Rect(run.start, top, run.end, bottom);
}

// The spaces of the stave inside the box hold ink as figures' strokes do,
// and nothing stands just above or below the stave.
bool PassesSpaceTests(const TTimeRead& r, const TRleRect& box, const TStaffLines& lines) {
  const int s = r.s, H = r.H;
  const int l = box.left - s, rt = box.right + s;
  for (const int y : {lines.GetLineY(0) - (H + 4) / 8, lines.GetLineY(4) + (H + 4) / 8}) {
    const CWindowProfile band = r.Rows(r.Band(y, l, rt));
    if (!band.IsEmpty() && band.Min() != 0) return false;
  }
  const int t = (s + 4) / 8;
  // The ink levels are half of what figures two spaces wide would leave:
  // an engraved figure is 1.1 to 1.5 spaces wide, and a row through the
  // middle of a space crosses one or two of its strokes, 0.3 to 1.1 spaces
  // of ink. At the full levels (a row of more than a space and a half, a
  // mean of a space) no engraved pair is ever read.
  const int inked = (s - t) / 2;
  const int widest = (s / 2 - t + s) / 2;
  const auto thin = [&](const CWindowProfile& band, int p) {
    return band.Min() <= (s / 2 - t - p) / 2 && band.Mean() <= s;
  };
  for (int i = 1; i <= 4; ++i) {
    const int p = i == 1 || i == 3 ? 1 : 0;
    const int y = (lines.GetLineY(i - 1) + lines.GetLineY(i)) / 2;
    CWindowProfile band = r.Rows(r.Band(y, l, rt));
    if (band.Mean() <= inked) return false;
    const bool gap = thin(band, p);
    if (!gap && band.Max() > widest) continue;
    if (!gap || band.Max() <= widest) return false;
    // A line's edge may fall in the band: measured again a row towards the
    // line it stays clear of.
    const int shift = i == 1 || i == 3 ? 1 : -1;
    band = r.Rows(r.Band(y + shift, l, rt));
    if (thin(band, p) || band.Mean() <= inked) return false;
    if (band.Max() <= widest) return false;
  }
  return true;
}

enum class EPairOutcome { kFailed, kRejected, kRead };

EPairOutcome ReadPair(const TTimeRead& r, const TStaffLines& lines, int pairStart, int pairEnd, uint16_t* buffer,
                      TRleRect& window, int& code) {
  TRleRect box = FindPairBox(r, lines, pairStart, pairEnd);
  if (box.IsEmpty() || box.right - box.left < r.H / 8) return EPairOutcome::kFailed;
  if (!PassesSpaceTests(r, box, lines)) return EPairOutcome::kFailed;
  const int inset = (box.right - box.left + 4) / 8;
  const CWindowProfile inner = r.Columns(r.Rect(box.left + inset, box.top, box.right - inset, box.bottom));
  const int height = inner.Depth();
  if (inner.IsEmpty() || inner.Max() >= height - height / 16) return EPairOutcome::kRejected;
  if (r.recogniser.IsNotStrokePair(box, buffer, r.stave) == 0) return EPairOutcome::kRejected;
  int numerator = 0, denominator = 0;
  if (!ReadTimeDigits(r.page, box, numerator, denominator, buffer)) return EPairOutcome::kRejected;
  code = numerator * 256 + denominator;
  window = box;
  return EPairOutcome::kRead;
}

int ReadDigitPair(const TTimeRead& r, const TRleRect& key, uint16_t* buffer, TRleRect& window) {
  const int left = key.right + 2 * r.s;
  const int right = std::min(key.right + 2 * r.H, r.pageWidth - r.s);
  if (left >= right) return 0;
  const TStaffLines lines = r.recogniser.GetLinesAt(r.stave, left);
  const CWindowProfile upper = r.Columns(r.Rect(left, lines.GetLineY(0), right, lines.GetLineY(2)));
  const CWindowProfile lower = r.Columns(r.Rect(left, lines.GetLineY(2), right, lines.GetLineY(4)));
  const int level = r.H / 4;
  TProfileRun a = NextInkPart(upper, left, level);
  TProfileRun b = NextInkPart(lower, left, level);
  while (!a.IsEmpty() && !b.IsEmpty() && a.end < right && b.end < right) {
    if (std::abs(a.start - b.start) < r.H / 4) {
      int code = 0;
      switch (ReadPair(r, lines, std::min(a.start, b.start), std::max(a.end, b.end), buffer, window, code)) {
        case EPairOutcome::kRead:
          return code;
        case EPairOutcome::kRejected:
          return 0;
        case EPairOutcome::kFailed:
          break;
      }
    }
    if (a.start <= b.start) {
      a = NextInkPart(upper, a.end + r.s, level);
    } else {
      b = NextInkPart(lower, b.end + r.s, level);
    }
  }
  return 0;
}

}  // namespace

TStaffLines CTimeSignatureReader::GetLinesAt(const TStaveRecord& stave, int x) const {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  if (stave.sampleCount >= 1) InterpolateStaffLines(lines, stave);
  return lines;
}

int CTimeSignatureReader::ReadTimeSignatureAt(TRleRect& window, uint16_t* buffer, const TStaveRecord& stave) const {
  if (stave.sampleCount < 1 || stave.lineSpacing <= 0) return 0;
  TTimeRead r{*this, *m_page, m_page->rleImage, stave, 0, 0, 0, 0, TStaffLines{}};
  r.s = stave.lineSpacing;
  r.start = stave.samples[0];
  r.H = r.start.GetLineY(4) - r.start.GetLineY(0);
  r.pageWidth = m_page->bitmap.width;
  r.pageHeight = m_page->bitmap.height;
  if (r.H <= 0) return 0;
  const TRleRect key = window;
  const int H = r.H, s = r.s;
  // A semicircle or cut-time sign whose ink begins from column start on;
  // -1 when the stave is blank there.
  const auto readSymbol = [&](int start) {
    const TStaffLines atKey = GetLinesAt(stave, key.left);
    const CWindowProfile first =
        r.Columns(r.Rect(start, atKey.GetLineY(1), std::min(key.right + 2 * H, r.pageWidth - s), atKey.GetLineY(3)));
    if (first.IsEmpty() || first.Max() == 0) return -1;
    const int x0 = NextRunAbove(first, first.First(), first.Max() - first.Max() / 4).start;
    const int left = std::max(x0 - H / 4, static_cast<int>(first.Rect().left));
    const TStaffLines atLeft = GetLinesAt(stave, left);
    const CWindowProfile second = r.Columns(r.Rect(left, atLeft.GetLineY(1), x0 + H / 2, atLeft.GetLineY(3)));
    int threshold = std::min(second.At(x0) + 1, second.Max() - second.Max() / 4);
    const TProfileRun part = FollowRisingRun(second, x0, threshold, false);
    const int x1 = std::max(part.end, x0);

    const TRleRect grown = GrowRect16(second.Rect(), 0, (H + 4) / 8, r.pageWidth, r.pageHeight);
    const CWindowProfile sign = r.Columns(grown);
    const int G = sign.Max(), h = sign.Depth();
    bool symbols = G > 0;
    if (symbols && G >= h - H / 8) {
      const TCutResult cut = TryCutTime(r, sign, x0, x1, threshold);
      if (cut.code != 0) {
        window = cut.rect;
        return cut.code;
      }
      threshold = cut.threshold;
      // A column as tall as the window is a figure's stroke, not an arc.
      symbols = G < h - H / 16;
    }
    if (symbols) {
      TRleRect rect;
      if (TryCommonTime(r, sign, x0, x1, threshold, rect) == 4) {
        window = rect;
        return 4;
      }
    }
    return 0;
  };
  if (const int code = readSymbol(key.right + 2 * s); code != 0) return std::max(code, 0);
  if (const int code = ReadDigitPair(r, key, buffer, window); code != 0) return code;
  // Engravers may set the sign closer to a key of many signs than two
  // spaces: the search two spaces on begins inside its arc.
  return std::max(readSymbol(key.right + s / 2), 0);
}
