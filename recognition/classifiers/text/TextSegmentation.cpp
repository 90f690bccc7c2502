#include <algorithm>
#include <cmath>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/text/TextRecognizer.h"

namespace ocr {

namespace {

// Wider pieces are never text.
constexpr int kWidestPiece = 350;
// Lower boxes may be dots or dashes; boxes up to kLowestGlyph rows high
// are too small to classify.
constexpr int kLowBox = 12;
constexpr int kLowestGlyph = 6;
// A dot up to this many pixels across may be a pixel wider than high.
constexpr int kSmallDotSide = 5;
// A rejected piece this wide, and at least half as wide as high, is cut.
constexpr int kNarrowestSplit = 15;
// A piece read as more glyphs than this is not accepted.
constexpr int kMostPieceGlyphs = 6;
constexpr double kAcceptedScore = 0.5;
// The score of a dot, a dash or another thin sign: weak evidence that the
// piece was read.
constexpr double kThinSignScore = 0.25;
constexpr char kSharpS = '\xDF';

int BoxWidth(const TPictureBox& box) { return box.right - box.left; }
int BoxHeight(const TPictureBox& box) { return box.bottom - box.top; }

// The window's own pixel, whatever mode the picture answers in.
int WindowPixel(const CPictureInterface& picture, int x, int y) { return picture.CPictureInterface::GetPixel(x, y); }

char SignOfLetter(char letter) {
  static constexpr struct {
    char letter;
    char sign;
  } kSigns[] = {{'a', '\''}, {'m', '-'}, {'e', '!'}, {'h', '#'}, {'n', '&'}, {'l', '('}, {'r', ')'}, {'c', ','},
                {'d', '.'},  {'j', ';'}, {'t', '='}, {'q', '?'}, {'f', '%'}, {'i', ':'}, {'s', '/'}};
  for (const auto& s : kSigns) {
    if (s.letter == letter) return s.sign;
  }
  return 0;
}

// The white rows above and below the ink of window column x, the larger.
int ColumnNotch(const CPictureInterface& picture, int x, int rows) {
  int fromTop = 0;
  while (fromTop < rows && WindowPixel(picture, x, fromTop) == 0) ++fromTop;
  int fromBottom = 0;
  while (fromBottom < rows && WindowPixel(picture, x, rows - 1 - fromBottom) == 0) ++fromBottom;
  return std::max(fromTop, fromBottom);
}

}  // namespace

std::string MapSpecialLabel(const std::string& label) {
  if (!label.empty() && label[0] == '_') return label.substr(1);
  if (label.size() >= 2 && label[0] == 's') {
    if (const char sign = SignOfLetter(label[1])) return std::string(1, sign);
  }
  return label;
}

int FindSplitColumn(const CPictureInterface& picture) {
  const int width = picture.GetRight() - picture.GetLeft();
  const int rows = picture.GetBottom() - picture.GetTop();
  const int middle = width / 2;
  const int limit = static_cast<int>(0.25 * width);
  int best = ColumnNotch(picture, middle, rows);
  int column = middle;
  for (int j = 0; j < limit; ++j) {
    for (const int x : {middle + j, middle - j}) {
      const int notch = ColumnNotch(picture, x, rows);
      if (notch > best) {
        best = notch;
        column = x;
      }
    }
  }
  return column;
}

int CTextRecognizer::CountInk(const CImage& image, const TPictureBox& box, int x0, int y0) {
  // Only the part of the box that lies on the image is counted.
  const int left = std::max(x0, 0);
  const int top = std::max(y0, 0);
  const int right = std::min(x0 + BoxWidth(box), image.GetWidth());
  const int bottom = std::min(y0 + BoxHeight(box), image.GetHeight());
  int ink = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) ink += image.GetPixel(x, y);
  }
  return ink;
}

double CTextRecognizer::ReadGlyph(const CImage& image, int left, int top, int right, int bottom, TTextGlyph& glyph,
                                  bool allowSplit) {
  m_candidates.clear();
  int counter = 0;
  const double score = Segment(image, {left, top, right, bottom}, glyph, allowSplit, true, counter, 0, 0);
  glyph.left = left;
  glyph.top = top;
  glyph.right = right;
  glyph.bottom = bottom;
  const bool keep = (counter <= kMostPieceGlyphs && score >= kAcceptedScore) || counter == 1;
  MergeCandidates(keep, glyph);
  return score;
}

