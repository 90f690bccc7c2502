/*
 * Whitens recognised symbols in a 1-bit page bitmap while sparing narrow strips along the staff
 * lines, then feeds the remaining ink to the run-length page. Prepare comes first: it binds the
 * bitmap through its holder, fixes the geometry and lays the strips. Rectangles and slanted bands
 * are cut into rows for EraseRowSpan, which steers around the strips and passes the rest to
 * SetSpan. Until a bitmap is bound, span edits do nothing. Copies and swapped-in bitmaps are read
 * with the geometry Prepare took, so they must share its layout.
 */
#include "recognition/symbols/LocPageMask.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "images/library/ImageRec.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"

namespace {

// Two palette entries lie between the header and the rows.
constexpr int kPaletteBytes = 8;

uint32_t HeaderSize(const uint8_t* bitmap) {
  uint32_t size = 0;
  std::memcpy(&size, bitmap, sizeof size);
  return size;
}

}  // namespace

CLocPageMask::CLocPageMask(CRleImage* page) : m_page(page) {}

// The pixels follow a header whose length is its own first field, then the palette. The const is
// cast away because the mask edits the bitmap in place.
void CLocPageMask::Point(const uint8_t* bitmap) {
  m_pixels = const_cast<uint8_t*>(bitmap) + HeaderSize(bitmap) + kPaletteBytes;
}

void CLocPageMask::Prepare(TBitmapInfoHeader** bitmapHolder, const TStaveTable& staves, int k) {
  if (m_prepared) ReleaseZones();
  m_prepared = 1;
  m_eraseMode = 0;
  m_pieceWidth = 65535;
  m_record = bitmapHolder;
  const TBitmapInfoHeader* header = *bitmapHolder;
  m_width = header->biWidth;
  m_rows = header->biHeight;
  m_stride = PageBitmapStride(m_width);
  Point(reinterpret_cast<const uint8_t*>(header));
  m_rebuild = TPageBitmap{};
  m_rebuild.width = static_cast<uint16_t>(header->biWidth);
  m_rebuild.height = static_cast<uint16_t>(header->biHeight);
  m_rebuild.stride = static_cast<uint16_t>(((m_rebuild.width + 31) / 8) & ~3);
  m_rebuild.size = uint32_t{m_rebuild.stride} * m_rebuild.height;
  m_rebuild.polarity = 1;
  m_zones.clear();

  // With k = 2 an interval is cut into 4 zones, so a stave of 3 samples reserves 4 * 2 * 5 = 40.
  const int g = 1 << k;
  const int staveCount = std::clamp(staves.count, 0, kMaxStaves);
  size_t zoneCount = 0;
  for (int s = 0; s < staveCount; ++s) {
    // A stave of fewer than two samples has no interval to cover.
    const int intervals = std::clamp(staves.staves[s].sampleCount, 1, kMaxStaveSamples) - 1;
    zoneCount += static_cast<size_t>(g) * static_cast<size_t>(intervals) * 5;
  }
  // Without its zones the erasing would ignore the lines' protection: a
  // failed reservation fails the step rather than erase the staff lines.
  m_zones.reserve(zoneCount);
  std::vector<int> X(static_cast<size_t>(g) + 1), Y(static_cast<size_t>(g) + 1);
  for (int s = 0; s < staveCount && m_zones.size() < zoneCount; ++s) {
    const TStaveRecord& stave = staves.staves[s];
    const int samples = std::clamp(stave.sampleCount, 0, kMaxStaveSamples);
    // Integer division: a weight of 25 gives 2 rows on either side, and a weight below 10 gives 0,
    // which still leaves the line's own row because a zone's bottom is inclusive.
    const int m = stave.lineWeight / 10;
    for (int j = 0; j < 5; ++j) {
      for (int a = 0; a + 1 < samples; ++a) {
        const TStaffLines& from = stave.samples[a];
        const TStaffLines& to = stave.samples[a + 1];
        X[0] = from.x, X[static_cast<size_t>(g)] = to.x;
        Y[0] = from.y[j], Y[static_cast<size_t>(g)] = to.y[j];
        // Each level fills the midpoints between points already known: for g = 4, index 2 comes
        // from 0 and 4, then 1 and 3 from their neighbours. The coarse level must run first.
        for (int level = 1; level <= k; ++level) {
          const int h = g >> level;
          for (int p = h; p < g; p += 2 * h) {
            const auto i = static_cast<size_t>(p);
            X[i] = (X[i - static_cast<size_t>(h)] + X[i + static_cast<size_t>(h)]) >> 1;
            Y[i] = (Y[i - static_cast<size_t>(h)] + Y[i + static_cast<size_t>(h)]) >> 1;
          }
        }
        for (int p = 0; p < g; ++p) {
          const auto i = static_cast<size_t>(p);
          TZone zone{X[i], std::min(Y[i], Y[i + 1]) - m, X[i + 1], std::max(Y[i], Y[i + 1]) + m};
          m_pieceWidth = std::min(m_pieceWidth, zone.right - zone.left);
          m_zones.push_back(zone);
        }
      }
    }
  }
  // Kept below the narrowest zone so that a piece cannot reach past both sides of one, which the
  // end tests in EraseRowSpan would miss. Without zones it stays 65533, wide enough to take a
  // usual row in one piece.
  m_pieceWidth = std::max(m_pieceWidth - 2, 1);
}

