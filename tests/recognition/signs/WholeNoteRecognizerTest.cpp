// The whole-note recogniser's rules: step codes and the line through a
// note on drawn staves, and painted whole notes in spaces, on lines, on
// ledger lines and stacked in thirds.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/signs/WholeNoteRecognizer.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

namespace {

constexpr int kWholeSp = 20;
constexpr int kWholeTop = 300;  // lines at 300 to 380, two rows thick

// Codes count half spacings, 10 rows here, upwards from 128 on the bottom line at 380. A centre at
// 350 is three steps up, so 131; one at 401 is two steps down, so 126. Even codes fall on lines
// and odd ones in spaces, inside the stave and beyond it.
TEST(WholeNoteStepCode, SpacesAndLinesOfTheStaveAndBeyond) {
  struct TCase {
    const char* name;
    // Line cases are centred one row below the line's top row, since a line fills two rows: 341
    // for the line on rows 340 and 341.
    int centre;  // row of the rectangle's centre
    int code;
    bool onLine;
  };
  const TCase cases[] = {
      {"second space from the bottom", 350, 131, false},
      {"middle line", 341, 132, true},
      {"top line", 301, 136, true},
      {"bottom space", 370, 129, false},
      {"space above the top line", 290, 137, false},
      {"first ledger line below", 401, 126, true},
  };
  for (const TCase& c : cases) {
    CTestPage drawn(1000, 1000);
    for (int i = 0; i < 5; ++i) drawn.FillRect(10, kWholeTop + i * kWholeSp, 990, kWholeTop + i * kWholeSp + 2);
    // Drawn in every case, though only the last one, centred at 401, lies on it.
    drawn.FillRect(390, 400, 440, 402);  // a ledger line below
    TStaveTable table;
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(kWholeTop, 5, kWholeSp, 10, 990);
    TStaveTable* holder = &table;
    CPageRecognizer owner;
    CPageRun pageRun{owner};
    pageRun.State().bitmap = drawn.Bitmap();
    CLocPage page(&drawn.Build(), &holder, &pageRun.State());
    std::vector<uint16_t> buffer(1001, 0);
    WholeNoteRecognizer recogniser(page.GetRleImage(), &holder, &table, buffer.data(), &page);
    // Eighteen rows high, so a rectangle in a space keeps clear of the lines: centre 350 gives
    // rows 341 to 358, touching just the second row of the line above.
    const RECT rect{400, c.centre - 9, 428, c.centre + 9};
    // The stave is loaded before the two queries below, which take a rectangle but no stave
    // number.
    ASSERT_TRUE(recogniser.LoadStave(rect, 0));
    EXPECT_EQ(recogniser.FindCrossingLine(rect), c.onLine) << c.name;
    EXPECT_EQ(recogniser.GetStepCode(rect), c.code) << c.name;
  }
}

// Works on the list alone, so the recogniser is built without image, page or buffer. The last
// calls show that a missing rectangle or a stave number of 36 is refused before any of those is
// needed.
TEST(WholeNoteFound, TheListHoldsTenNotesAndEmpties) {
  TStaveTable table;
  WholeNoteRecognizer recogniser(nullptr, nullptr, &table, nullptr, nullptr);
  // Two more than the list holds. The surplus is dropped and the earliest entries stay: index 9
  // still has code 120 + 9 = 129 and left edge 10 * 9 = 90.
  for (int i = 0; i < 12; ++i) {
    const RECT r{10 * i, 0, 10 * i + 8, 8};
    recogniser.AddFound(&r, 120 + i);
  }
  ASSERT_EQ(recogniser.GetFoundCount(), WholeNoteRecognizer::kMaxFound);
  EXPECT_EQ(recogniser.GetFoundCode(9), 129);
  EXPECT_EQ(recogniser.GetFoundRect(9).left, 90);
  recogniser.ClearFound();
  EXPECT_EQ(recogniser.GetFoundCount(), 0);
  EXPECT_FALSE(recogniser.RecognizeCandidate(nullptr, 0, nullptr, nullptr));
  RECT r{0, 0, 10, 10};
  // Starts at 1 so that the zero checked below must have been written by the refusing call.
  float score = 1;
  EXPECT_FALSE(recogniser.RecognizeCandidate(&r, 36, &score, nullptr));
  EXPECT_EQ(score, 0);
}

// The three cases differ only in how many columns are cleared from one row of the ring's top. That
// row is solid from column 406 to 424, 19 columns; clearing 13 leaves three at each end, and
// clearing 11 leaves four.
TEST(WholeNoteHole, AnOpenTopRowInASpaceLosesTheHole) {
  struct TCase {
    const char* name;
    // openTo is exclusive, so 409 to 422 clears 13 columns; equal values clear none.
    int openFrom, openTo;  // columns cleared in the row under the top
    bool open;
  };
  const TCase cases[] = {{"closed", 0, 0, false}, {"open over 13 of 31 columns", 409, 422, true},
                         {"open over 11 columns", 410, 421, false}};
  for (const TCase& c : cases) {
    CTestPage drawn(1000, 1000);
    for (int i = 0; i < 5; ++i) drawn.FillRect(10, kWholeTop + i * kWholeSp, 990, kWholeTop + i * kWholeSp + 2);
    // A ring in the second space from the bottom: outer half-axes 15 and 9,
    // hole 7 and 5, about (415, 350).
    for (int y = 341; y < 360; ++y) {
      for (int x = 400; x < 431; ++x) {
        const double dx = x - 415, dy = y - 350;
        // The divisors are the squared half-axes, 15 and 9 for the outer edge, 7 and 5 for the
        // hole.
        const bool outer = dx * dx / 225 + dy * dy / 81 <= 1;
        const bool hole = dx * dx / 49 + dy * dy / 25 < 1;
        if (outer && !hole) drawn.SetBlack(x, y);
      }
    }
    // Row 343 lies in the ring's solid top, as the hole starts at row 346. Rows 344 and 345 stay
    // black, so the clearing never joins the hole, and a lost hole comes from the test of this
    // row.
    for (int x = c.openFrom; x < c.openTo; ++x) drawn.SetBlack(x, 343, false);
    TStaveTable table;
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(kWholeTop, 5, kWholeSp, 10, 990);
    TStaveTable* holder = &table;
    CPageRecognizer owner;
    CPageRun pageRun{owner};
    pageRun.State().bitmap = drawn.Bitmap();
    CLocPage page(&drawn.Build(), &holder, &pageRun.State());
    std::vector<uint16_t> buffer(1001, 0);
    WholeNoteRecognizer recogniser(page.GetRleImage(), &holder, &table, buffer.data(), &page);
    // The rectangle's top row is the ring's; the row under it is tested.
    const RECT rect{400, 342, 431, 360};
    ASSERT_TRUE(recogniser.LoadStave(rect, 0));
    // The result is not looked at here; the call is made for the line flag, code and hole width
    // that the getters report afterwards.
    recogniser.TestNote(rect, nullptr);
    EXPECT_FALSE(recogniser.IsOnLine()) << c.name;
    EXPECT_EQ(recogniser.GetCurrentCode(), 131) << c.name;
    if (c.open) {
      // A width of -1 marks the lost hole.
      EXPECT_EQ(recogniser.GetHoleWidth(), -1) << c.name;
    } else {
      EXPECT_GT(recogniser.GetHoleWidth(), 0) << c.name;
    }
  }
}

// A ring with thick sides and thin top and bottom, as a whole note's, 19
// rows high; its width against the line spacing of 20 decides it: 1.3
// passes through a line (above 1.29), not in a space (needs above 1.32).
TEST(WholeNoteWidth, ThirteenTenthsOfASpacePassOnALineOnly) {
  struct TCase {
    int width;
    int centre;  // 341 the middle line, 350 the space under it
    int result;
  };
  // Over the spacing of 20 the widths give 1.25, 1.3 and 1.35. The first fails even on a line, the
  // last passes even in a space, and 26 is tried in both places because only there does the place
  // decide.
  const TCase cases[] = {{25, 341, 0}, {26, 341, 1}, {26, 350, 0}, {27, 350, 1}};
  for (const TCase& c : cases) {
    CTestPage drawn(1000, 1000);
    for (int i = 0; i < 5; ++i) drawn.FillRect(10, kWholeTop + i * kWholeSp, 990, kWholeTop + i * kWholeSp + 2);
    const int top = c.centre - 9;
    // With b at 9.5 the ring fills 19 rows, nine on each side of the centre row.
    const double a = c.width / 2.0, b = 9.5;
    for (int y = 0; y < 19; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Distances are taken from pixel centres, which keeps the ring symmetric and exactly
        // c.width columns wide for even and odd widths alike.
        const double dx = x + 0.5 - a, dy = y + 0.5 - b;
        const bool outer = dx * dx / (a * a) + dy * dy / (b * b) <= 1;
        // The hole's half-axes are 5 and 3 shorter, giving sides about five columns thick and a
        // top and bottom about three rows thick.
        const bool hole = dx * dx / ((a - 5) * (a - 5)) + dy * dy / ((b - 3) * (b - 3)) < 1;
        if (outer && !hole) drawn.SetBlack(400 + x, top + y);
      }
    }
    TStaveTable table;
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(kWholeTop, 5, kWholeSp, 10, 990);
    TStaveTable* holder = &table;
    CPageRecognizer owner;
    CPageRun pageRun{owner};
    pageRun.State().bitmap = drawn.Bitmap();
    CLocPage page(&drawn.Build(), &holder, &pageRun.State());
    std::vector<uint16_t> buffer(1001, 0);
    WholeNoteRecognizer recogniser(page.GetRleImage(), &holder, &table, buffer.data(), &page);
    const RECT rect{400, top, 400 + c.width, top + 19};
    ASSERT_TRUE(recogniser.LoadStave(rect, 0));
    EXPECT_EQ(recogniser.TestNote(rect, nullptr), c.result) << c.width << " wide at " << c.centre;
    EXPECT_EQ(recogniser.IsOnLine(), c.centre == 341) << c.width << " wide at " << c.centre;
  }
}

