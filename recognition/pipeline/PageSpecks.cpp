#include "recognition/pipeline/PageSpecks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A page with a lone speck in every so many pixels or fewer is speckled.
constexpr int64_t kPixelsPerSpeckledSpeck = 10000;
// The rows the quick measure reads, and how far below a speckled page's
// count it may find a page's and still search it whole.
constexpr int kSampledRowStep = 16;
constexpr int64_t kSampledShortfall = 4;

struct TPixel {
  int x;
  int row;
};

// The page's pixels by storage row; a pixel outside the page is paper.
class CPageBits {
 public:
  CPageBits(const TPageBitmap& page, std::span<uint8_t> bits)
      : m_width(page.width), m_height(page.height), m_stride(page.stride), m_inkIsSet(page.polarity == 0),
        m_paperByte(m_inkIsSet ? 0x00 : 0xFF), m_bits(bits) {}

  int Width() const { return m_width; }
  int Height() const { return m_height; }

  bool Ink(int x, int row) const {
    if (x < 0 || row < 0 || x >= m_width || row >= m_height) return false;
    const bool set = (m_bits[Byte(x, row)] & Mask(x)) != 0;
    return set == m_inkIsSet;
  }

  void Set(int x, int row, bool ink) {
    uint8_t& byte = m_bits[Byte(x, row)];
    if (ink == m_inkIsSet) {
      byte = static_cast<uint8_t>(byte | Mask(x));
    } else {
      byte = static_cast<uint8_t>(byte & ~Mask(x));
    }
  }

  // How many of the eight neighbours are ink.
  int InkAround(int x, int row) const {
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx != 0 || dy != 0) && Ink(x + dx, row + dy)) ++count;
      }
    }
    return count;
  }

  // Marks each byte of eight pixels of the row that is or touches ink: ink
  // in it, in the bytes beside it or in those above and below.
  void MarkInkBytes(int row, std::vector<uint8_t>& marks) const {
    marks.assign(static_cast<size_t>(m_stride), 0);
    std::vector<uint8_t> column(static_cast<size_t>(m_stride), 0);
    const uint8_t* data = m_bits.data();
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, m_height - 1); ++r) {
      const uint8_t* bytes = data + static_cast<size_t>(r) * static_cast<size_t>(m_stride);
      for (int b = 0; b < m_stride; ++b) column[static_cast<size_t>(b)] |= bytes[b] != m_paperByte ? 1 : 0;
    }
    for (int b = 0; b < m_stride; ++b) {
      const bool left = b > 0 && column[static_cast<size_t>(b - 1)] != 0;
      const bool right = b + 1 < m_stride && column[static_cast<size_t>(b + 1)] != 0;
      marks[static_cast<size_t>(b)] = left || right || column[static_cast<size_t>(b)] != 0 ? 1 : 0;
    }
  }

  // How many of the four side neighbours are ink.
  int InkBeside(int x, int row) const {
    return Ink(x - 1, row) + Ink(x + 1, row) + Ink(x, row - 1) + Ink(x, row + 1);
  }

 private:
  size_t Byte(int x, int row) const { return static_cast<size_t>(row) * m_stride + static_cast<size_t>(x >> 3); }
  static uint8_t Mask(int x) { return static_cast<uint8_t>(0x80u >> (x & 7)); }

  int m_width;
  int m_height;
  int m_stride;
  bool m_inkIsSet;
  uint8_t m_paperByte;
  std::span<uint8_t> m_bits;
};

