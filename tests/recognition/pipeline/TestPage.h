#pragma once
// Pages drawn by the tests: pixels set top-down, stored as the recogniser is
// handed them (bottom-up rows, most significant bit leftmost).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

#include "recognition/page/PageBitmap.h"
#include "recognition/page/RleImage.h"

class CTestPage {
 public:
  // With polarity 1 a clear bit is ink, with 0 a set bit.
  CTestPage(int width, int height, uint16_t polarity = 1) {
    const bool described = DescribePageBitmap(width, height, PageBitmapStride(width), m_bitmap, polarity);
    if (!described) throw std::invalid_argument("test page too large");
    m_bits.assign(m_bitmap.size, polarity ? 0xFF : 0x00);
  }

  // x may reach into the row's padding (up to stride times 8).
  void SetBlack(int x, int y, bool black = true) {
    uint8_t& byte = m_bits[static_cast<size_t>(m_bitmap.height - 1 - y) * m_bitmap.stride + x / 8];
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    const bool setBit = black != (m_bitmap.polarity != 0);
    byte = setBit ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  }

  // Right and bottom exclusive.
  void FillRect(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) SetBlack(x, y);
    }
  }

  bool IsBlack(int x, int y) const {
    const uint8_t byte = m_bits[static_cast<size_t>(m_bitmap.height - 1 - y) * m_bitmap.stride + x / 8];
    const bool set = (byte >> (7 - x % 8)) & 1;
    return set != (m_bitmap.polarity != 0);
  }

  int Width() const { return m_bitmap.width; }
  int Height() const { return m_bitmap.height; }
  const TPageBitmap& Bitmap() const { return m_bitmap; }
  std::span<const uint8_t> Bits() const { return m_bits; }

  // The run-length page of what is drawn so far, with the lengths of a 300-dpi
  // page unless given.
  CRleImage& Build(int16_t longLength = 50, int16_t unitLength = 4) {
    m_longLength = longLength;
    m_unitLength = unitLength;
    m_image.Init(m_bitmap, m_longLength, m_unitLength);
    m_built = m_image.Build(m_bitmap, m_bits);
    return m_image;
  }
  bool Built() const { return m_built; }

 private:
  TPageBitmap m_bitmap;
  std::vector<uint8_t> m_bits;
  int16_t m_longLength = 50;
  int16_t m_unitLength = 4;
  CRleImage m_image;
  bool m_built = false;
};

// A stave as the drawer drew it, before the page was turned: lines rows
// top + k * spacing to that + weight - 1, columns x0 to x1 - 1.
struct TDrawnStave {
  int top = 0;
  int spacing = 0;
  int weight = 0;
  int x0 = 0;
  int x1 = 0;
  int lines = 5;
  int LineTop(int line) const { return top + line * spacing; }
  int Bottom() const { return LineTop(lines - 1) + weight; }
};

// Draws music at a resolution onto a page through a pixel setter, the whole
// page turned by a small angle about its centre, and keeps what it drew.
class CPageDrawer {
 public:
  using Setter = std::function<void(int x, int y)>;

  CPageDrawer(int width, int height, int dpi, Setter set, double degrees = 0, Setter clear = {})
      : m_width(width), m_height(height), m_dpi(dpi), m_set(std::move(set)), m_clear(std::move(clear)) {
    const double radians = degrees * 3.14159265358979323846 / 180;
    m_sin = std::sin(radians);
    m_cos = std::cos(radians);
  }
  CPageDrawer(CTestPage& page, int dpi, double degrees = 0)
      : CPageDrawer(
            page.Width(), page.Height(), dpi, [&page](int x, int y) { page.SetBlack(x, y); }, degrees,
            [&page](int x, int y) { page.SetBlack(x, y, false); }) {}

  int Dpi() const { return m_dpi; }
  int Unit() const { return m_dpi < 128 ? 1 : m_dpi / 64; }
  int Sixth() const { return m_dpi / 6; }

  // Right and bottom exclusive, in the page's own (unturned) coordinates.
  void Rect(double left, double top, double right, double bottom) {
    double xs[4], ys[4];
    const double cx[4] = {left, right, left, right};
    const double cy[4] = {top, top, bottom, bottom};
    for (int k = 0; k < 4; ++k) Turn(cx[k], cy[k], xs[k], ys[k]);
    const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
    const int x1 = std::min(m_width, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
    const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
    const int y1 = std::min(m_height, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        double ux = 0, uy = 0;
        TurnBack(x + 0.5, y + 0.5, ux, uy);
        if (ux >= left && ux < right && uy >= top && uy < bottom) m_set(x, y);
      }
    }
  }

