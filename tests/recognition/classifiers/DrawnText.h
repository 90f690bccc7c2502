#pragma once
// Text drawn at 300 dpi as a page of recognition holds it, for reading it
// back with the text reader: the page, the rectangle a caller would hand
// the reader, and the
// measures of what the reader made of it.

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "recognition/classifiers/TextReaderFixtures.h"
#include "recognition/classifiers/text/TextGlyph.h"

enum class EDrawnDegradation { kNone, kBlur, kThicker, kThinner, kSpeckle };

constexpr int kDrawnDpi = 300;

struct TDrawnText {
  explicit TDrawnText(int width, int height) : page(width, height) {}
  CPackedPage page;
  int left = 0, top = 0, right = 0, bottom = 0;  // the reader's rectangle, right and bottom exclusive
  std::vector<uint8_t> grey;                     // the page's grey levels, 0 ink
  bool inked = false;
};

inline TGfxFontSpec DrawnFont(bool sans, int weight, bool italic, int points) {
  TGfxFontSpec spec;
  spec.face = sans ? "Liberation Sans" : "Liberation Serif";
  spec.weight = weight;
  spec.italic = italic;
  spec.height = -(points * kDrawnDpi + 36) / 72;
  return spec;
}

// The rectangle is the ink's box and margin pixels around, a quarter of
// the em unless given.
inline TDrawnText DrawText(const std::string& text, const TGfxFontSpec& spec, EDrawnDegradation degradation,
                           std::mt19937& random, int margin = -1) {
  const int em = -spec.height;
  const int width = static_cast<int>(text.size() + 2) * em;
  const int height = 3 * em;
  CDeviceContext dc(width, height);
  dc.SelectFont(CGfxFont::Create(spec));
  dc.SetTextColor(0);
  dc.TextOut(em, em / 2, text);
  TDrawnText drawn(width, height);
  // The red of each pixel, read off the picture's rows: a read through the
  // device context flushes the picture for every pixel.
  std::vector<int> grey(static_cast<size_t>(width) * height);
  cairo_surface_t* surface = dc.GetImageSurface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    int* red = grey.data() + static_cast<ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) red[x] = static_cast<int>((row[x] >> 16) & 0xff);
  }
  if (degradation == EDrawnDegradation::kBlur) {
    std::vector<int> blurred(grey.size());
    const int* in = grey.data();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        int sum = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height)
              sum += in[static_cast<ptrdiff_t>(y + dy) * width + x + dx], ++n;
        blurred.data()[static_cast<ptrdiff_t>(y) * width + x] = sum / n;
      }
    grey.swap(blurred);
  }
  const int threshold = degradation == EDrawnDegradation::kThicker   ? 170
                        : degradation == EDrawnDegradation::kThinner ? 90
                                                                     : 128;
  int inkLeft = width, inkTop = height, inkRight = -1, inkBottom = -1;
  const int* ink = grey.data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (ink[static_cast<ptrdiff_t>(y) * width + x] >= threshold) continue;
      drawn.page.SetInk(x, y, true);
      inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
    }
  // Specks over the whole page, one pixel in 500.
  if (degradation == EDrawnDegradation::kSpeckle) {
    for (int k = 0; k < width * height / 500; ++k)
      drawn.page.SetInk(static_cast<int>(random() % width), static_cast<int>(random() % height), true);
  }
  drawn.inked = inkRight >= 0;
  if (margin < 0) margin = em / 4;
  drawn.left = std::max(inkLeft - margin, 0);
  drawn.top = std::max(inkTop - margin, 0);
  drawn.right = std::min(inkRight + 1 + margin, width);
  drawn.bottom = std::min(inkBottom + 1 + margin, height);
  drawn.grey.resize(grey.size());
  for (size_t i = 0; i < grey.size(); ++i)
    drawn.grey[i] = drawn.page.IsInk(static_cast<int>(i) % width, static_cast<int>(i) / width) ? 0 : 255;
  return drawn;
}

// The characters read: the texts of the glyphs the reader accepted (status
// above 0), in its order, less those whose text says that nothing was read.
inline std::string ReadingOf(const std::vector<ocr::TTextGlyph>& results) {
  std::string reading;
  for (const ocr::TTextGlyph& g : results)
    if (g.status > 0 && g.text != "*") reading += g.text;
  return reading;
}

// The tree has no zero: a number's 0 is read as the letter o, as the
// number readers take it.
inline std::string AsNumber(std::string reading) {
  for (char& c : reading)
    if (c == 'o' || c == 'O') c = '0';
  return reading;
}

inline std::string WithoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

inline int EditDistance(const std::string& a, const std::string& b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Characters right: those of the truth less the edits that make the
// reading of it.
struct TReadTally {
  int characters = 0;
  int charactersRight = 0;
  int numbers = 0;
  int numbersWhole = 0;

  void Add(const std::string& truth, const std::string& reading, bool isNumber) {
    const std::string expected = WithoutSpaces(truth);
    const bool numeric = expected.find_first_not_of("0123456789.,") == std::string::npos;
    const std::string read = numeric ? AsNumber(reading) : reading;
    characters += static_cast<int>(expected.size());
    charactersRight += std::max(0, static_cast<int>(expected.size()) - EditDistance(expected, read));
    if (isNumber) ++numbers, numbersWhole += read == expected;
  }
  double CharacterRate() const { return characters ? 100.0 * charactersRight / characters : 0; }
  double NumberRate() const { return numbers ? 100.0 * numbersWhole / numbers : 0; }
};
