// Spans drawn with a band in insert mode on the laid-out rich sample, as the
// pointer's press, move and release make them: where each kind is placed by
// the band's direction, what too small a band or a barline refuses, the
// tuplets' numbers and the auto-tuplet question, arpeggios over staves, and
// the tie and glissando clicks. Each edit is one undo step.

#include <gtest/gtest.h>

#include "SampleClicks.h"
#include "TestPointerHost.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditSelection.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "notation/All8ChunkData.h"
#include "notation/ArpeggioChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongPedalChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

struct BandClicks : SampleClicks {
  BandClicks() {
    // Room for every page at the sample's zoom: the band is never clipped.
    view.client = {-(1 << 22), -(1 << 22), 1 << 22, 1 << 22};
    view.limit = {0, 0};
    c->SetPointerHost(&pointer);
  }
  CStemChunk* Chord(int32_t column, int index) {
    CMeasure* measure = Measure(r.piano, 0, column);
    int found = 0;
    for (CMeasureChunk* chunk = measure->FindFirstChunk(tags::kVertical); chunk;
         chunk = measure->FindNextChunk(chunk, tags::kVertical)) {
      auto* vert = static_cast<CVerticalEventChunk*>(chunk);
      if (vert->IsGrace()) continue;
      if (found++ == index) return DynCast<CStemChunk>(vert->GetVoiceChunk(0));
    }
    return nullptr;
  }
  // A band from above the first chord's left to below the last chord's
  // right (upward: from below to above), pressed, moved and released.
  void Band(std::initializer_list<CChunk*> chords, bool upward, uint32_t flags = 0) {
    // The rows know their items once drawn after the last edit.
    Draw();
    TDisplayItem* first = ItemOf(*chords.begin());
    ASSERT_NE(first, nullptr);
    int32_t left = first->left;
    int32_t right = first->right;
    for (CChunk* chord : chords) {
      TDisplayItem* item = ItemOf(chord);
      ASSERT_NE(item, nullptr);
      left = std::min({left, item->left, item->right});
      right = std::max({right, item->left, item->right});
    }
    left -= 40;
    right += 40;
    const int32_t high = 0x8800E << 8;
    const int32_t low = 0x87FFA << 8;
    const TViewPoint top = PointAt(first->row, upward ? right : left, high);
    const TViewPoint bottom = PointAt(first->row, upward ? left : right, low);
    const TViewPoint from = upward ? bottom : top;
    const TViewPoint to = upward ? top : bottom;
    c->OnLButtonDown(from.x, from.y, flags);
    c->OnMouseMove(to.x, to.y, flags | 1);
    c->OnLButtonUp(to.x, to.y);
  }
  template <class Span>
  Span* NewSpan(CStaff* staff, size_t before) {
    const auto& spans = staff->GetSpans();
    if (spans.size() != before + 1) return nullptr;
    return dynamic_cast<Span*>(spans.back());
  }
  CStaff* Treble() { return r.piano->GetGrid()->GetStaff(0); }
  void SetAutoTuplets(bool on) {
    // The document's options as the program declares them.
    d->doc.DeclareDocumentOptions();
    IPropertiesOwner* options = d->score->GetDocumentProperties();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->SetPropBool(CEditController::kAutoTupletOption, on));
  }
  TestPointerHost pointer;
};

int32_t TopOf(std::initializer_list<CStemChunk*> chords) {
  int32_t top = 0;
  for (CStemChunk* chord : chords) top = std::max(top, chord->GetColumn()->GetTopExtent());
  return top;
}
int32_t BottomOf(std::initializer_list<CStemChunk*> chords) {
  int32_t bottom = 0x7fffffff;
  for (CStemChunk* chord : chords) bottom = std::min(bottom, chord->GetColumn()->GetBottomExtent());
  return bottom;
}

