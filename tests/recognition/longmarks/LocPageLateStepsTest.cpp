// The page's last steps: digit regions becoming fingerings or staying tuplet
// numbers, and the hand-over of everything the page holds to the page
// builder, watched by what reaches the page score and in which order.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recognition/symbols/LocFixtures.h"
#include "app/document/Varentolio4Doc.h"
#include "notation/All8ChunkData.h"
#include "notation/ArpeggioChunk.h"
#include "notation/BarlineChunk.h"
#include "notation/DurationChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkData.h"
#include "notation/LongPedalChunkData.h"
#include "notation/PedalChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "recognition/longmarks/LocPageLateSteps.h"
#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/RleRect.h"
#include "recognition/pipeline/OneStavePageScore.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/beams/BeamFixtures.h"
#include "recognition/symbols/LocStem.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

using locfixtures::TStavePage;

// A stem at x on stave n with one filled head just left of it, centred on
// row y; the stem's index.
int AddHeadedStem(CLocPage& page, int n, int x, int y) {
  CLocStave& stave = *page.GetStave(n);
  const int k = stave.AddStem(RECT{x, y - 70, x + 2, y + 2});
  CLocStem& stem = *stave.GetStem(k);
  CLocNote head;
  head.valid = 1;
  head.filled = 1;
  head.leftOfStem = 1;
  head.step = 128;
  head.rect = RECT{x - 14, y - 8, x, y + 8};
  stem.AppendNote(head, false);
  stem.OrderNotes();
  stem.UpdateHeadRects();
  return k;
}

// A tuplet whose number stands in the rectangle.
void AddTuplet(CLocPage& page, int kind, const RECT& number) {
  CTuplet t;
  t.direction = -1;
  t.SetLeftHalf(number.left - 40, number.top + 5, number.left - 2, number.top + 15);
  t.SetRightHalf(number.right + 2, number.top + 5, number.right + 40, number.top + 15);
  t.numberRect = number;
  t.kind = kind;
  page.GetLongMarks()->AddTuplet(t.CopyForArray());
}

void AddDigit(CLocPage& page, const RECT& r, int digit) {
  page.regions.Entries().push_back({RectToOriginSize(r.left, r.top, r.right, r.bottom), digit});
}

// Digits 1, 2 and 3 three times each over stave 1, far from the heads and
// tuplets of the cases: a page whose fingerings pass the plausibility
// check.
void AddPlausibleFingerings(CLocPage& page) {
  for (int d = 1; d <= 3; ++d) {
    for (int i = 0; i < 3; ++i) AddDigit(page, RECT{100 + 40 * (3 * d + i), 470, 112 + 40 * (3 * d + i), 486}, d);
  }
}

bool HasFingering(const CLocPage& page, int stave, const RECT& r) {
  for (int i = 0; i < page.fingerings.GetCount(); ++i) {
    const CLocMgr::TLocMgrData& item = *page.fingerings.GetItem(i);
    if (item.stave == stave && item.rect.left == r.left && item.rect.top == r.top) return true;
  }
  return false;
}

TEST(LocPageLateSteps, DigitsBecomeFingeringsUnlessATupletKeepsThemAsItsNumber) {
  // Staves with their top lines at 200 and 400; a digit 3 at x 600 over
  // stave 0 in every case.
  const RECT digit{600, 150, 612, 168};
  struct TCase {
    const char* what;
    int tuplet;        // kind of the tuplet over the digit, -1 none
    bool beamedHead;   // the nearest head's stem is held by a beam
    int kind;          // what the signs pass read
    bool fingering;
    bool tupletStays;
  } cases[] = {
      {"no tuplet", -1, false, 3, true, false},
      {"bracket tuplet", CTuplet::kBracket, true, 3, false, true},
      {"arc tuplet", CTuplet::kArc, false, 3, false, true},
      {"beam tuplet, head on a beamed stem", CTuplet::kBeam, true, 3, true, false},
      {"beam tuplet, head on a lone stem", CTuplet::kBeam, false, 3, false, true},
      {"no digit read", -1, false, 11, false, false},
  };
  for (const TCase& c : cases) {
    TStavePage staves({200, 400});
    CLocPage& page = staves.page;
    // The head nearest the digit, and one further away on a beamed stem
    // for the cases where the nearest one is not.
    // Stems are held by descending left edge: the right one first.
    const int far = AddHeadedStem(page, 0, 900, 230);
    const int near = AddHeadedStem(page, 0, 620, 230);
    page.beams.AddBeam(beampages::LevelLine(&page, 600, 900, 160), 0, c.beamedHead ? near : far, 0);
    if (c.tuplet >= 0) AddTuplet(page, c.tuplet, RECT{598, 148, 614, 170});
    AddDigit(page, digit, c.kind);
    AddPlausibleFingerings(page);
    RunLatePageSteps(page);
    EXPECT_EQ(HasFingering(page, 0, digit), c.fingering) << c.what;
    EXPECT_EQ(page.GetLongMarks()->FindTupletOver(digit) != nullptr, c.tupletStays) << c.what;
    // The background digits belong to the nearest stave, stave 1.
    EXPECT_TRUE(HasFingering(page, 1, RECT{220, 470, 232, 486})) << c.what;
  }
}

