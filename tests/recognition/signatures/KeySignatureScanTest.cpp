// The key scan after a clef on drawn staves (spacing 20, stave height 80):
// signs at the places of the clef's table, or an octave off.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "recognition/signatures/AccidentalFixtures.h"
#include "recognition/signatures/KeyPositions.h"
#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/symbols/LocPage.h"

using accidentals::AccidentalPage;
using accidentals::StepRow;

namespace {

constexpr int kClefEnd = 280;
constexpr int kSignPitch = 24;

// The row of a position code: 136 is the top line, one less a step down.
int CodeRow(int code) { return StepRow(136 - code); }

struct TDrawnKey {
  int clef;
  bool flats;
  std::vector<int> codes;  // where each sign is drawn
};

int Scan(const TDrawnKey& key, std::array<TRleRect, 8>& boxes) {
  AccidentalPage page;
  int x = kClefEnd + 12;
  for (int code : key.codes) {
    if (key.flats) {
      page.Flat(x, CodeRow(code));
    } else {
      page.Sharp(x, CodeRow(code));
    }
    x += kSignPitch;
  }
  TPageState& state = page.Load();
  boxes = {};
  boxes[0].Set(kClefEnd - 40, accidentals::kStaveTop, kClefEnd, accidentals::kStaveTop + 80);
  return CKeySignatureReader(state).ScanKeySignature(true, key.clef, boxes, page.StaveRecord());
}

std::vector<int> Codes(int clef, bool sharps, int n) {
  const std::span<const uint8_t> table = KeyPositionTable(clef, sharps);
  return std::vector<int>(table.begin(), table.begin() + n);
}

}  // namespace

TEST(KeySignatureScan, KeysAreCountedAtTheirClefsPlacesAndOctaveMovesOnlyUnderCClefs) {
  struct Case {
    const char* what;
    TDrawnKey key;
    int expected;
  };
  std::vector<int> trebleLow = Codes(1, true, 3);
  trebleLow[0] -= 7;
  // The flat test takes a sign a step off its place: the C clef keys are
  // drawn without the signs next to the first one's place.
  std::vector<int> altoHigh = Codes(4, false, 1);
  altoHigh[0] += 7;
  std::vector<int> mezzoHigh = Codes(3, false, 2);
  mezzoHigh[0] += 7;
  const Case cases[] = {
      {"treble sharps", {1, false, Codes(1, true, 3)}, 0x103},
      {"treble flats", {1, true, Codes(1, false, 2)}, 0x202},
      {"tenor sharps", {5, false, Codes(5, true, 4)}, 0x104},
      {"treble, first sharp an octave low", {1, false, trebleLow}, 0},
      {"alto, first flat at 131 an octave high", {4, true, altoHigh}, 0},
      {"mezzo-soprano, first flat at 129 an octave high", {3, true, mezzoHigh}, 0x202},
      {"percussion", {10, false, Codes(1, true, 3)}, 0},
  };
  for (const Case& c : cases) {
    std::array<TRleRect, 8> boxes{};
    EXPECT_EQ(Scan(c.key, boxes), c.expected) << c.what;
    if (c.expected == 0) continue;
    // The signs' boxes, left to right, each around its drawn sign.
    for (int i = 0; i < (c.expected & 0xff); ++i) {
      const int drawnLeft = kClefEnd + 12 + i * kSignPitch;
      EXPECT_LE(boxes[static_cast<size_t>(i)].left, drawnLeft + 6) << c.what << " " << i;
      EXPECT_GE(boxes[static_cast<size_t>(i)].right, drawnLeft + 10) << c.what << " " << i;
    }
  }
}

// In a measure the first window is narrower: a key must start within
// about three quarters of the stave height after the barline.
TEST(KeySignatureScan, AKeyChangeInAMeasureIsAddedToTheKeysAndKept) {
  struct Case {
    int gap;  // columns from the barline to the first sign
    int expected;
  };
  for (const Case& c : {Case{12, 0x102}, Case{70, 0}}) {
    AccidentalPage page;
    const int barline = 400;
    page.Barline(barline - 4);
    const std::vector<int> codes = Codes(1, true, 2);
    for (size_t i = 0; i < codes.size(); ++i) {
      page.Sharp(barline + c.gap + static_cast<int>(i) * kSignPitch, CodeRow(codes[i]));
    }
    TPageState& state = page.Load();
    std::array<TRleRect, 8> row{};
    row[0].Set(barline, accidentals::kStaveTop, barline, accidentals::kStaveTop + 80);
    int key = 0x203;
    EXPECT_EQ(CKeySignatureReader(state).LocateKeyChange(0, 1, row, key, page.StaveRecord()), c.expected) << c.gap;
    EXPECT_EQ(key, c.expected ? c.expected : 0x203);
    ASSERT_EQ(state.locPage->keySigns.GetCount(), c.expected ? 1 : 0);
    if (c.expected) {
      EXPECT_EQ(state.locPage->keySigns.GetRecord(0).count, 2);
    }
  }
}