void CTextRecognizer::MergeCandidates(bool keep, TTextGlyph& g) {
  if (!keep) {
    m_candidates.clear();
    g.status = kGlyphRejected;
  }
  const size_t n = m_candidates.size();
  if (n == 0) {
    if (g.text.empty()) g.text = "*";
    m_candidates.push_back(g);
  }
  for (TTextGlyph candidate : m_candidates) {
    candidate.left += m_regionX;
    candidate.right += m_regionX;
    candidate.top += m_regionY;
    candidate.bottom += m_regionY;
    const auto at = std::find_if(m_results.begin(), m_results.end(),
                                 [&](const TTextGlyph& r) { return r.left > candidate.left; });
    m_results.insert(at, candidate);
  }
  if (n > 1) g.text = "*";
}

double CTextRecognizer::Segment(const CImage& image, TPictureBox box, TTextGlyph& g, bool allowSplit,
                                bool addCandidates, int& counter, int x0, int y0) {
  if (BoxHeight(box) < 2 || BoxWidth(box) > kWidestPiece) {
    g.text = "*";
    g.alternative.clear();
    return 0;
  }
  // The box follows the window's light rows trimmed off.
  m_picture.SetImage(&image, box, x0, y0);
  box.top += m_picture.GetTop() - y0;
  box.bottom = box.top + (m_picture.GetBottom() - m_picture.GetTop()) + 1;
  y0 = m_picture.GetTop();
  m_buffers.SetPicture(&m_picture);
  const int w = BoxWidth(box);
  const int h = BoxHeight(box);
  if (h < kLowBox) {
    const bool dot = w < kLowBox && IsDot(box);
    if (dot || IsDash(box)) {
      g.text = dot ? "." : "-";
      g.alternative.clear();
      ++counter;
      return kThinSignScore;
    }
    if (h <= kLowestGlyph) {
      g.text = "*";
      g.alternative.clear();
      return 0;
    }
  }
  m_buffers.Compute();
  const int ink = g.inkCount;
  g = Classify(box);
  g.inkCount = ink;
  if (g.status >= 0) {
    ++counter;
    if (counter > 1) g.status = kGlyphSplitPiece;
    if (addCandidates) AddCandidate(g);
    return HasAnyOf(g.text, ".-=_/") ? kThinSignScore : 1;
  }
  double result = 0;
  if (addCandidates && counter == 0 && m_region) {
    // The piece may be part of a glyph whose other parts lie in its box:
    // the box is read again from the whole region.
    const TPictureBox inRegion = ClipToRegion(box);
    const int n = CountInk(*m_region, inRegion, inRegion.left, inRegion.top);
    if (0.95 * n > g.inkCount) {
      const std::string alternative = g.alternative;
      const double u = Segment(*m_region, inRegion, g, false, false, counter, inRegion.left, inRegion.top);
      if (u > 0) g.status = kGlyphReRead;
      else g.alternative = alternative;
      g.inkCount = n;
      counter = 0;
      result = u;
    }
  }
  if (!allowSplit || g.status >= 0) {
    ++counter;
    if (addCandidates) AddCandidate(g);
    return result;
  }
  if (static_cast<double>(w) / h >= 0.5 && w >= kNarrowestSplit) {
    const std::string alternative = counter == 0 ? g.alternative : std::string();
    const double r = SplitAndRead(box, image, g, counter, x0, y0);
    if (!alternative.empty()) g.alternative = alternative;
    return r;
  }
  ++counter;
  if (addCandidates) AddCandidate(g);
  return 0;
}

