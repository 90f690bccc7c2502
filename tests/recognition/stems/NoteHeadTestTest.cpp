// The fuzzy note-head test on small drawn heads: its rule tables, the
// region of a try, the widths tried, the filled and hollow shape tests and
// the head net's word.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/stems/NoteHeadRules.h"
#include "recognition/stems/RecogniserPage.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocRectUtils.h"
#include "support/TruthPage.h"

namespace {

using recognisertests::TRecogniserPage;

// The head's own smoothed profile, as the head test hands it on.
const uint16_t* ProfileOf(TRecogniserPage& t, const RECT& r) {
  uint16_t* buffer = t.params.GetTrBuf(4);
  const int n = SmoothedColumnProfile(*t.page->GetRleImage(), ToShortRect(r.left, r.top, r.right, r.bottom), buffer);
  buffer[n] = buffer[n + 1] = buffer[n - 1];
  return buffer;
}

TEST(NoteHeadRules, TheTablesKeepThePrintedTrapezoids) {
  // Rows as printed: weight, a, b, c, d.
  EXPECT_EQ(kHollowHeadRules[4].weight, 1.0);
  EXPECT_EQ(kFilledHeadRules[4].weight, 1.75);
  const auto hollow = MakeHeadRules(kHollowHeadRules);
  const auto filled = MakeHeadRules(kFilledHeadRules);
  // The evaluator's records keep the feet first: (weight, a, d, b, c).
  EXPECT_EQ(hollow[0].a, 0.66);
  EXPECT_EQ(hollow[0].d, 1.5);
  EXPECT_EQ(hollow[0].b, 0.75);
  EXPECT_EQ(hollow[0].c, 1.25);

  struct TCase {
    bool hollowTable;
    int rule;
    double x, membership;
  };
  const TCase cases[] = {
      {true, 0, 0.705, 0.5},  {true, 0, 1.0, 1.0},   {true, 0, 1.375, 0.5}, {true, 0, 1.6, 0.0},
      {true, 1, 0.225, 0.5},  {true, 1, 0.825, 0.5}, {true, 2, 0.55, 0.5},  {true, 2, 1.0, 1.0},
      {true, 3, 0.0, 1.0},    {true, 3, 0.29, 0.5},  {true, 4, 0.415, 0.5}, {true, 4, 0.975, 0.5},
      {true, 5, 0.175, 0.5},  {true, 6, 0.1, 0.0},   {false, 0, 0.675, 0.5}, {false, 0, 1.425, 0.5},
      {false, 1, -0.175, 0.5}, {false, 2, -0.075, 0.5}, {false, 3, 0.7, 0.5}, {false, 4, 0.935, 0.5},
      // The strokes rule: 1 up to 1.5 strokes, nothing above.
      {false, 5, 0.0, 1.0},   {false, 5, 1.5, 1.0},  {false, 5, 2.0, 0.0},  {false, 6, 0.475, 0.5},
      {false, 6, 0.6, 0.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.hollowTable ? "H" : "F") << c.rule << " at " << c.x);
    auto rules = c.hollowTable ? hollow : filled;
    for (TFuzzyRule& r : rules) r.weight = 0;
    rules[static_cast<size_t>(c.rule)].weight = 1;
    rules[static_cast<size_t>(c.rule)].x = c.x;
    EXPECT_NEAR(EvaluateFuzzyRules(rules.data(), kHeadRuleCount), c.membership, 1e-9);
  }
}

TEST(NoteHeadTest, ASolidRectangleOfAHeadsSizePassesAtOnce) {
  TRecogniserPage t(300, 200);
  t.Fill(100, 100, 125, 118);
  t.Page();
  CLocNote note(t.page.get());
  note.rect = RECT{100, 100, 125, 118};
  double score = 0;
  EXPECT_EQ(note.TestFilledHead(ProfileOf(t, note.rect), score, &t.params), 1);
  EXPECT_EQ(score, 1.0);

  // The whole test finds it filled, narrowed to its width.
  CLocNote tried(t.page.get());
  EXPECT_EQ(tried.TestHead(0, 131, RECT{100, 100, 124, 118}, nullptr, nullptr, &t.params), 1);
  EXPECT_EQ(tried.filled, 1);
  EXPECT_EQ(tried.score, 1.0);
  EXPECT_EQ(tried.step, 131);
  EXPECT_EQ(tried.rect.left, 100);
  EXPECT_NEAR(tried.rect.right, 125, 1);
}

// The painter's hollow heads of a drawn page, on the page as the
// recognisers see it.
struct TDrawnHeads {
  TDrawnHeads() : truth(300, 3, 2), t(truth.Width(), truth.Height(), truth.Staves()[0].spacing) {
    truth.CopyTo(t.drawn);
    t.lines.lineWeight = 10;
    for (const TTruthSymbol& symbol : truth.Symbols()) {
      if (symbol.kind == ETruthKind::kNoteHead && symbol.code == 3) heads.push_back(symbol);
    }
  }
  // The head as the test takes it: its box, its step code, and left of its
  // stem when the stem points up.
  CLocNote NoteOf(const TTruthSymbol& head) {
    CLocNote note(t.page.get());
    note.rect = RECT{head.box.left, head.box.top, head.box.right + 1, head.box.bottom + 1};
    note.step = 128 + head.step;
    note.leftOfStem = head.step < 4 ? 1 : 0;
    return note;
  }
  CTruthPage truth;
  TRecogniserPage t;
  std::vector<TTruthSymbol> heads;
};