TEST(BandSpans, EachKindTakesItsPlaceFromTheBandsDirection) {
  struct Case {
    int tool;
    bool upward;
    const char* label;
    // The expected base position from the chords' top and bottom extents
    // (0 for a slur, whose side is checked instead).
    int32_t (*expected)(int32_t top, int32_t bottom);
  };
  const Case cases[] = {
      {cmd::kToolLegato, true, "Insert legato", nullptr},
      {cmd::kToolLegato, false, "Insert legato", nullptr},
      {cmd::kToolCrescendo, true, "Insert crescendo", [](int32_t, int32_t b) { return std::min(b - 1280, 0x87FFA00); }},
      {cmd::kToolCrescendo, false, "Insert crescendo", [](int32_t t, int32_t) { return std::max(t + 1280, 0x8800E00); }},
      {cmd::kToolCrescendoWords, true, "Insert crescendo", [](int32_t, int32_t b) { return std::min(b - 768, 0x87FFA00); }},
      {cmd::kToolCrescendoWords, false, "Insert crescendo", [](int32_t t, int32_t) { return std::max(t + 768, 0x8800E00); }},
      {cmd::kToolOttavaAlto, true, "Insert ottava alto", [](int32_t, int32_t b) { return std::min(b - 1280, 0x87FFA00); }},
      {cmd::kToolOttavaAlto, false, "Insert ottava alto", [](int32_t t, int32_t) { return std::max(t + 768, 0x8800E00); }},
      {cmd::kToolTrill, true, "Insert trill", [](int32_t t, int32_t) { return std::max(t + 768, 0x8800E00); }},
      {cmd::kToolTrill, false, "Insert trill", [](int32_t t, int32_t) { return std::max(t + 768, 0x8800E00); }},
      {cmd::kToolAccelerando, false, "Insert accelerando", [](int32_t t, int32_t) { return std::max(t + 768, 0x8800E00); }},
  };
  for (const Case& k : cases) {
    BandClicks s;
    CStemChunk* a = s.Chord(1, 1);
    CStemChunk* b = s.Chord(1, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    s.Tools({k.tool});
    const size_t before = s.Treble()->GetSpans().size();
    const ScoreState state = s.State();
    s.Band({a, b}, k.upward);
    SCOPED_TRACE(std::string(k.label) + (k.upward ? " up" : " down"));
    CLongChunkData* span = s.NewSpan<CLongChunkData>(s.Treble(), before);
    ASSERT_NE(span, nullptr);
    EXPECT_TRUE(s.c->WasBandUpward() == k.upward);
    EXPECT_EQ(span->GetVoice(), k.tool == cmd::kToolAccelerando ? -1 : 0);
    if (auto* slur = dynamic_cast<CSlurChunkData*>(span)) {
      EXPECT_EQ(slur->IsCurvedDown(), !k.upward);
    } else {
      EXPECT_EQ(span->GetBasePitch(), k.expected(TopOf({a, b}), BottomOf({a, b})));
    }
    ExpectOneStep(s, state, k.label);
    // The drag is over: no band, no level left open, the notes unselected.
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(s.c->GetDragState(), EDragState::kNone);
    EXPECT_EQ(s.d->doc.GetTransaction().GetNestingDepth(), 0);
  }
}

TEST(BandSpans, TooSmallABandOrOneOverABarlineMakesNothing) {
  struct Case {
    int tool;
    bool twoMeasures;
    const char* what;
  };
  for (const Case& k : {Case{cmd::kToolLegato, false, "a slur over one chord"}, Case{cmd::kToolCrescendo, false, "a hairpin over one"},
                        Case{cmd::kToolTriplet, true, "a tuplet across a barline"}}) {
    BandClicks s;
    s.Tools({k.tool});
    const ScoreState before = s.State();
    if (k.twoMeasures)
      s.Band({s.Chord(0, 3), s.Chord(1, 0)}, false);
    else
      s.Band({s.Chord(1, 2)}, false);
    ExpectNothing(s, before, k.what);
  }
  // One chord is enough for an octave line.
  BandClicks s;
  s.Tools({cmd::kToolOttavaAlto});
  const ScoreState before = s.State();
  s.Band({s.Chord(1, 2)}, false);
  ExpectOneStep(s, before, "Insert ottava alto");
}

TEST(BandSpans, TupletsTakeTheToolsNumbersAndTheCustomGroupItsOwn) {
  struct Case {
    int tool;
    int16_t first;
    int16_t second;
    int32_t actual;
    int32_t normal;
    const char* text;
  };
  for (const Case& k : {Case{cmd::kToolTriplet, 0, 0, 3, 2, "3"}, Case{cmd::kToolDuplet, 0, 0, 2, 3, "2"},
                        Case{cmd::kToolCustomRhythmicGroup, 5, 4, 5, 4, "5:4"}}) {
    BandClicks s;
    s.Tools({k.tool});
    if (k.first) {
      s.view.tools.SetCustomValue(CToolTable::kGroupDivisions, k.first);
      s.view.tools.SetCustomValue(CToolTable::kGroupValue, k.second);
    }
    const size_t count = s.Treble()->GetSpans().size();
    const ScoreState before = s.State();
    s.Band({s.Chord(1, 1), s.Chord(1, 2)}, false);
    auto* tuplet = s.NewSpan<CTupletChunkData>(s.Treble(), count);
    ASSERT_NE(tuplet, nullptr) << k.text;
    EXPECT_EQ(tuplet->GetActual(), k.actual);
    EXPECT_EQ(tuplet->GetNormal(), k.normal);
    EXPECT_EQ(tuplet->GetText(), k.text);
    EXPECT_EQ(tuplet->GetChunks().size(), 2u);
    ExpectOneStep(s, before, "Insert tuplet");
  }
}

TEST(BandSpans, ARepeatedTupletOffersItselfForSimilarGroupsWhileTheOptionIsOn) {
  BandClicks s;
  s.SetAutoTuplets(true);
  s.Tools({cmd::kToolTriplet});
  // Quarter notes alone: the same rhythm twice, then a half note, then a
  // quarter again.
  s.Band({s.Chord(1, 0)}, false);
  EXPECT_TRUE(s.pointer.questions.empty());
  EXPECT_EQ(s.c->GetLastTupletText(), "D0");
  s.Band({s.Chord(1, 2)}, false);
  ASSERT_EQ(s.pointer.questions.size(), 1u);
  EXPECT_NE(s.pointer.questions[0].find("triplets to groups of 1 symbols containing quarter note"), std::string::npos)
      << s.pointer.questions[0];
  s.Band({s.Chord(1, 1)}, false);
  EXPECT_EQ(s.c->GetLastTupletText(), "C0");
  s.Band({s.Chord(1, 0)}, false);
  EXPECT_EQ(s.pointer.questions.size(), 1u) << "a different tuplet between resets the memory";
  // Four tuplets, and the No answer added nothing.
  EXPECT_EQ(s.History().GetUndoCount(), 4u);

  // A ticked box stops the question; with the option off nothing is asked.
  BandClicks t;
  t.SetAutoTuplets(true);
  t.pointer.tick = true;
  t.Tools({cmd::kToolTriplet});
  t.Band({t.Chord(1, 0)}, false);
  t.Band({t.Chord(1, 2)}, false);
  ASSERT_EQ(t.pointer.questions.size(), 1u);
  EXPECT_FALSE(t.d->score->GetDocumentProperties()->GetPropBool(CEditController::kAutoTupletOption));
  t.Band({t.Chord(1, 0)}, false);
  EXPECT_EQ(t.pointer.questions.size(), 1u);
}

TEST(BandSpans, ArpeggiosOverThreeStavesWithSimultaneousColumnsLinkInOneStep) {
  BandClicks s;
  CSystemManager* grid = s.r.piano->GetGrid();
  // A third note staff under the bass; a note at the same place of the
  // fourth bar on each of the three.
  CStaff* added = nullptr;
  {
    CEditLevel level(s.d->doc.GetTransaction(), 44001);
    added = grid->InsertStaff(s.d->doc.GetTransaction(), 0, 2);
  }
  ASSERT_NE(added, nullptr);
  for (int32_t i = 0; i < added->GetMeasureCount(); ++i) added->GetMeasure(i)->SetVisibleDirect(true);
  (void)s.d->score->RebuildPages(nullptr);
  s.Draw();
  s.Tools({cmd::kToolNote1_4});
  std::vector<CNoteChunk*> notes;
  for (int32_t staff : {0, 1, 2}) {
    CMeasure* measure = s.Measure(s.r.piano, staff, 3);
    const TViewPoint point = s.EmptyAt(measure, 0.5, 0x88004);
    ASSERT_TRUE(s.c->InsertNoteAt(point, 4, 0x88004, 0, true, false, false)) << staff;
    CVerticalEventChunk* column = SampleClicks::FirstColumn(measure);
    ASSERT_NE(column, nullptr);
    notes.push_back(DynCast<CStemChunk>(column->GetVoiceChunk(0))->GetFirstHead());
  }
  s.History().DeleteAll();
  s.Draw();
  s.Tools({cmd::kToolArpeggio});
  CEditSelection selection;
  for (CNoteChunk* note : notes) selection.Add(note);
  s.CursorOn(s.RowOf(s.Measure(s.r.piano, 0, 3)));
  const ScoreState before = s.State();
  ASSERT_TRUE(s.c->CreateArpeggiosFromSelection(selection, cmd::kToolArpeggio, false));
  CArpeggioChunk* top = notes[0]->GetStem()->GetColumn()->GetArpeggio();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->GetArpeggioBelow(), nullptr);
  CArpeggioChunk* bottom = top->GetArpeggioBelow()->GetArpeggioBelow();
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom, notes[2]->GetStem()->GetColumn()->GetArpeggio());
  EXPECT_EQ(top->GetUpperLimit(), notes[0]->GetPosition());
  ExpectOneStep(s, before, "Insert arpeggio");
}