void CLocPageMask::ReleaseZones() {
  // Swapping with an empty vector gives the memory back, which clear would not do. The bitmap
  // stays bound.
  std::vector<TZone>().swap(m_zones);
  m_prepared = 0;
}

// Rows are stored bottom-up, so y = 0 is the last row in memory. The caller must have checked y.
uint8_t* CLocPageMask::RowBytes(int y) const {
  return m_pixels + static_cast<ptrdiff_t>(m_rows - y - 1) * m_stride;
}

bool CLocPageMask::ClipSpan(int y, int& x0, int& x1) const {
  if (!m_pixels || y < 0 || y >= m_rows) return false;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, m_width);
  return x0 < x1;
}

// Hands each byte the span touches to apply with a mask of its pixels, the leftmost pixel being
// the highest bit. Pixels 3 to 12 (x0 = 3, x1 = 13) give 0x1F for byte 0 and 0xF8 for byte 1.
template <typename Apply>
void CLocPageMask::ForSpanBytes(int y, int x0, int x1, Apply apply) {
  if (!ClipSpan(y, x0, x1)) return;
  uint8_t* row = RowBytes(y);
  const int a = x0 / 8;
  const int b = x1 / 8;
  const auto first = static_cast<uint8_t>(0xFF >> (x0 % 8));
  const auto last = static_cast<uint8_t>(0xFF << (8 - x1 % 8));
  if (a == b) {
    apply(row[a], static_cast<uint8_t>(first & last));
    return;
  }
  apply(row[a], first);
  for (int i = a + 1; i < b; ++i) apply(row[i], uint8_t{0xFF});
  // When x1 is a multiple of 8 the mask is 0 and row[b] may lie beyond the row, so it is not
  // touched.
  if (last != 0) apply(row[b], last);
}

void CLocPageMask::SetSpan(int y, int x0, int x1) {
  ForSpanBytes(y, x0, x1, [](uint8_t& byte, uint8_t mask) { byte |= mask; });
}

void CLocPageMask::ClearSpan(int y, int x0, int x1) {
  ForSpanBytes(y, x0, x1, [](uint8_t& byte, uint8_t mask) { byte &= static_cast<uint8_t>(~mask); });
}

void CLocPageMask::RestoreSpan(int y, int x0, int x1, const uint8_t* saved) {
  if (!saved || !ClipSpan(y, x0, x1)) return;
  uint16_t headerSize = 0;
  std::memcpy(&headerSize, saved, sizeof headerSize);
  const uint8_t* source = saved + headerSize + kPaletteBytes + static_cast<ptrdiff_t>(m_rows - y - 1) * m_stride;
  const uint8_t* row = RowBytes(y);
  ForSpanBytes(y, x0, x1, [&](uint8_t& byte, uint8_t mask) {
    // The byte's offset within its row finds the same byte in the copy; bits outside the mask keep
    // their current value.
    const uint8_t from = source[&byte - row];
    byte = static_cast<uint8_t>((byte & ~mask) | (from & mask));
  });
}

void CLocPageMask::EraseRowSpan(int y, int x0, int x1) {
  if (y < 0 || y >= m_rows || x1 < 0 || std::max(x0, 0) >= m_width) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, m_width);
  std::vector<const TZone*> crossing;
  if (m_eraseMode == 0) {
    for (const TZone& zone : m_zones) {
      if (zone.top <= y && y <= zone.bottom) crossing.push_back(&zone);
    }
  }
  for (int a = x0; a < x1; a += m_pieceWidth) {
    int start = a;
    int end = std::min(a + m_pieceWidth, x1);
    for (const TZone* zone : crossing) {
      // A piece end inside a zone moves to that zone's edge. With a zone from 40 to 60 and pieces
      // of 18, the piece 30 to 48 shrinks to 30 to 40 and the next, 48 to 66, to 60 to 66. A piece
      // wholly inside ends up with end before start and is skipped.
      if (zone->left <= start && start < zone->right) start = zone->right;
      if (zone->left < end && end <= zone->right) end = zone->left;
    }
    if (end >= start) SetSpan(y, start, end);
  }
}

