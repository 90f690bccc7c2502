// The key signature after a clef: the places of up to seven sharps and of up
// to seven flats are tested one after another, and the longer row wins.

#include <algorithm>
#include <array>
#include <vector>

#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/signatures/TimeDigitReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/KeyPositions.h"
#include "recognition/symbols/LocPage.h"

namespace {

constexpr int kFlatRow = 1;
constexpr int kSharpRow = 16;
constexpr int kSharpCode = 0x100;
constexpr int kFlatCode = 0x200;

// The treble and bass keys are drawn where the tables say; the C clefs'
// signs may stand an octave off.
bool KeepsToTable(int clef) { return clef == 1 || clef == 7 || clef == 2 || clef == 8; }

struct TScanLines {
  int top = 0;
  int bottom = 0;
};

TScanLines ScanLinesAt(const TStaveRecord& stave, int x) {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  if (stave.sampleCount >= 1) InterpolateStaffLines(lines, stave);
  return {lines.GetLineY(0), lines.GetLineY(4)};
}

}  // namespace

int CKeySignatureReader::TestAccidental(int kind, TRleRect& window, int p, uint16_t* buffer,
                                    const TStaveRecord& stave) const {
  return kind == kFlatRow ? TestKeyFlat(window, p, buffer, stave) : TestKeySharp(window, p, buffer, stave);
}

int CKeySignatureReader::ScanAccidentalRow(std::span<TRleRect, 8> row, int kind, int clef, bool narrow,
                                       const TStaveRecord& stave, uint16_t* buffer) const {
  const std::span<const uint8_t> table = KeyPositionTable(clef, kind == kSharpRow);
  if (table.size() < 7) return 0;
  const int x0 = row[0].left;
  const TScanLines lines = ScanLinesAt(stave, x0);
  const int H = lines.bottom - lines.top;
  const int U = m_page->unit;
  const int W = m_page->bitmap.width;
  if (H <= 0) return 0;
  // The sign at the table's place i in the box, or an octave off under a C
  // clef; the box shrinks to it.
  const auto testAt = [&](size_t i, TRleRect& box) {
    const TRleRect window = box;
    const int p = table[i];
    if (TestAccidental(kind, box, p, buffer, stave) > 0) return true;
    if (KeepsToTable(clef) || (p > 130 && p < 134)) return false;
    box = window;
    return TestAccidental(kind, box, p <= 130 ? p + 7 : p - 7, buffer, stave) > 0;
  };
  int x1 = narrow ? x0 + (H + 1) / 2 + (H + 2) / 4 : x0 + H;
  x1 = std::min(x1, W - U);
  TRleRect first;
  first.Set(x0, lines.top, x1, lines.bottom);
  if (first.IsEmpty() || !testAt(0, first)) return 0;
  const CTimeDigitReader figures(*m_page);
  if (!narrow && figures.TestTimeSignatureAt(first, buffer, stave) != 0) return 0;

  const int reach = (H + 2) / 4 + (H + 4) / 8;
  int previousLeft = x0;
  for (size_t i = 0; i < 7; ++i) {
    const int left = i == 0 ? first.left - U : row[i - 1].right;
    TRleRect box;
    box.Set(left, lines.top, std::min(left + reach, W - U), lines.bottom);
    if (box.IsEmpty() || !testAt(i, box)) return static_cast<int>(i);
    if (!narrow && box.left - previousLeft > H / 4 && figures.TestTimeSignatureAt(box, buffer, stave) != 0) return 0;
    row[i] = box;
    previousLeft = box.left;
  }
  return 7;
}

int CKeySignatureReader::ScanKeySignature(bool shift, int clef, std::span<TRleRect, 8> boxes,
                                      const TStaveRecord& stave) const {
  if (KeyPositionTable(clef, true).empty()) return 0;
  const int x = boxes[0].right;
  const int U = m_page->unit;
  std::array<TRleRect, 8> sharps{};
  std::array<TRleRect, 8> flats{};
  const int sharpStart = shift && clef == 1 ? x - U : x;
  const int flatStart = shift && (clef == 1 || clef == 7 || clef == 4 || clef == 5) ? x + U : x;
  sharps[0].Set(sharpStart, boxes[0].top, sharpStart, boxes[0].bottom);
  flats[0].Set(flatStart, boxes[0].top, flatStart, boxes[0].bottom);
  std::vector<uint16_t> buffer(static_cast<size_t>(std::max<int>(m_page->bitmap.width, m_page->bitmap.height)) + 4);
  int s = ScanAccidentalRow(sharps, kSharpRow, clef, !shift, stave, buffer.data());
  int f = ScanAccidentalRow(flats, kFlatRow, clef, !shift, stave, buffer.data());
  if (s != 0 && f != 0) {
    if (sharps[0].left < flats[0].left + U) {
      f = 0;
    } else {
      s = 0;
    }
  }
  if (s > f) {
    std::copy(sharps.begin(), sharps.end(), boxes.begin());
    return s | kSharpCode;
  }
  if (f > s) {
    std::copy(flats.begin(), flats.end(), boxes.begin());
    return f | kFlatCode;
  }
  return 0;
}

int CKeySignatureReader::LocateKeyChange(int n, int clef, std::span<TRleRect, 8> row, int& key,
                                     const TStaveRecord& stave) {
  const int found = ScanKeySignature(false, clef, row, stave);
  // The first sign after a barline may be a note's accidental; a key's last
  // sign has room after it.
  if (found == 0 || BelongsToANote(row[static_cast<size_t>(std::clamp(found & 0xFF, 1, 8) - 1)], stave)) return 0;
  m_page->locPage->keySigns.AddKey(n, found, row);
  key = found;
  return found;
}