TEST(NoteHeadTest, DrawnHollowHeadsPassOnLinesAndInSpacesAndABrokenRingFailsStageOne) {
  TDrawnHeads drawn;
  ASSERT_GE(drawn.heads.size(), 4u);
  TRecogniserPage& t = drawn.t;
  t.params.AddToAverage2(drawn.heads[0].box.Width());
  t.Page();
  int onLine = 0, inSpace = 0;
  for (const TTruthSymbol& head : drawn.heads) {
    SCOPED_TRACE(testing::Message() << "head at " << head.box.left << "," << head.box.top << " step " << head.step);
    CLocNote note = drawn.NoteOf(head);
    int first = -1;
    EXPECT_EQ(note.TestHollowHead(ProfileOf(t, note.rect), &t.params, &first), 1) << note.score;
    EXPECT_EQ(first, 1);
    EXPECT_EQ(note.filled, 0);
    (head.step % 2 == 0 ? onLine : inSpace) += 1;
  }
  EXPECT_GT(onLine, 0);
  EXPECT_GT(inSpace, 0);

  // The ring opened on the side away from the stem.
  const TTruthSymbol& head = drawn.heads[0];
  CLocNote note = drawn.NoteOf(head);
  const int w = note.rect.right - note.rect.left, h = note.rect.bottom - note.rect.top;
  const int yc = (note.rect.top + note.rect.bottom) / 2;
  if (note.leftOfStem) {
    t.Clear(note.rect.left - 1, yc - h / 4, note.rect.left + w / 4, yc + h / 4 + 1);
  } else {
    t.Clear(note.rect.right - w / 4, yc - h / 4, note.rect.right + 1, yc + h / 4 + 1);
  }
  t.Page();
  note.page = t.page.get();
  int first = -1;
  EXPECT_EQ(note.TestHollowHead(ProfileOf(t, note.rect), &t.params, &first), 0);
  EXPECT_EQ(first, 0);
  EXPECT_LT(note.score, 0.75);
}

TEST(NoteHeadTest, TheRegionGrowsAwayFromTheStemAndTheColumnsPastItRepeatItsLast) {
  constexpr uint16_t kUntouched = 0xEEEE;
  TRecogniserPage t(300, 200);
  t.Fill(0, 100, 1, 118);
  t.Fill(259, 100, 260, 118);
  t.Page();
  uint16_t* buffer = t.params.GetTrBuf(4);

  // Left of the stem: three quarters of the try's width to the left, cut at
  // column 0.
  std::fill(buffer, buffer + 64, kUntouched);
  CLocNote left(t.page.get());
  left.TestHead(1, 131, RECT{10, 100, 34, 118}, nullptr, nullptr, &t.params);
  EXPECT_EQ(buffer[0], 18);
  EXPECT_EQ(buffer[34], buffer[33]);
  EXPECT_EQ(buffer[35], buffer[33]);
  EXPECT_EQ(buffer[36], kUntouched);

  // Right of it: to the right, cut at the page's last column but one.
  std::fill(buffer, buffer + 64, kUntouched);
  CLocNote right(t.page.get());
  right.TestHead(0, 131, RECT{260, 100, 284, 118}, nullptr, nullptr, &t.params);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[39], buffer[38]);
  EXPECT_EQ(buffer[40], buffer[38]);
  EXPECT_EQ(buffer[41], kUntouched);
}

TEST(NoteHeadTest, ATryWhoseWidthsAllMissRunsNoShapeTest) {
  TRecogniserPage t(300, 200);
  t.Page();
  CLocNote note(t.page.get());
  note.score = -1;
  note.firstStagePassed = 7;
  EXPECT_EQ(note.TestHead(0, 131, RECT{100, 100, 124, 118}, nullptr, nullptr, &t.params), 0);
  EXPECT_EQ(note.valid, 0);
  EXPECT_EQ(note.score, -1);
  EXPECT_EQ(note.firstStagePassed, 7);
}

TEST(NoteHeadTest, TheHeadNetTurnsAHollowHeadFilledOrRejectsIt) {
  struct TCase {
    int netClass, wantValid, wantFilled;
  };
  for (const TCase& c : {TCase{170, 1, 1}, TCase{171, 0, 0}, TCase{169, 1, 0}, TCase{0, 1, 0}}) {
    CLocNote note;
    note.valid = 1;
    note.ApplyHeadNetClass(c.netClass);
    EXPECT_EQ(note.valid, c.wantValid) << c.netClass;
    EXPECT_EQ(note.filled, c.wantFilled) << c.netClass;
  }

  // A net that is not loaded never changes the head.
  TRecogniserPage t(300, 200);
  CLocPage& page = t.Page();
  morvane::Morvane engine;
  page.SetEngine(&engine);
  CLocNote note(&page);
  note.valid = 1;
  note.rect = RECT{100, 100, 126, 118};
  note.ConfirmByHeadNet(&t.params);
  EXPECT_EQ(note.valid, 1);
  EXPECT_EQ(note.filled, 0);
  EXPECT_EQ(SquareAroundCentre(TLocRect{100, 100, 26, 18}, 20).width, 60);
  EXPECT_EQ(SquareAroundCentre(TLocRect{100, 100, 26, 18}, 20).left, 112 - 30);
}

}  // namespace
