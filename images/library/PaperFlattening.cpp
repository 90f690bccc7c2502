#include "images/library/PaperFlattening.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "images/library/ImageRec.h"

namespace {

// The paper is measured in square blocks of this side: the level that a
// tenth of the block's pixels reach or pass (ink covers less of a block of
// music than that, save in a beam or a solid picture). A block whose paper
// is darker than two fifths of the page's takes the level of the blocks
// around it, or the page's.
constexpr int kBlock = 32;
constexpr int kReach = 1;  // blocks either side averaged into a block's paper

struct TPaperGrid {
  int columns = 0;
  int rows = 0;
  std::vector<double> level;  // the paper at each block's centre

  double At(int column, int row) const {
    return level[static_cast<size_t>(std::clamp(row, 0, rows - 1)) * static_cast<size_t>(columns) +
                 static_cast<size_t>(std::clamp(column, 0, columns - 1))];
  }
};

// The level that a tenth of the counted pixels reach or pass.
int UpperTenth(const uint32_t* histogram, uint32_t count) {
  uint32_t above = 0;
  for (int v = 255; v > 0; --v) {
    above += histogram[v];
    if (10 * above >= count) return v;
  }
  return 0;
}

// Each block's own paper level, and the page's (over all its pixels).
std::vector<int> BlockPaper(const TImageRec* source, int columns, int rows, int& page) {
  std::vector<int> paper(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  const int w = ImageGetWidth(source);
  const int h = ImageGetHeight(source);
  std::vector<uint32_t> histograms(static_cast<size_t>(columns) * 256);
  uint32_t whole[256] = {};
  for (int r = 0; r < rows; ++r) {
    std::fill(histograms.begin(), histograms.end(), 0u);
    const int top = r * kBlock;
    const int bottom = std::min(h, top + kBlock);
    for (int y = top; y < bottom; ++y) {
      const uint8_t* in = ImageGetRow(source, y);
      for (int x = 0; x < w; ++x) {
        ++histograms[static_cast<size_t>(x / kBlock) * 256 + in[x]];
        ++whole[in[x]];
      }
    }
    for (int c = 0; c < columns; ++c) {
      const int across = std::min(w, (c + 1) * kBlock) - c * kBlock;
      paper[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
          UpperTenth(&histograms[static_cast<size_t>(c) * 256], static_cast<uint32_t>(across * (bottom - top)));
    }
  }
  page = UpperTenth(whole, static_cast<uint32_t>(static_cast<int64_t>(w) * h));
  return paper;
}

TPaperGrid BuildGrid(const TImageRec* source) {
  TPaperGrid grid;
  grid.columns = (ImageGetWidth(source) + kBlock - 1) / kBlock;
  grid.rows = (ImageGetHeight(source) + kBlock - 1) / kBlock;
  int page = 255;
  const std::vector<int> own = BlockPaper(source, grid.columns, grid.rows, page);
  auto usable = [&](int v) { return 5 * v >= 2 * page; };
  grid.level.assign(own.size(), page);
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.columns; ++c) {
      int sum = 0;
      int count = 0;
      for (int rr = std::max(0, r - kReach); rr <= std::min(grid.rows - 1, r + kReach); ++rr) {
        for (int cc = std::max(0, c - kReach); cc <= std::min(grid.columns - 1, c + kReach); ++cc) {
          const int v = own[static_cast<size_t>(rr) * static_cast<size_t>(grid.columns) + static_cast<size_t>(cc)];
          if (!usable(v)) continue;
          sum += v;
          ++count;
        }
      }
      if (count > 0) {
        grid.level[static_cast<size_t>(r) * static_cast<size_t>(grid.columns) + static_cast<size_t>(c)] =
            static_cast<double>(sum) / count;
      }
    }
  }
  return grid;
}

}  // namespace

int ImageFlattenPaper(TImageRec* record) {
  if (!record || !record->header || ImageGetType(record) != kPixelGrey) return kImageErrBadArgument;
  const int w = ImageGetWidth(record);
  const int h = ImageGetHeight(record);
  if (w <= 0 || h <= 0) return kImageErrBadArgument;
  const TPaperGrid grid = BuildGrid(record);
  std::vector<double> paper(static_cast<size_t>(w));
  // The paper along the block rows above and below, the same for the 32
  // rows between their centres: made again only when those rows change.
  std::vector<double> tops(static_cast<size_t>(w));
  std::vector<double> bottoms(static_cast<size_t>(w));
  int madeFor = -2;
  for (int y = 0; y < h; ++y) {
    // Between the centres of the blocks above and below, and of those left
    // and right, the paper goes linearly: no seams at block edges.
    const double fy = (y + 0.5) / kBlock - 0.5;
    const int r0 = static_cast<int>(fy < 0 ? -1 : fy);
    const double ty = fy - r0;
    if (r0 != madeFor) {
      madeFor = r0;
      for (int x = 0; x < w; ++x) {
        const double fx = (x + 0.5) / kBlock - 0.5;
        const int c0 = static_cast<int>(fx < 0 ? -1 : fx);
        const double tx = fx - c0;
        tops[static_cast<size_t>(x)] = grid.At(c0, r0) * (1 - tx) + grid.At(c0 + 1, r0) * tx;
        bottoms[static_cast<size_t>(x)] = grid.At(c0, r0 + 1) * (1 - tx) + grid.At(c0 + 1, r0 + 1) * tx;
      }
    }
    for (int x = 0; x < w; ++x) {
      const auto at = static_cast<size_t>(x);
      paper[at] = std::max(1.0, tops[at] * (1 - ty) + bottoms[at] * ty);
    }
    uint8_t* row = ImageGetRow(record, y);
    // White stays white on any paper (no paper is lighter than 255): runs
    // of it, most of a page of print, cost no division.
    int x = 0;
    while (x < w) {
      if (x + 8 <= w) {
        uint64_t eight = 0;
        std::memcpy(&eight, row + x, sizeof eight);
        if (eight == ~uint64_t{0}) {
          x += 8;
          continue;
        }
      }
      const int end = std::min(w, x + 8);
      for (; x < end; ++x) {
        const double level = row[x] * 255.0 / paper[static_cast<size_t>(x)];
        row[x] = static_cast<uint8_t>(std::min(255.0, level + 0.5));
      }
    }
  }
  return kImageOk;
}
