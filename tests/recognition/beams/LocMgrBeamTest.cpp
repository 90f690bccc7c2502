// The beam manager: candidates collected from the stems' end lines, their
// hand-over to the page builder, the stems it follows and its queries.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "notation/BeamChunkData.h"
#include "recognition/symbols/LocFixtures.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/OneStavePageScore.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/beams/BeamFixtures.h"
#include "recognition/emission/BeamedStemEmission.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocMgrBeam.h"
#include "score/layout/PageSetup.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"

namespace {

using beampages::LevelLine;
using beampages::TBeamStavePage;

// The tests take the beam manager from stems with end lines to beams in a page score. LocateBeams
// collects candidates from those lines and attaches them to the stems; EmitAll then stores the
// beams through a score cursor and passes their stems to an exchangeable emitter. A recorder takes
// the emitter's place to note the stems, while the beams are read back from the staff. Since
// candidates know their stems by index, further tests insert and remove stems and check that the
// entries follow. The rest covers the queries and a failure in mid-run.
struct TEmitted {
  int left, staveOffset, beamIndex, majorityEnd, end;
};

// Records the beamed stems handed over while it lives.
struct TEmitRecorder {
  // Setting an emitter returns the one it replaces, which is kept for the destructor. The lambda
  // holds this recorder's address, so the recorder must stay where it was built while it is
  // installed.
  TEmitRecorder() {
    previous = SetBeamedStemEmitter([this](CLocStem& stem, CScoreCursor*, int, CStaveParams*, int offset, int index,
                                           int majority, int end, const CLocBeamPage&) {
      emitted.push_back({stem.stemRect.left, offset, index, majority, end});
    });
  }
  // Without this the emitter would go on writing to a recorder that no longer exists, in whatever
  // test emits next.
  ~TEmitRecorder() { SetBeamedStemEmitter(std::move(previous)); }
  std::vector<TEmitted> emitted;
  BeamedStemEmitter previous;
};

using TPageBuilder = TOneStavePageScore;

// The beams the emission stored on the slot's staff of the page score.
std::vector<const CBeamChunkData*> StoredBeams(const CScoreCursor& cursor, int slot) {
  std::vector<const CBeamChunkData*> beams;
  const CStaff* staff = cursor.GetSlotStaff(slot);
  // A slot without a staff counts as having no beams.
  if (!staff) return beams;
  for (const CLongChunkData* span : staff->GetSpans()) {
    // The staff's spans can be of other kinds, so the cast picks out the beams. The pointers are
    // borrowed from the score and must not outlive it.
    if (const auto* beam = dynamic_cast<const CBeamChunkData*>(span)) beams.push_back(beam);
  }
  return beams;
}

TEST(LocMgrBeam, StemsWithoutEndLinesGiveNoCandidateAndNoPassRuns) {
  TBeamStavePage t(800, 600, {100, 300});
  CLocPage& page = t.Page();
  t.AddStem(0, 200, 60, 203, 170);
  t.AddStem(0, 300, 60, 303, 170);
  // Two staves of one height: the thickness pass would even these out.
  for (int n = 0; n < 2; ++n) page.GetStave(n)->GetParams().AddWeighted(10 + 4 * n, 2);
  page.beams.LocateBeams();
  EXPECT_EQ(page.beams.GetBeamCount(), 0);
  // Each stave started with weight 1 and gained 2. Had the thickness pass run, it would have set a
  // shared value with weight 1.
  EXPECT_EQ(page.GetStave(0)->GetParams().GetWeightedWeight(), 3);
  EXPECT_EQ(page.GetStave(1)->GetParams().GetWeightedWeight(), 3);
}

TEST(LocMgrBeam, ADrawnBeamedPairBecomesOneBeamHandedOnWithBothStems) {
  TBeamStavePage t(600, 400, {100});
  t.Fill(200, 60, 204, 170);
  t.Fill(300, 60, 304, 170);
  t.Fill(200, 60, 304, 66);
  CLocPage& page = t.Page();
  const int right = t.AddStem(0, 300, 60, 304, 170);
  const int left = t.AddStem(0, 200, 60, 204, 170);
  // Tracing fills in the end lines from the drawn black, and LocateBeams collects its candidates
  // from them, so it has to come first.
  page.GetStave(0)->TraceAllStemEnds(0);
  ASSERT_TRUE(t.Stem(0, left).endSegment[0].valid);
  page.beams.LocateBeams();

  ASSERT_EQ(page.beams.GetBeamCount(), 1);
  const CLocBeamPage& beam = page.beams.GetBeam(0);
  ASSERT_EQ(beam.GetStemCount(), 2);
  EXPECT_GE(beam.FindStem(0, left, 0), 0);
  EXPECT_GE(beam.FindStem(0, right, 0), 0);
  // Attached: the beam leaves the left stem to the right and reaches the
  // right one from the left.
  EXPECT_EQ(t.Stem(0, left).endInfo[0].rightBeams, 1);
  EXPECT_EQ(t.Stem(0, left).endInfo[0].leftBeams, 0);
  EXPECT_EQ(t.Stem(0, right).endInfo[0].leftBeams, 1);
  EXPECT_EQ(t.Stem(0, right).endInfo[0].rightBeams, 0);
  EXPECT_EQ(page.beams.CountBeamsOfStave(0), 1);

  TPageBuilder builder;
  TEmitRecorder recorder;
  page.beams.EmitAll(builder.cursor, 0);
  const std::vector<const CBeamChunkData*> stored = StoredBeams(*builder.cursor, 0);
  ASSERT_EQ(stored.size(), 1u);
  // The stored position is the pitch position of the line's row on that staff with the placement
  // flag set in it, so both parts must match.
  EXPECT_EQ(stored[0]->GetStartPosition(), builder.cursor->GetPitchPosition(0, beam.line.y0) | CScoreCursor::kPlacementFlag);
  EXPECT_EQ(stored[0]->GetEndPosition(), builder.cursor->GetPitchPosition(0, beam.line.y1) | CScoreCursor::kPlacementFlag);
  ASSERT_EQ(recorder.emitted.size(), 2u);
  for (const TEmitted& e : recorder.emitted) {
    EXPECT_EQ(e.beamIndex, 0);
    EXPECT_EQ(e.staveOffset, 0);
    EXPECT_EQ(e.end, 0);
    EXPECT_EQ(e.majorityEnd, 0);
  }
  // Two records could also come from one stem handed over twice; different left edges rule that
  // out without fixing an order.
  EXPECT_NE(recorder.emitted[0].left, recorder.emitted[1].left);
}

TEST(LocMgrBeam, ACandidateLeftWithOneStemHandsOnNoBeamAndClearsThatEndsCounts) {
  TBeamStavePage t(600, 400, {100});
  CLocPage& page = t.Page();
  const int kept = t.AddStem(0, 300, 60, 304, 170);
  const int bare = t.AddStem(0, 200, 60, 204, 170);
  // Just this stem has a beam counted at its top end. The bare one drops out during EmitAll, which
  // leaves one entry where a beam needs two.
  t.Stem(0, kept).endInfo[0].leftBeams = 1;
  page.beams.AddBeam(LevelLine(&page, 200, 304, 60), 0, kept, 0);
  page.beams.GetBeam(0).AddStem(0, bare, 0);

  TPageBuilder builder;
  TEmitRecorder recorder;
  page.beams.EmitAll(builder.cursor, 0);
  EXPECT_TRUE(StoredBeams(*builder.cursor, 0).empty());
  EXPECT_TRUE(recorder.emitted.empty());
  EXPECT_EQ(page.beams.GetBeamCount(), 0);
  // With no beam stored, the count has to go too, or the stem would still claim one.
  EXPECT_EQ(t.Stem(0, kept).endInfo[0].leftBeams, 0);
}

TEST(LocMgrBeam, RemovingAStemRenumbersTheLaterOnesAndDropsACandidateLeftEmpty) {
  TBeamStavePage t(800, 600, {100, 300});
  CLocPage& page = t.Page();
  // Left edges fall as indexes rise: 600 is stem 0, 300 is stem 3 and 200 is stem 4.
  for (int left : {600, 500, 400, 300, 200}) t.AddStem(0, left, 60, left + 3, 170);
  t.AddStem(1, 300, 260, 303, 370);
  page.beams.AddBeam(LevelLine(&page, 100, 300, 60), 0, 3, 0);
  page.beams.GetBeam(0).AddStem(0, 4, 0);
  page.beams.GetBeam(0).AddStem(1, 0, 0);
  // This candidate holds nothing but the bottom end of stem 3, so removing that stem empties it.
  page.beams.AddBeam(LevelLine(&page, 200, 300, 80), 0, 3, 1);

  page.RemoveStem(0, 3);
  EXPECT_EQ(page.GetStave(0)->GetStemCount(), 4);
  ASSERT_EQ(page.beams.GetBeamCount(), 1);
  const CLocBeamPage& beam = page.beams.GetBeam(0);
  ASSERT_EQ(beam.GetStemCount(), 2);
  EXPECT_EQ(beam.FindStem(0, 3, 0), 0);  // was stem 4
  EXPECT_EQ(beam.FindStem(1, 0, 0), 1);  // another stave keeps its numbers
  EXPECT_THROW(page.RemoveStem(5, 0), CLocExc_BadNumStave);
}

TEST(LocMgrBeam, InsertingAStemRenumbersTheEntriesFromItsIndexOn) {
  struct TCase {
    int byBottomEnd;
    int want[4];
  };
  // The flag matters just for entries at the insertion index itself. When it is 1, the entry for
  // the top end keeps 3 and the one for the bottom end moves to 4; when it is 0, both move. Stem 2
  // and the entry on stave 1 stay as they are either way.
  for (const TCase& c : {TCase{1, {2, 3, 4, 3}}, TCase{0, {2, 4, 4, 3}}}) {
    TBeamStavePage t(800, 600, {100, 300});
    CLocPage& page = t.Page();
    page.beams.AddBeam(LevelLine(&page, 100, 300, 60), 0, 2, 0);
    CLocBeamPage& beam = page.beams.GetBeam(0);
    beam.AddStem(0, 3, 0);
    beam.AddStem(0, 3, 1);
    beam.AddStem(1, 3, 0);
    page.beams.OnStemInserted(0, 3, c.byBottomEnd);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(beam.stems[static_cast<size_t>(n)].stem, c.want[n]) << c.byBottomEnd;
  }
}

TEST(LocMgrBeam, TheEndPointsOfACandidateAreAnsweredOnlyForOneThatExists) {
  TBeamStavePage t(600, 400, {100});
  CLocPage& page = t.Page();
  page.beams.AddBeam(LevelLine(&page, 120, 300, 60), 0, 0, 0);
  // Added second but starting further left, this candidate becomes number 0.
  page.beams.AddBeam(LevelLine(&page, 100, 200, 70), 0, 1, 0);
  int out[2] = {-5, -5};
  EXPECT_EQ(page.beams.GetBeamStart(page.beams.GetBeamCount(), out), -1);
  EXPECT_EQ(page.beams.GetBeamEnd(-1, out), -1);
  // A refused query leaves the caller's array untouched.
  EXPECT_EQ(out[0], -5);
  // Ordered by the left end.
  EXPECT_EQ(page.beams.GetBeamStart(0, out), 0);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 70);
  EXPECT_EQ(page.beams.GetBeamEnd(1, out), 0);
  EXPECT_EQ(out[0], 300);
  // Here a bad index throws, whereas the two point queries report it by returning -1.
  EXPECT_THROW(page.beams.GetBeamStaveParams(2), std::invalid_argument);
  page.beams.Clear();
  EXPECT_EQ(page.beams.GetBeamCount(), 0);
}