  TDrawnStave Stave(int top, int spacing, int weight, int x0, int x1, int lines = 5) {
    TDrawnStave stave{top, spacing, weight, x0, x1, lines};
    for (int l = 0; l < lines; ++l) Rect(x0, stave.LineTop(l), x1, stave.LineTop(l) + weight);
    m_staves.push_back(stave);
    return m_staves.back();
  }
  // A stave's line with the columns from gapX0 to gapX1 - 1 left white.
  void Gap(const TDrawnStave& stave, int line, int gapX0, int gapX1) {
    Erase(gapX0, stave.LineTop(line), gapX1, stave.LineTop(line) + stave.weight);
  }
  // White over the rectangle (only where the drawer was given an eraser).
  void Erase(double left, double top, double right, double bottom) {
    if (!m_clear) return;
    std::swap(m_set, m_clear);
    Rect(left, top, right, bottom);
    std::swap(m_set, m_clear);
  }
  void Barline(const TDrawnStave& first, const TDrawnStave& last, int x, int width = 0) {
    Rect(x, first.top, x + (width ? width : Unit()), last.Bottom());
  }
  // A brace: a thick stroke with a point in its middle, left of x.
  void Brace(const TDrawnStave& first, const TDrawnStave& last, int x) {
    const int mid = (first.top + last.Bottom()) / 2;
    Rect(x - 2 * Unit(), first.top - Unit(), x, last.Bottom() + Unit());
    Rect(x - 4 * Unit(), mid - Unit(), x - 2 * Unit(), mid + Unit());
  }
  // A curly brace whose arms end at column x: the tips curl right, the arms
  // run down about a third of the depth to the left, and the middle point
  // reaches the full depth; thickest halfway along each arm.
  void CurlyBrace(const TDrawnStave& first, const TDrawnStave& last, int x, double depth, double thickness) {
    const double top = first.top - Unit();
    const double bottom = last.Bottom() + Unit();
    const double mid = (top + bottom) / 2;
    const double half = (bottom - top) / 2;
    for (int y = static_cast<int>(top); y < bottom; ++y) {
      const double t = std::abs(y + 0.5 - mid) / half;  // 0 at the point, 1 at the tips
      const double arm = depth / 3;
      const double offset = arm + (depth - arm) * std::pow(1 - t, 4) - arm * std::pow(t, 6);
      const double width = 1.5 + thickness * std::sin(3.14159265358979323846 * std::min(1.0, t * 1.1));
      const double centre = x - offset;
      Rect(centre - width / 2, y, centre + width / 2, y + 1);
    }
  }
  // A bracket: a thick stroke with hooks to the right at both ends.
  void Bracket(const TDrawnStave& first, const TDrawnStave& last, int x) {
    Rect(x, first.top - 2 * Unit(), x + 2 * Unit(), last.Bottom() + 2 * Unit());
    Rect(x, first.top - 2 * Unit(), x + 6 * Unit(), first.top - Unit());
    Rect(x, last.Bottom() + Unit(), x + 6 * Unit(), last.Bottom() + 2 * Unit());
  }
  // A filled head on the step of the stave with its stem up or down.
  void Note(const TDrawnStave& stave, int x, int step, bool stemUp = true) {
    const int y = stave.top + step * stave.spacing / 2 + stave.weight / 2;
    const int half = stave.spacing / 2;
    for (int dy = -half; dy <= half; ++dy) {
      const double w = 0.65 * stave.spacing * std::sqrt(1.0 - (dy * dy) / double(half * half + 1));
      Rect(x - w, y + dy, x + w, y + dy + 1);
    }
    const double stemX = stemUp ? x + 0.6 * stave.spacing : x - 0.6 * stave.spacing - Unit() / 2.0;
    const int length = 7 * stave.spacing / 2;
    Rect(stemX, stemUp ? y - length : y, stemX + std::max(1, Unit() / 2), stemUp ? y : y + length);
  }
  // A flag from the end of a stem at column x (its left edge): a slanted band
  // a unit and a half thick, towards the head.
  void Flag(int x, int stemEnd, bool stemUp) {
    const int length = 3 * Unit() * 3;
    for (int k = 0; k < length; ++k) {
      const double y = stemUp ? stemEnd + 1.5 * k : stemEnd - 1.5 * k;
      Rect(x + k, y, x + k + 1, y + 1.5 * Unit());
    }
  }
  // A treble clef at column x: its upright stroke from above the stave to
  // below it, with a loop about the second line and a curl at the top.
  void Clef(const TDrawnStave& stave, int x) {
    const int U = Unit();
    const int S = stave.spacing;
    Rect(x, stave.top - 3 * S / 2, x + std::max(2, U / 2), stave.Bottom() + S);
    const double cy = stave.LineTop(3) + stave.weight / 2.0;
    for (int a = 0; a < 360; ++a) {
      const double t = a * 3.14159265358979323846 / 180;
      const double px = x + 0.9 * S * std::cos(t);
      const double py = cy + 1.1 * S * std::sin(t);
      Rect(px - U / 2.0, py - U / 2.0, px + U / 2.0, py + U / 2.0);
    }
    Rect(x, stave.top - 3 * S / 2, x + S / 2, stave.top - 3 * S / 2 + U);
  }
  // An arpeggio sign: a wavy vertical line of the stroke width about column
  // x, swinging by the amplitude either way with the period in rows.
  void Arpeggio(double x, int top, int bottom, double width, double amplitude, double period) {
    for (int y = top; y < bottom; ++y) {
      const double centre = x + amplitude * std::sin(2 * 3.14159265358979323846 * (y - top) / period);
      Rect(centre - width / 2, y, centre + width / 2, y + 1);
    }
  }
  // Letters of a word: strokes of the given height from x, y.
  void Text(int x, int y, int letters, int height) {
    std::mt19937 random(static_cast<unsigned>(x * 31 + y));
    for (int k = 0; k < letters; ++k) {
      const int left = x + k * height * 3 / 4;
      Rect(left, y, left + std::max(2, height / 6), y + height);
      if (random() % 2) Rect(left, y + height / 2, left + height / 2, y + height / 2 + std::max(2, height / 8));
    }
  }
  // Isolated dots of one to two pixels over the whole page.
  void Speckle(int count, unsigned seed = 7) {
    std::mt19937 random(seed);
    for (int k = 0; k < count; ++k) {
      const int x = static_cast<int>(random() % m_width);
      const int y = static_cast<int>(random() % m_height);
      const int size = 1 + static_cast<int>(random() % 2);
      for (int dy = 0; dy < size && y + dy < m_height; ++dy) {
        for (int dx = 0; dx < size && x + dx < m_width; ++dx) m_set(x + dx, y + dy);
      }
    }
  }