TEST(LocPageLateSteps, AFewStrayDigitsAreNoFingeringsAtAll) {
  TStavePage staves({200, 400});
  AddDigit(staves.page, RECT{600, 150, 612, 168}, 3);
  AddDigit(staves.page, RECT{700, 150, 712, 168}, 1);
  RunLatePageSteps(staves.page);
  EXPECT_EQ(staves.page.fingerings.GetCount(), 0);
}

using TDocBuilder = TOneStavePageScore;

// What the emission made, in the order it made it: every object of the
// page score newer than `since`, by the id it was given.
std::vector<std::string> MadeSince(const CScoreCursor& cursor, uint32_t since) {
  std::map<uint32_t, std::string> made;
  const auto note = [&](const CScoreObject* object, const std::string& label) {
    if (object && object->GetId() > since) made[object->GetId()] = label;
  };
  const CSystemManager& grid = *cursor.GetPart()->GetGrid();
  for (const CSystem* system : grid.GetSystems()) {
    note(system->GetTimeSignature(), "time");
    for (const CBarlineChunk* barline : {system->GetLeftBarline(), system->GetRightBarline()}) {
      for (int j = 0; barline && j < barline->GetJumpCount(); ++j) note(barline->GetJump(j), "jump");
    }
    for (int32_t m = 0; m < system->GetMeasureCount(); ++m) {
      const CMeasure* measure = system->GetMeasure(m);
      if (!measure) continue;
      note(measure->GetKeySignature(), "key");
      for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetTag() == tags::kClef) note(chunk, "clef");
        if (const auto* pedal = DynCast<CPedalChunk>(chunk)) note(pedal, pedal->GetKind() ? "Ped" : "star");
        if (const auto* dynamic = DynCast<CDynaSymbolChunk>(chunk)) {
          note(dynamic, "dynamic " + std::to_string(dynamic->GetKind()));
        }
        const auto* column = DynCast<CVerticalEventChunk>(chunk);
        if (!column) continue;
        note(column->GetArpeggio(), "arpeggio");
        for (int v = 0; v < CVerticalEventChunk::kVoiceCount; ++v) {
          const CDurationChunk* voice = column->GetVoiceChunk(v);
          if (voice && voice->GetTag() == tags::kRest) note(voice, "rest");
          if (voice && voice->GetTag() == tags::kStem) note(voice, column->IsGrace() ? "grace" : "chord");
        }
      }
    }
  }
  for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
    for (const CLongChunkData* span : grid.GetStaff(s)->GetSpans()) {
      if (dynamic_cast<const CTupletChunkData*>(span)) note(span, "tuplet");
      if (dynamic_cast<const CAll8ChunkData*>(span)) note(span, "octave line");
      if (dynamic_cast<const CLongPedalChunkData*>(span)) note(span, "pedal line");
      if (dynamic_cast<const CTrillChunkData*>(span)) note(span, "trill");
    }
  }
  std::vector<std::string> labels;
  for (const auto& [id, label] : made) labels.push_back(label);
  return labels;
}