double CTextRecognizer::SplitAndRead(const TPictureBox& box, const CImage& image, TTextGlyph& g, int& counter,
                                     int x0, int y0) {
  const int w = BoxWidth(box);
  const int h = BoxHeight(box);
  int c = FindSplitColumn(m_picture);
  if (c < 3 || w - c < 3) c = w / 2;
  int leftCount = counter;
  int rightCount = counter;
  const double r1 = Segment(image, {box.left, box.top, box.left + c, box.bottom}, g, true, true, leftCount, x0, y0);
  const double r2 =
      Segment(image, {box.left + c, box.top, box.right, box.bottom}, g, true, true, rightCount, x0 + c, y0);
  counter = leftCount + rightCount;
  // Each half weighs by its area and the glyphs read in it.
  const double leftWeight = static_cast<double>(c) * h * leftCount;
  const double rightWeight = static_cast<double>(w - c) * h * rightCount;
  const double weight = leftWeight + rightWeight;
  return weight == 0 ? 0 : (r1 * leftWeight + r2 * rightWeight) / weight;
}

bool CTextRecognizer::IsDot(const TPictureBox& box) {
  const int w = BoxWidth(box);
  const int h = BoxHeight(box);
  if (w <= 2 || h <= 2) return false;
  int n = 0;
  for (int y = 1; y <= h - 2; ++y) {
    for (int x = 1; x <= w - 2; ++x) n += WindowPixel(m_picture, x, y) == 1;
  }
  if (static_cast<double>(n) / ((w - 2) * (h - 2)) < 0.8) return false;
  const double aspect = static_cast<double>(w) / h;
  // The full stop of small print is a few pixels across, where one row or
  // column more is a quarter of its size: 5 x 4 is still round.
  const double widest = std::max(w, h) <= kSmallDotSide ? 1.25 : 1.2;
  if (aspect < 1 / widest || aspect > widest) return false;
  TTextGlyph dot{box.left, box.top, box.right, box.bottom, ".", ".", kGlyphRead};
  AddCandidate(dot);
  return true;
}

bool CTextRecognizer::IsDash(const TPictureBox& box) {
  const int w = BoxWidth(box);
  const int h = BoxHeight(box);
  if (w <= 2 || h <= 2 || static_cast<double>(w) / h < 1.5) return false;
  int n = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) n += WindowPixel(m_picture, x, y) != 0;
  }
  if (static_cast<double>(n) / ((w - 2) * (h - 2)) <= 0.8) return false;
  TTextGlyph dash{box.left, box.top, box.right, box.bottom, "-", "", kGlyphRead};
  AddCandidate(dash);
  return true;
}

const TTextGlyph& CTextRecognizer::Classify(const TPictureBox& box) {
  int width = 0;
  int height = 0;
  m_buffers.GetFeatures(CGlyphBuffers::kFeatureCount, m_features, width, height);
  TTextGlyph& c = m_current;
  c.left = box.left;
  c.top = box.top;
  c.right = box.right;
  c.bottom = box.bottom;
  std::string label = m_classifier ? m_classifier->ClassifyGlyph(m_features, box) : std::string();
  if (label.empty()) label = "*";
  c.text = label;
  if (label.size() == 1 && label[0] == kSharpS) {
    c.status = kGlyphRead;
    c.alternative.clear();
    return c;
  }
  if (label[0] == '*') {
    c.status = kGlyphRejected;
  } else {
    const bool outside = label.size() == 1 ? m_classifier->IsOutsideClassRange(m_features, 0, label[0])
                                           : m_classifier->IsOutsideClassRange(m_features, label[0], label[1]);
    if (outside) {
      c.text = "*" + label;
      c.status = kGlyphImplausible;
    }
  }
  if (c.text[0] == '*' && HasShapeOfSmallE(m_picture, BoxWidth(box), BoxHeight(box))) {
    // The larger serif e the tree sends astray has its shape still.
    c.text = "e";
  }
  if (c.text[0] == '*') {
    c.alternative = c.text.substr(1);
    c.text = "*";
  } else {
    c.text = MapSpecialLabel(c.text);
    c.status = kGlyphRead;
    c.alternative.clear();
    // The tree takes the e of serif faces, whose bar is a hairline, for a
    // c; the bar closes an eye that a c never has.
    if (c.text == "c" && HasClosedEye(m_picture, BoxWidth(box), BoxHeight(box))) c.text = "e";
  }
  return c;
}

}  // namespace ocr