TEST(LocMgrBeam, AFailureInsideTheCleanUpEndsItWithoutLeavingTheManager) {
  TBeamStavePage t(600, 400, {100});
  CLocPage& page = t.Page();
  const int b = t.AddStem(0, 300, 60, 304, 170);
  const int a = t.AddStem(0, 200, 60, 204, 170);
  t.AddStem(0, 315, 57, 318, 170);  // beyond the line's end: its gap is measured
  // Both ends get the same line, so the two stems yield a single candidate.
  t.Stem(0, a).endSegment[0] = LevelLine(&page, 204, 300, 60);
  t.Stem(0, b).endSegment[0] = LevelLine(&page, 204, 300, 60);
  // Without its work buffers the stave cannot measure.
  page.GetStave(0)->GetParams().SetTrBufs(nullptr);
  EXPECT_NO_THROW(page.beams.LocateBeams());
  // The candidate collected before the failure is kept.
  ASSERT_EQ(page.beams.GetBeamCount(), 1);
  // The passes after the failing one did not run: nothing is attached.
  EXPECT_EQ(t.Stem(0, a).endInfo[0].rightBeams, 0);
}

TEST(LocMgrBeam, ThePageFindsBeamBoxesAndRectanglesJoinedToABeamBySolidBlack) {
  for (bool solid : {true, false}) {
    SCOPED_TRACE(solid);
    TBeamStavePage t(600, 400, {150});
    t.Fill(200, 100, 305, 106);
    if (solid) t.Fill(200, 100, 305, 140);
    CLocPage& page = t.Page();
    page.beams.AddBeam(LevelLine(&page, 200, 304, 100), 0, t.AddStem(0, 200, 100, 204, 200), 0);
    RECT r{290, 95, 320, 100};
    EXPECT_FALSE(page.FindBeamBoxOver(r, 105));
    // The second argument is the least length accepted: the beam runs from 200 to 304, so 104
    // finds it and 105 does not. The refused call must leave the rectangle alone, as this one
    // searches with it again.
    EXPECT_TRUE(page.FindBeamBoxOver(r, 104));
    EXPECT_EQ(r, (RECT{200, 100, 304, 100}));
    RECT far{306, 95, 330, 100};
    // Column 306 lies past the beam's end at 304, so even a least length of 0 finds nothing.
    EXPECT_FALSE(page.FindBeamBoxOver(far, 0));
    // The beam's own black ends at row 106 and the rectangle starts at 120, so the rows between
    // decide.
    EXPECT_EQ(page.IsRectUnderBeam(RECT{220, 120, 240, 140}, 0), solid);
    // A least length of 106 rules out the beam of 104, whether or not the black is solid.
    EXPECT_FALSE(page.IsRectUnderBeam(RECT{220, 120, 240, 140}, 106));
  }
}

}  // namespace