TEST(LocPageEmit, EachKindReachesThePageScoreInItsTurn) {
  // Each row puts one symbol on the page (stave 0, top line 200, spacing
  // 20, x 100 to 1000); rows whose symbol reaches the score are listed in
  // the order the score must receive them, whatever order they were found
  // in.
  using TAdd = std::function<void(CLocPage&)>;
  const std::vector<TAdd> rows = {
      [](CLocPage& p) { p.trills.AddRectItem(0, RECT{700, 150, 760, 170}); },
      [](CLocPage& p) { p.dynamicFF.AddItem(0, RECT{640, 300, 670, 320}, 0); },
      [](CLocPage& p) {
        std::array<TRleRect, 2> signs{};
        signs[0].Set(160, 185, 172, 215);
        signs[1].Set(176, 195, 188, 225);
        p.keySigns.AddScannedKey(0, false, 2, signs);
      },
      [](CLocPage& p) { p.timeSigns.AddSignature(true, 0, RECT{195, 200, 215, 280}, 3, 4); },
      [](CLocPage& p) { p.clefs.AddItem(0, RECT{820, 190, 840, 270}, 0x80 | 2); },
      [](CLocPage& p) { AddHeadedStem(p, 0, 400, 250); },
      [](CLocPage& p) { p.rests.AddRest(0, RECT{500, 225, 512, 255}, 4, 0); },
      [](CLocPage& p) { p.arpeggios.AddSegment(376, 230, 382, 262, 0); },
      [](CLocPage& p) { p.pedalStar.AddItem(0, RECT{600, 300, 620, 320}, 0); },
      [](CLocPage& p) { p.pedalPed.AddItem(0, RECT{300, 300, 330, 320}, 0); },
      [](CLocPage& p) { p.dynamicP.AddItem(0, RECT{450, 300, 470, 320}, 0); },
      [](CLocPage& p) { p.dynamicMF.AddItem(0, RECT{540, 300, 570, 320}, 0); },
      [](CLocPage& p) {
        p.octaveLines.GetLines().push_back(TOctaveLine{{}, RECT{300, 120, 600, 140}, 0, 1});
      },
      [](CLocPage& p) { p.jumps.AddItem(0, RECT{950, 150, 970, 175}, 'S'); },
      [](CLocPage& p) { p.longPedals.AddPedal(0, RECT{300, 330, 700, 345}, {450}); },
      // Never handed on.
      [](CLocPage& p) { p.dynamicSFZ.AddItem(0, RECT{250, 300, 280, 320}, 0); },
      [](CLocPage& p) { p.dynamicPPPP.AddItem(0, RECT{350, 300, 390, 320}, 0); },
      [](CLocPage& p) { p.trash.AddRectItem(0, RECT{730, 230, 740, 250}); },
  };
  TDocBuilder builder;
  TStavePage staves({200});
  for (const TAdd& add : rows) add(staves.page);
  const uint32_t since = builder.Counter();
  staves.page.EmitAll(builder.cursor, 0);
  const std::vector<std::string> expected = {
      "key",       "time",       "clef",     "chord",    "rest",        "arpeggio", "Ped",
      "star",      "dynamic 5",  "dynamic 7", "dynamic 9", "octave line", "jump",     "pedal line",
      "trill"};
  EXPECT_EQ(MadeSince(*builder.cursor, since), expected);
}

TEST(LocPageEmit, AStemOnATimeSignatureIsOneOfItsDigitsAndNoChord) {
  TDocBuilder builder;
  TStavePage staves({200});
  CLocPage& page = staves.page;
  page.timeSigns.AddSignature(true, 0, RECT{195, 200, 215, 280}, 3, 4);
  const int clear = AddHeadedStem(page, 0, 400, 250);
  const int touching = AddHeadedStem(page, 0, 215, 250);
  const uint32_t since = builder.Counter();
  page.EmitAll(builder.cursor, 0);
  EXPECT_EQ(page.GetStem(0, touching)->emitted, 0);
  EXPECT_EQ(page.GetStem(0, clear)->emitted, 1);
  EXPECT_EQ(MadeSince(*builder.cursor, since), (std::vector<std::string>{"time", "chord"}));
}

}  // namespace