TEST(BandSpans, APedalBandTakesItsHeightFromTheBandsDrop) {
  BandClicks s;
  s.Tools({16535});
  const size_t count = s.Treble()->GetSpans().size();
  const ScoreState before = s.State();
  s.Band({s.Chord(1, 0), s.Chord(1, 2)}, false);
  auto* pedal = s.NewSpan<CLongPedalChunkData>(s.Treble(), count);
  ASSERT_NE(pedal, nullptr);
  EXPECT_EQ(pedal->GetKind(), CLongPedalChunkData::kSlanted);
  // From six steps over the top line down to six under the bottom one.
  EXPECT_NEAR(pedal->GetBasePitch(), 0x87FFA00, 0x40);
  EXPECT_NEAR(pedal->GetProperty0(), 0x1400, 0x80);
  ExpectOneStep(s, before, "Insert pedal");
}

TEST(BandSpans, TieAndGlissandoClicksJoinATouchedNoteToTheNext) {
  for (int tool : {cmd::kToolTie, cmd::kToolGlissando}) {
    BandClicks s;
    // The B flat 4 and the B 4 after it, not tied.
    CNoteChunk* note = s.Chord(0, 1)->GetFirstHead();
    CNoteChunk* next = s.Chord(0, 2)->GetFirstHead();
    ASSERT_NE(note, nullptr);
    s.Tools({tool});
    const TViewPoint point = s.Touch(SampleClicks::ItemOf(note, -1));
    ASSERT_NE(s.c->GetTouchedItem(), nullptr);
    ASSERT_EQ(s.c->GetTouchedItem()->chunk, note);
    const ScoreState before = s.State();
    s.c->InsertWithTool(point, true);
    if (tool == cmd::kToolTie) {
      EXPECT_EQ(note->GetTiedNext(), next);
      ExpectOneStep(s, before, "Insert tie");
    } else {
      ASSERT_NE(note->GetGlissando(false), nullptr);
      EXPECT_EQ(next->GetGlissando(true), note->GetGlissando(false));
      ExpectOneStep(s, before, "Insert glissando");
    }
  }
}

}  // namespace