  const std::vector<TDrawnStave>& Staves() const { return m_staves; }
  // The middle row of a drawn line at a page column, the page turned.
  double LineMiddle(const TDrawnStave& stave, int line, int x) const {
    const double middle = stave.LineTop(line) + stave.weight / 2.0;
    const double cx = m_width / 2.0;
    const double cy = m_height / 2.0;
    return cy + ((middle - cy) + (x + 0.5 - cx) * m_sin) / m_cos - 0.5;
  }
  // The page column where a drawn column lands on the stave's middle line.
  double Column(const TDrawnStave& stave, int x) const {
    double px = 0, py = 0;
    Turn(x, stave.LineTop(stave.lines / 2) + stave.weight / 2.0, px, py);
    return px;
  }

 private:
  void Turn(double x, double y, double& px, double& py) const {
    const double cx = m_width / 2.0;
    const double cy = m_height / 2.0;
    px = cx + (x - cx) * m_cos - (y - cy) * m_sin;
    py = cy + (x - cx) * m_sin + (y - cy) * m_cos;
  }
  void TurnBack(double px, double py, double& x, double& y) const {
    const double cx = m_width / 2.0;
    const double cy = m_height / 2.0;
    x = cx + (px - cx) * m_cos + (py - cy) * m_sin;
    y = cy - (px - cx) * m_sin + (py - cy) * m_cos;
  }
  int m_width;
  int m_height;
  int m_dpi;
  Setter m_set;
  Setter m_clear;
  double m_sin = 0;
  double m_cos = 1;
  std::vector<TDrawnStave> m_staves;
};