void CLocPageMask::EraseRect(const RECT& r) {
  if (r.right - r.left <= 0 || r.bottom <= r.top) return;
  for (int y = r.top; y < r.bottom; ++y) EraseRowSpan(y, r.left, r.right);
}

// For each row, e and f are the columns, relative to x0, where the top and bottom edges cross it,
// -1 meaning no crossing. With x from 0 to 100, top edge 10 to 20 and bottom edge 30 to 40, row 15
// erases 0 to 50, row 25 the full width and row 35 50 to 100. A level edge sets no crossing, which
// also avoids dividing by zero.
void CLocPageMask::EraseBand(int x0, int yTL, int yBL, int x1, int yTR, int yBR) {
  const int d = x1 - x0;
  const int top = std::min(yTL, yTR);
  const int bottom = std::max(yBL, yBR);
  for (int y = top; y < bottom; ++y) {
    const int c = y - top;
    int e = -1;
    if (y >= std::min(yTL, yTR) && y <= std::max(yTL, yTR)) {
      if (yTR < yTL) e = d - c * d / (yTL - yTR);
      if (yTR > yTL) e = c * d / (yTR - yTL);
    }
    int f = -1;
    if (y >= std::min(yBL, yBR) && y <= std::max(yBL, yBR)) {
      const int b = std::min(yBL, yBR);
      if (yBR < yBL) f = d - (y - b) * d / (yBL - yBR);
      if (yBR > yBL) f = (y - b) * d / (yBR - yBL);
    }
    // In a steep band both edges can cross one row, and the slope decides which crossing lies
    // further left.
    if (e >= 0 && f >= 0 && e > f) std::swap(e, f);
    // On a bottom edge that falls to the right, the band lies right of the crossing, so it becomes
    // the start.
    if (yBL <= y && y <= yBR && f >= 0 && e < 0) {
      e = f;
      f = -1;
    }
    if (yTL <= y && y <= yTR) {
      if (e < 0) {
        e = 0;
      } else if (f < 0) {
        f = e;
        e = 0;
      }
    } else if (e < 0) {
      e = 0;
    }
    if (f < 0) f = d;
    int start = x0 + e;
    int end = std::min(x0 + f, x1);
    if (start > x1) start = x0;
    EraseRowSpan(y, start, end);
  }
}

void CLocPageMask::PaintZones() {
  for (const TZone& zone : m_zones) {
    for (int y = std::max(zone.top, 0); y <= zone.bottom && y < m_rows; ++y) ClearSpan(y, zone.left, zone.right);
  }
}

void CLocPageMask::RestoreRect(const RECT& r, const uint8_t* saved) {
  for (int y = r.top; y < r.bottom; ++y) RestoreSpan(y, r.left, r.right, saved);
}

std::unique_ptr<uint8_t[]> CLocPageMask::CopyBitmap() const {
  if (!m_record || !*m_record) return nullptr;
  const auto* bitmap = reinterpret_cast<const uint8_t*>(*m_record);
  // The rows the mask works on, whatever image size the header gives.
  const size_t pixels = static_cast<size_t>(m_stride) * m_rows;
  const size_t size = HeaderSize(bitmap) + kPaletteBytes + pixels;
  auto copy = std::make_unique<uint8_t[]>(size);
  std::memcpy(copy.get(), bitmap, size);
  return copy;
}

// The holder's pointer changes too, so others reading through it see b. Without a holder b itself
// comes back and nothing changes.
uint8_t* CLocPageMask::SwapBitmap(uint8_t* b) {
  if (!m_record) return b;
  auto* previous = reinterpret_cast<uint8_t*>(*m_record);
  *m_record = reinterpret_cast<TBitmapInfoHeader*>(b);
  Point(b);
  return previous;
}

bool CLocPageMask::RebuildRunLengthPage() {
  if (!m_page || !m_pixels) return false;
  return m_page->Build(m_rebuild, std::span<const uint8_t>(m_pixels, m_rebuild.size));
}

// Outside the bitmap counts as paper, so callers may probe past the edges.
bool CLocPageMask::IsWhite(int x, int y) const {
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_rows) return true;
  return (RowBytes(y)[x / 8] >> (7 - x % 8)) & 1;
}