// Gathers the piece of pixels of the given kind around the start, ink joined
// also diagonally and paper only side by side. False when it holds more than
// `largest` pixels or, for paper, reaches the page's edge: no speck or hole.
bool GatherSmallPiece(const CPageBits& page, TPixel start, bool ink, int largest, std::vector<TPixel>& piece) {
  piece.clear();
  piece.push_back(start);
  for (size_t next = 0; next < piece.size(); ++next) {
    const TPixel at = piece[next];
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || (!ink && dx != 0 && dy != 0)) continue;
        const TPixel near{at.x + dx, at.row + dy};
        const bool inside = near.x >= 0 && near.row >= 0 && near.x < page.Width() && near.row < page.Height();
        if (!ink && !inside) return false;
        if (page.Ink(near.x, near.row) != ink) continue;
        if (std::any_of(piece.begin(), piece.end(),
                        [near](TPixel p) { return p.x == near.x && p.row == near.row; })) {
          continue;
        }
        if (static_cast<int>(piece.size()) == largest) return false;
        piece.push_back(near);
      }
    }
  }
  return true;
}

// A pixel whose side neighbour and that neighbour's two neighbours along the
// edge are of its kind, and whose five other neighbours are all of the other
// kind: a one-pixel spur on a flat edge of ink, or a notch in one, where a
// scanner's speck sits on a stroke's edge. The end of a line one pixel thick
// is no spur, and a gap in one no notch.
bool IsEdgeSpeck(const CPageBits& page, int x, int row, bool ink) {
  const int ownSides = ink ? page.InkBeside(x, row) : 4 - page.InkBeside(x, row);
  if (ownSides != 1) return false;
  constexpr int kSides[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  for (const auto& side : kSides) {
    const int dx = side[0];
    const int dy = side[1];
    if (page.Ink(x + dx, row + dy) != ink) continue;
    for (int oy = -1; oy <= 1; ++oy) {
      for (int ox = -1; ox <= 1; ++ox) {
        if (ox == 0 && oy == 0) continue;
        const bool onEdge = (dx != 0 && ox == dx) || (dy != 0 && oy == dy);
        if ((page.Ink(x + ox, row + oy) == ink) != onEdge) return false;
      }
    }
    return true;
  }
  return false;
}

// A paper pixel between two ink pixels of a line one pixel thick, across or
// down, with paper on its six other sides: a pinhole that cut the line.
bool IsLineGap(const CPageBits& page, int x, int row) {
  if (page.Ink(x, row)) return false;
  const bool across = page.Ink(x - 1, row) && page.Ink(x + 1, row);
  const bool down = page.Ink(x, row - 1) && page.Ink(x, row + 1);
  if (across == down) return false;
  return page.InkAround(x, row) == 2;
}

// Calls visit(x, row) for every pixel of every rowStep-th row but those of
// byte columns whose row holds no ink near them: most of a page is paper
// far from ink, where no speck, hole or edge is.
template <typename Visit>
void VisitPixelsNearInk(const CPageBits& pixels, int rowStep, Visit visit) {
  std::vector<uint8_t> inkBytes;
  for (int row = 0; row < pixels.Height(); row += rowStep) {
    pixels.MarkInkBytes(row, inkBytes);
    for (int x = 0; x < pixels.Width(); ++x) {
      if ((x & 7) == 0 && inkBytes[static_cast<size_t>(x >> 3)] == 0) {
        x += 7;
        continue;
      }
      visit(x, row);
    }
  }
}

// The first pixel of its piece in the order of the rows: ink with no ink
// before it on its row or on the row above (ink joins diagonally too), or
// paper with ink above and before it (paper joins side by side). Every piece
// has one such pixel; a search for small pieces starts only there, not at
// every pixel of every edge.
bool StartsPiece(const CPageBits& page, int x, int row, bool ink) {
  if (!ink) return page.Ink(x - 1, row) && page.Ink(x, row - 1);
  return !page.Ink(x - 1, row) && !page.Ink(x - 1, row - 1) && !page.Ink(x, row - 1) && !page.Ink(x + 1, row - 1);
}

// Whether the ink from x along the row is no wider than largest: a piece of
// largest pixels is no wider.
bool NarrowInk(const CPageBits& page, int x, int row, int largest) {
  for (int k = 0; k <= largest; ++k) {
    if (!page.Ink(x + k, row)) return true;
  }
  return false;
}

// Lone specks of at most `largest` pixels met by every kSampledRowStep-th
// row: a quick measure that spares a clean page the whole search. The
// specks of a phone's photograph or a worn scan are pieces of a few pixels
// more often than single ones.
int64_t SampledSmallSpecks(const CPageBits& pixels, int largest) {
  int64_t count = 0;
  std::vector<TPixel> piece;
  VisitPixelsNearInk(pixels, kSampledRowStep, [&](int x, int row) {
    if (!pixels.Ink(x, row) || pixels.Ink(x - 1, row) || !NarrowInk(pixels, x, row, largest)) return;
    if (GatherSmallPiece(pixels, {x, row}, true, largest, piece)) ++count;
  });
  return count;
}


// Takes away the lone specks and fills the pinholes of at most `largest`
// pixels, counting them in removed and keeping every pixel turned in flipped.
void TakeSmallPieces(CPageBits& pixels, int largest, int largestHole, std::vector<TPixel>& flipped,
                     TPageSpecks& removed) {
  std::vector<TPixel> piece;
  piece.reserve(static_cast<size_t>(std::max(largest, largestHole)) + 1);
  VisitPixelsNearInk(pixels, 1, [&](int x, int row) {
    const bool ink = pixels.Ink(x, row);
    if (!StartsPiece(pixels, x, row, ink) || (ink && !NarrowInk(pixels, x, row, largest))) return;
    if (!GatherSmallPiece(pixels, {x, row}, ink, ink ? largest : largestHole, piece)) return;
    for (const TPixel p : piece) pixels.Set(p.x, p.row, !ink);
    flipped.insert(flipped.end(), piece.begin(), piece.end());
    ++(ink ? removed.specks : removed.holes);
  });
}

// Smooths the spurs and notches on strokes' edges and closes the gaps in
// thin lines, counting them in removed. They are all found on the page as
// it is, so that taking one away makes no other.
void SmoothEdgeSpecks(CPageBits& pixels, TPageSpecks& removed) {
  std::vector<TPixel> edges;
  VisitPixelsNearInk(pixels, 1, [&](int x, int row) {
    if (IsEdgeSpeck(pixels, x, row, pixels.Ink(x, row)) || IsLineGap(pixels, x, row)) edges.push_back({x, row});
  });
  for (const TPixel p : edges) {
    const bool ink = pixels.Ink(p.x, p.row);
    pixels.Set(p.x, p.row, !ink);
    ++(ink ? removed.specks : removed.holes);
  }
}

}  // namespace