// Turns a drawn box, whose right and bottom are its last column and row, into a RECT whose right
// and bottom are exclusive, widened by margin on all four sides.
RECT WholeBoxOf(const TInkBox& box, int margin) {
  return RECT{box.left - margin, box.top - margin, box.right + 1 + margin, box.bottom + 1 + margin};
}

// Painted whole notes, asked on the page the localiser's steps left.
TEST(WholeNotePainted, SpacesLinesLedgerLinesAndChords) {
  CTruthPage truth(300, 4, 6, 630, ETruthContent::kWholeNotes);
  // Counts the notes tried at each step, so that the checks after the run fail if the page offered
  // none.
  std::map<int, int> testedSteps;
  int chords = 0;
  CRecognitionHarness harness(truth, [&](TPageState&, CLocPage& page) {
    TStaveTable* const* holder = page.GetStaveTableHolder();
    // A failed ASSERT in here leaves only this lambda, not the test; the checks after the harness
    // still run.
    ASSERT_TRUE(holder && *holder);
    std::vector<uint16_t> buffer(static_cast<size_t>(page.GetPageWidth() + page.GetPageHeight()), 0);
    WholeNoteRecognizer recogniser(page.GetRleImage(), holder, *holder, buffer.data(), &page);
    const std::vector<TTruthSymbol>& symbols = truth.Symbols();
    for (size_t i = 0; i < symbols.size(); ++i) {
      const TTruthSymbol& s = symbols[i];
      if (s.kind != ETruthKind::kNoteHead || s.code != 2) continue;
      std::vector<const TTruthSymbol*> chord{&s};
      // Heads that follow one another with the same left edge make one chord. Advancing i here
      // keeps the outer loop from visiting them again as single notes.
      while (i + 1 < symbols.size() && symbols[i + 1].kind == ETruthKind::kNoteHead &&
             symbols[i + 1].box.left == s.box.left) {
        chord.push_back(&symbols[++i]);
      }
      CLocStave& stave = page.GetOrCreateStave(s.stave);
      if (chord.size() == 3) {
        // Three heads a third apart: three slices, each head found once.
        RECT box = WholeBoxOf(s.box, 1);
        // Stretches the box over all three heads with the same margin of 1 as the first: bottom +
        // 2 is the exclusive edge plus one row.
        for (const TTruthSymbol* head : chord) {
          box.top = std::min<int>(box.top, head->box.top - 1);
          box.bottom = std::max<int>(box.bottom, head->box.bottom + 2);
        }
        float score = 0;
        EXPECT_TRUE(recogniser.RecognizeCandidate(&box, s.stave, &score, &stave.GetParams())) << s.box.left;
        EXPECT_EQ(recogniser.GetSliceCount(), 3) << s.box.left;
        // Multisets ignore the order in which heads are found but still show one found twice or
        // missed.
        std::multiset<int> codes;
        for (int k = 0; k < recogniser.GetFoundCount(); ++k) codes.insert(recogniser.GetFoundCode(k));
        std::multiset<int> drawn;
        for (const TTruthSymbol* head : chord) drawn.insert(128 + head->step);
        EXPECT_EQ(codes, drawn) << s.box.left;
        ++chords;
        continue;
      }
      if (s.step != 3 && s.step != 4 && s.step != 12) continue;
      RECT rect = WholeBoxOf(s.box, 0);
      ASSERT_TRUE(recogniser.LoadStave(rect, s.stave));
      // A code already in the found list is refused; start from none.
      recogniser.ClearFound();
      ASSERT_TRUE(recogniser.RefineRect(rect)) << s.step;
      EXPECT_EQ(recogniser.TestNote(rect, &stave.GetParams()), 1) << s.step;
      EXPECT_EQ(recogniser.GetCurrentCode(), 128 + s.step);
      EXPECT_EQ(recogniser.IsOnLine(), s.step % 2 == 0) << s.step;
      if (s.step == 12) {
        EXPECT_EQ(recogniser.GetLedgerLinesExpected(), 2);
        EXPECT_EQ(recogniser.GetLedgerLinesFound(), 2);
      }
      ++testedSteps[s.step];
      // The same note offered twice as high is found once.
      RECT tall = WholeBoxOf(s.box, 0);
      // Doubles the height downwards, so the box holds the note and as much again below it. The
      // recogniser may refuse such a box; the count is checked only when it accepts.
      tall.bottom += tall.bottom - tall.top;
      float score = 0;
      if (recogniser.RecognizeCandidate(&tall, s.stave, &score, &stave.GetParams())) {
        int same = 0;
        for (int k = 0; k < recogniser.GetFoundCount(); ++k) same += recogniser.GetFoundCode(k) == 128 + s.step;
        EXPECT_EQ(same, 1) << s.step;
      }
    }
  });
  ASSERT_TRUE(harness.StepsRan());
  EXPECT_GT(testedSteps[3], 0);
  EXPECT_GT(testedSteps[4], 0);
  EXPECT_GT(testedSteps[12], 0);
  EXPECT_GT(chords, 0);
}

}  // namespace