int LargestSpeckPixels(int unit) { return std::max(1, unit * unit * 3 / 4); }

int LargestHolePixels(int unit) { return std::max(1, unit * unit / 4); }

TPageSpecks RemovePageSpecks(const TPageBitmap& page, std::span<uint8_t> bits, int largest, int largestHole) {
  TPageSpecks removed;
  if (largestHole < 0) largestHole = largest;
  if (largest < 1 || !IsEncodablePage(page, bits.size())) return removed;
  CPageBits pixels(page, bits);
  const int64_t area = int64_t{pixels.Width()} * pixels.Height();
  if (SampledSmallSpecks(pixels, largest) * kSampledRowStep * kSampledShortfall * kPixelsPerSpeckledSpeck < area) {
    return removed;
  }
  std::vector<TPixel> flipped;
  TakeSmallPieces(pixels, largest, std::max(largestHole, 1), flipped, removed);
  // Only a speckled page is cleaned. The few lone dots of a clean page may
  // be the print's own (a thin stroke's broken end), and the edges of its
  // strokes have spurs and notches of their own that the symbol tests know;
  // specks land on a speckled page's strokes as thickly as on its paper.
  if (int64_t{removed.specks} * kPixelsPerSpeckledSpeck < area) {
    for (const TPixel p : flipped) pixels.Set(p.x, p.row, !pixels.Ink(p.x, p.row));
    return {};
  }
  SmoothEdgeSpecks(pixels, removed);
  return removed;
}
