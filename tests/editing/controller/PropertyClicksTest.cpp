// Properties mode's clicks on the laid-out rich sample: the dialog of the
// touched symbol's tag, filled from the symbol; OK applies one undo step and
// keeps or resets the defaults in the settings; Cancel changes nothing.

#include <gtest/gtest.h>

#include "SampleClicks.h"
#include "app/settings/AppSettings.h"
#include "editing/undo/EditLevel.h"
#include "notation/DynamicsChunkData.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunk.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TempoSymbolChunk.h"
#include "notation/TupletChunkData.h"
#include "notation/BarlineChunk.h"
#include "score/layout/PageLine.h"
#include "score/model/TagCast.h"
#include "support/SettingsScope.h"

namespace {

// Opens the properties of a drawn symbol and plays the user through the host: an answer callback
// edits the dialog's fields, while the host's shown copy keeps the dialog as it opened. A test
// seeds the settings it needs after building the sample, makes its own score changes, picks
// properties mode and points at an item before opening the dialog. It then compares the symbol,
// the settings and the undo history with what the answer asked for. Where set-up edits were
// undoable, the history is emptied first, so that the dialog's step is counted alone.
constexpr uint32_t kProperties = TEditMode::kProperties;

// The first segment item of the staff's span of the tag.
TDisplayItem* SegmentItem(CStaff* staff, uint32_t spanTag) {
  for (CLongChunkData* span : staff->GetSpans()) {
    // A span without segments has nothing drawn to click, so the search moves on to the next span
    // of the same tag. The result is null when none is left.
    if (span->GetTag() != spanTag || span->GetSegments().empty()) continue;
    return SampleClicks::ItemOf(span->GetSegments().front(), -1);
  }
  return nullptr;
}

int32_t Setting(int32_t id) { return GetAppSettingInt(id); }

// Resetting from either kind of hairpin must write the defaults of both kinds, 40 to setting 1025
// and 110 to 1026, whichever one was clicked.
TEST(PropertyClicks, BackToDefaultOfBothHairpinsWritesTheSamePair) {
  for (int32_t kind : {CDynamicsChunkData::kCrescendo, CDynamicsChunkData::kDecrescendo}) {
    // The document's own options stand in for the program's while it
    // lives: the settings go in after it.
    SampleClicks s;
    // The seeds 1 and 2 differ from the factory values 40 and 110, so the checks can tell
    // remembered defaults from factory ones and see that a write took place.
    SettingsScope settings{{1025, 1}, {1026, 2}};
    CMeasure* from = s.Measure(s.r.piano, 0, 3);
    CStaff* staff = s.r.piano->GetGrid()->GetStaff(0);
    // The loop runs over a copy of the list, because deleting a span changes the staff's own list.
    // With the sample's hairpins gone, the later search by tag can find only the new one.
    for (CLongChunkData* span : std::vector<CLongChunkData*>(staff->GetSpans())) {
      if (span->GetTag() == MakeTag("dyn-")) (void)span->DeleteUndoable(s.d->doc.GetTransaction(), 0);
    }
    ASSERT_NE(CreateHairpinSpan(s.d->doc.GetTransaction(), from, 0x1000, from, 0x6000, kind), nullptr);
    (void)s.d->score->RebuildPages(nullptr);  // it answers 1
    // The deletions and the new hairpin were undoable edits; the history is emptied so that they
    // do not remain as steps of the set-up.
    s.History().DeleteAll();
    s.Draw();
    s.Tools({}, kProperties);
    TDisplayItem* item = SegmentItem(staff, MakeTag("dyn-"));
    ASSERT_NE(item, nullptr);
    const TViewPoint point = s.Touch(item);
    ASSERT_NE(s.c->GetTouchedItem(), nullptr);
    s.host.answerDyna = [](CDynaChunkPropDlg& dialog) {
      dialog.resetDefaults = true;
      dialog.values = dialog.factory;
    };
    EXPECT_TRUE(s.c->OpenProperties(point));
    ASSERT_TRUE(s.host.shownDyna.has_value());
    EXPECT_EQ(s.host.shownDyna->caption, 61450u);
    // The factory value and the remembered default follow the hairpin's kind: 40 and 1 for kind 1,
    // 110 and 2 for the other.
    EXPECT_EQ(s.host.shownDyna->factory[0], kind == 1 ? 40 : 110);
    // "Back to default" shows what the settings keep.
    EXPECT_EQ(s.host.shownDyna->defaults[0], kind == 1 ? 1 : 2);
    EXPECT_EQ(Setting(1025), 40) << kind;
    EXPECT_EQ(Setting(1026), 110) << kind;
  }
}

TEST(PropertyClicks, TheRitenutosBackToDefaultWritesTheFiftyItShows) {
  SampleClicks s;
  SettingsScope settings{{1051, 1}, {1052, 2}};
  s.Tools({}, kProperties);
  // The trill line lies over the ritenuto.
  TDisplayItem* item = SegmentItem(s.r.piano->GetGrid()->GetStaff(0), MakeTag("acc-"));
  ASSERT_NE(item, nullptr);
  const TViewPoint point = s.Hold(item);
  // Only the flag is set, so the dialog's values stay at the symbol's 95 and 60. The 100 and 50
  // found in the settings afterwards therefore do not come from the entered values.
  s.host.answerDyna = [](CDynaChunkPropDlg& dialog) { dialog.resetDefaults = true; };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(point));
  ASSERT_TRUE(s.host.shownDyna.has_value());
  EXPECT_EQ(s.host.shownDyna->caption, 63009u);
  EXPECT_EQ(s.host.shownDyna->values[0], 95);
  EXPECT_EQ(s.host.shownDyna->values[1], 60);
  EXPECT_EQ(s.host.shownDyna->factory[1], 50);
  EXPECT_EQ(s.host.shownDyna->defaults[1], 2);
  EXPECT_EQ(Setting(1051), 100);
  EXPECT_EQ(Setting(1052), 50);
  // The values entered stay; the name step is the group's.
  EXPECT_EQ(s.History().GetUndoCount(), 1u);
  (void)before;
}

TEST(PropertyClicks, ATempoWordOfKindNineShowsTheDefaultRateAndKeepsItsDefaultInItsSetting) {
  SampleClicks s;
  SettingsScope settings{{1067, 0}};
  CMeasure* empty = s.Measure(s.r.piano, 0, 3);
  s.Tools({16562});  // a tempo
  // The word is inserted with the tempo tool, as a user would do it, and must come out with value
  // 9, the kind this test is about.
  s.c->InsertWithTool(s.EmptyAt(empty, 0.5, 0x88004), true);
  auto* word = DynCast<CTempoSymbolChunk>(empty->FindFirstChunk(tags::kTempoSymbol));
  ASSERT_NE(word, nullptr);
  ASSERT_EQ(word->GetValue(), 9);
  s.History().DeleteAll();
  s.Draw();
  s.Tools({}, kProperties);
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(word, -1));
  ASSERT_NE(s.c->GetTouchedItem(), nullptr);
  // The answer enters a rate of its own, 77, and asks for it to be kept, but for this word alone.
  // Both the word and setting 1067 must then hold 77.
  s.host.answerDyna = [](CDynaChunkPropDlg& dialog) {
    dialog.values[0] = 77;
    dialog.none = false;
    dialog.saveAsDefault = true;
    dialog.applyToAll = false;
  };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(point));
  ASSERT_TRUE(s.host.shownDyna.has_value());
  // The seeded setting is 0, yet the dialog opens with the score's default rate, because the word
  // has no rate of its own.
  EXPECT_EQ(s.host.shownDyna->values[0], s.d->score->GetDefaultTempoRate());
  // The word's own default is none: "Back to default" shows the score's
  // tempo with "None" ticked, as the factory value does.
  EXPECT_TRUE(s.host.shownDyna->showNone);
  EXPECT_TRUE(s.host.shownDyna->none);
  EXPECT_TRUE(s.host.shownDyna->defaultNone);
  EXPECT_TRUE(s.host.shownDyna->factoryNone);
  EXPECT_EQ(s.host.shownDyna->factory[0], s.d->score->GetDefaultTempoRate());
  EXPECT_EQ(Setting(1067), 77);
  EXPECT_EQ(word->GetTempoValue(), 77);
  ExpectOneStep(s, before, "Tempo properties");
}

// A text that names one number stays that way and a text with a ratio stays a ratio: with 3 and 2
// entered, "5" becomes "3" and "5:4" becomes "3:2".
TEST(PropertyClicks, ATupletKeepsTheFormOfItsText) {
  for (const char* text : {"5", "5:4"}) {
    SampleClicks s;
    CStaff* staff = s.r.piano->GetGrid()->GetStaff(0);
    CTupletChunkData* tuplet = nullptr;
    for (CLongChunkData* span : staff->GetSpans()) {
      // The cast relies on the tag just checked. The loop does not stop at the first match, so the
      // last tuplet in the staff's list is the one used.
      if (span->GetTag() == MakeTag("tup-")) tuplet = static_cast<CTupletChunkData*>(span);
    }
    ASSERT_NE(tuplet, nullptr);
    // The numbers are set directly, not through a transaction, and before the state is taken, so
    // they are not part of the step checked below.
    tuplet->SetNumbers(5, 4, text);
    s.Tools({}, kProperties);
    TDisplayItem* item = SegmentItem(staff, MakeTag("tup-"));
    ASSERT_NE(item, nullptr);
    const TViewPoint point = s.PointAt(item->row, item->left, item->top);
    // The touched item is set by hand instead of by hovering, so that no neighbouring symbol can
    // take the tuplet's place under the pointer.
    s.c->SetTouchedItem(item);
    s.host.answerTuplet = [](CTupletPropertiesDlg& dialog) {
      dialog.first = 3;
      dialog.second = 2;
    };
    const ScoreState before = s.State();
    EXPECT_TRUE(s.c->OpenProperties(point));
    EXPECT_EQ(tuplet->GetText(), std::string(text) == "5" ? "3" : "3:2");
    ExpectOneStep(s, before, "Properties");
  }
}

TEST(PropertyClicks, TheTupletsScopeHidesTheFollowingLikeNumberedTuplets) {
  for (int32_t scope : {CTupletPropertiesDlg::kThisTuplet, CTupletPropertiesDlg::kFollowingTuplets}) {
    SampleClicks s;
    CEditTransaction& t = s.d->doc.GetTransaction();
    CStaff* staff = s.r.piano->GetGrid()->GetStaff(0);
    CTupletChunkData* given = nullptr;
    for (CLongChunkData* span : staff->GetSpans()) {
      if (span->GetTag() == MakeTag("tup-")) given = static_cast<CTupletChunkData*>(span);
    }
    ASSERT_NE(given, nullptr);
    // In the next bar: one numbered alike and one not.
    CMeasure* next = s.Measure(s.r.piano, 0, 2);
    CTupletChunkData* alike = CreateTupletSpan(t, next, 0x1000, next, 0x3000);
    CTupletChunkData* other = CreateTupletSpan(t, next, 0x4000, next, 0x6000);
    ASSERT_NE(alike, nullptr);
    ASSERT_NE(other, nullptr);
    // Numbers and text are both copied from the clicked tuplet, which makes this one its match;
    // the other one gets 3, 2 and "3" and must stay visible under either scope.
    alike->SetNumbers(given->GetActual(), given->GetNormal(), given->GetText());
    other->SetNumbers(3, 2, "3");
    (void)s.d->score->RebuildPages(nullptr);  // it answers 1
    s.History().DeleteAll();
    s.Draw();
    s.Tools({}, kProperties);
    const TViewPoint point = s.Hold(SampleClicks::ItemOf(given->GetSegments().front(), -1));
    s.host.answerTuplet = [scope](CTupletPropertiesDlg& dialog) {
      dialog.visible = false;
      dialog.scope = scope;
    };
    const ScoreState before = s.State();
    EXPECT_TRUE(s.c->OpenProperties(point));
    EXPECT_TRUE(given->IsHidden()) << scope;
    EXPECT_EQ(alike->IsHidden(), scope == CTupletPropertiesDlg::kFollowingTuplets);
    EXPECT_FALSE(other->IsHidden()) << scope;
    // Hiding one tuplet or two is still a single undo step.
    ExpectOneStep(s, before, "Properties");
  }
}

// The barline's item on the piano's first staff that does (not) end its row;
// an inner one that the page layout may break.
TDisplayItem* PianoBarlineItem(SampleClicks& s, bool lineEnd) {
  CSystemManager* grid = s.r.piano->GetGrid();
  for (CSystem* column : grid->GetSystems()) {
    CBarlineChunk* barline = column->GetRightBarline();
    // When an inner barline is wanted, one whose parameter 2 is not zero is passed over, as the
    // layout may not break the line there.
    if (!lineEnd && barline && barline->GetParam(2) != 0) continue;
    TDisplayItem* first = barline ? barline->GetFirstDrawItem() : nullptr;
    // A column whose barline is missing or undrawn gives an empty list here, so the body can use
    // the first item's pool without another check.
    for (int32_t index : first ? barline->GetDrawItemIndices() : std::vector<int32_t>{}) {
      TDisplayItem* item = first->pool->Get(index);
      // One barline can have items on several staves and rows; only those on the grid's first
      // staff count.
      if (!item || !item->row || item->row->GetStaff() != grid->GetStaff(0)) continue;
      // An item ends its row when, of the bits 0x40, 0x8 and 0x4, just 0x8 is set. The second test
      // drops items with 0x40 or 0x4 in both searches: kind 0x8 ends a line, kind 0 is inner, and
      // 0x48 is neither.
      if (((item->kind & 0x4c) == 0x8) == lineEnd && (item->kind & 0x44) == 0) return item;
    }
  }
  return nullptr;
}

TEST(PropertyClicks, SplitSystemsBreaksTheLineAtAnInnerBarline) {
  SampleClicks s;
  s.Tools({}, kProperties);
  TDisplayItem* item = PianoBarlineItem(s, false);
  ASSERT_NE(item, nullptr);
  auto* barline = static_cast<CBarlineChunk*>(item->chunk);
  CSystem* right = barline->GetRightSystem();
  ASSERT_NE(right, nullptr);
  const CSystem* first = item->row->GetLine()->GetFirstSystem();
  // The expected indent is worked out before the dialog opens, since the split changes the lines
  // it is read from. With a first indent of 500 and an item value of 7000 it would be 500 + 7000 +
  // 1800 = 9300.
  const int32_t indent = first->GetParam(kSystemLeftIndent) + item->value + 1800;
  const TViewPoint point = s.Hold(item);
  s.host.answerBarline = [](CBarlinePropertiesDlg& dialog) { dialog.splitSystems = true; };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(point));
  ASSERT_TRUE(s.host.shownBarline.has_value());
  EXPECT_TRUE(s.host.shownBarline->splitEnabled);
  EXPECT_EQ(right->GetParam(kSystemLeftIndent), indent);
  // The right-hand column now begins a line of its own.
  bool begins = false;
  // The lines of all pages are searched, because the new line may land on a page other than the
  // one that held the barline.
  for (const auto& page : s.d->score->GetPages()) {
    for (int32_t l = 0; l < page->GetLineCount(); ++l) begins = begins || page->GetLine(l)->GetFirstSystem() == right;
  }
  EXPECT_TRUE(begins);
  ExpectOneStep(s, before, "Properties");

  // A barline that ends its line offers no split and makes none.
  SampleClicks t;
  t.Tools({}, kProperties);
  TDisplayItem* end = PianoBarlineItem(t, true);
  ASSERT_NE(end, nullptr);
  CSystem* after = static_cast<CBarlineChunk*>(end->chunk)->GetRightSystem();
  // The barline may be the last one, with no column to its right; the 0 is then a filler that is
  // not compared.
  const int32_t unchanged = after ? after->GetParam(kSystemLeftIndent) : 0;
  // The answer asks for a split even though the dialog does not offer one, which shows that the
  // request is ignored and not merely hidden.
  t.host.answerBarline = [](CBarlinePropertiesDlg& dialog) { dialog.splitSystems = true; };
  EXPECT_TRUE(t.c->OpenProperties(t.Hold(end)));
  ASSERT_TRUE(t.host.shownBarline.has_value());
  EXPECT_FALSE(t.host.shownBarline->splitEnabled);
  if (after) {
    EXPECT_EQ(after->GetParam(kSystemLeftIndent), unchanged);
  }
}

// Checks the two ways a head shape spreads from one clicked note: to like notes of the staff, and
// to the selected chords whatever their pitch or length.
TEST(PropertyClicks, AHeadShapeGoesToTheStaffsLikeNotesAndToTheSelectedChords) {
  SampleClicks s;
  CMeasure* first = s.Measure(s.r.piano, 0, 0);
  CMeasure* second = s.Measure(s.r.piano, 0, 1);
  std::vector<CStemChunk*> chords;
  for (CMeasure* measure : {first, second}) {
    std::vector<CVerticalEventChunk*> columns;
    measure->CollectColumns(columns);
    for (CVerticalEventChunk* column : columns) {
      // Only voice 0 is gathered from the first two bars, and rests fail the cast, so the list
      // holds chords in score order.
      if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(0))) chords.push_back(chord);
    }
  }
  // The first bar opens with a quarter chord on E4; the second ends with a
  // quarter E4 and holds a half-note C5 before it.
  CStemChunk* opening = chords.front();
  CStemChunk* closing = chords.back();
  CStemChunk* half = chords[chords.size() - 2];
  CNoteChunk* clicked = closing->GetFirstHead();
  // Both heads sit on the same step of the staff but in bars with different keys. Equal position
  // with unequal pitch is the case that must not count as alike.
  ASSERT_EQ(opening->GetFirstHead()->GetPosition(), clicked->GetPosition());
  ASSERT_EQ(half->GetDurationCode(), 3);
  // A quarter at the clicked head's step in the third bar, under the same
  // key: like it; the first bar's E4 under one sharp is not.
  CMeasure* third = s.Measure(s.r.piano, 0, 2);
  s.Tools({16403});
  s.c->InsertWithTool(s.EmptyAt(third, 0.5, clicked->GetPosition()), true);
  std::vector<CVerticalEventChunk*> thirdColumns;
  third->CollectColumns(thirdColumns);
  for (CVerticalEventChunk* column : thirdColumns) {
    // The voice that the tool gave the new note is not assumed, so each slot of the third bar's
    // columns is looked through.
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) chords.push_back(chord);
    }
  }
  ASSERT_EQ(chords.back()->GetDurationCode(), 4);
  s.History().DeleteAll();
  s.Draw();
  closing->Select();
  // The half note differs from the clicked quarter in length and step, so it can receive the new
  // shape only by being selected.
  half->Select();
  s.Tools({}, kProperties);
  s.host.answerStem = [](CStemPropDlg& dialog) {
    dialog.headShape = 5;
    dialog.headShapeForStaff = true;
  };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(s.Hold(SampleClicks::ItemOf(clicked, -1))));
  ASSERT_TRUE(s.host.shownStem.has_value());
  EXPECT_TRUE(s.host.shownStem->selectionEnabled);
  // The answer does not touch this field: the dialog opens with it already on because chords are
  // selected.
  EXPECT_TRUE(s.host.shownStem->headShapeForSelection);
  for (CStemChunk* chord : chords) {
    for (CNoteChunk* head : chord->GetHeads()) {
      // Alike means the same step, pitch, accidental and length without dots; code 4 is a quarter,
      // while the half note above has code 3.
      const bool like = head->GetPosition() == clicked->GetPosition() &&
                        head->GetMidiPitch(false) == clicked->GetMidiPitch(false) && chord->GetDurationCode() == 4 &&
                        chord->GetDots() == 0 && head->GetAccidental() == clicked->GetAccidental();
      const int32_t expected = like || chord == half || chord == closing ? 5 : 0;
      EXPECT_EQ(head->GetParam(CNoteChunk::kParamHeadShape), expected) << head->GetPosition();
    }
  }
  // Two fixed cases back up the loop, which works out its own expectations: the inserted quarter
  // must have changed and the first bar's E4 must not.
  EXPECT_EQ(chords.back()->GetFirstHead()->GetParam(CNoteChunk::kParamHeadShape), 5);
  EXPECT_EQ(opening->GetFirstHead()->GetParam(CNoteChunk::kParamHeadShape), 0);
  ExpectOneStep(s, before, "Properties");
}

TEST(PropertyClicks, AHoveredRestOpensTheNoteDialogAsARest) {
  SampleClicks s;
  CVerticalEventChunk* column = SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 2));
  ASSERT_NE(column, nullptr);
  CDurationChunk* rest = column->GetVoiceChunk(0);
  ASSERT_NE(rest, nullptr);
  ASSERT_EQ(rest->GetTag(), tags::kRest);
  s.Tools({}, kProperties);
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(rest, -1));
  ASSERT_NE(s.c->GetTouchedItem(), nullptr);
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, rest);
  s.host.answerStem = [](CStemPropDlg& dialog) {
    // The dialog's index is one below the duration code, so index 3 gives code 4, a quarter rest.
    dialog.durationIndex = 3;
    dialog.dots = 0;
  };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(point));
  ASSERT_TRUE(s.host.shownStem.has_value());
  EXPECT_TRUE(s.host.shownStem->isRest);
  EXPECT_FALSE(s.host.shownStem->selectionEnabled);
  EXPECT_EQ(rest->GetDurationCode(), 4);
  EXPECT_EQ(rest->GetDots(), 0);
  ExpectOneStep(s, before, "Properties");
}

TEST(PropertyClicks, CancelChangesNothing) {
  SampleClicks s;
  SettingsScope settings{{1051, 1}, {1052, 2}};
  // The host still runs the answers but then reports Cancel, so the dialogs are edited and the
  // edits have to be thrown away.
  s.host.ok = false;
  s.host.answerDyna = [](CDynaChunkPropDlg& dialog) {
    dialog.resetDefaults = true;
    dialog.values = {20, 20};
  };
  s.host.answerKey = [](CKeySignaturePropertiesDlg& dialog) { dialog.position = 0; };
  s.Tools({}, kProperties);
  const ScoreState before = s.State();
  TDisplayItem* ritenuto = SegmentItem(s.r.piano->GetGrid()->GetStaff(0), MakeTag("acc-"));
  EXPECT_TRUE(s.c->OpenProperties(s.Hold(ritenuto)));
  s.Draw();
  CKeySignatureChunk* key = s.Measure(s.r.piano, 0, 1)->GetKeySignature();
  EXPECT_TRUE(s.c->OpenProperties(s.Hold(SampleClicks::ItemOf(key, -1))));
  // Both calls answer true although they were cancelled, so the count is what shows that two
  // dialogs really opened.
  EXPECT_EQ(s.host.dialogs, 2);
  ASSERT_TRUE(s.host.shownKey.has_value());
  EXPECT_EQ(s.host.shownKey->position, 5);  // two flats
  ExpectNothing(s, before, "cancelled");
  // Still the seeded 2: neither the 20 entered nor the factory's 50 was written.
  EXPECT_EQ(Setting(1052), 2);
}

TEST(PropertyClicks, AKeySignaturesPositionGivesCountAndKind) {
  SampleClicks s;
  CKeySignatureChunk* key = s.Measure(s.r.piano, 0, 1)->GetKeySignature();
  s.Tools({}, kProperties);
  s.host.answerKey = [](CKeySignaturePropertiesDlg& dialog) { dialog.position = 10; };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(s.Hold(SampleClicks::ItemOf(key, -1))));
  // Positions fit a scale with 7 in the middle. Two flats open as 7 - 2 = 5 in the cancel test,
  // and 10 gives 10 - 7 = 3 signs of kind 128.
  EXPECT_EQ(key->GetCount(), 3);
  EXPECT_EQ(key->GetKind(), 128);
  ExpectOneStep(s, before, "Properties");
}

TEST(PropertyClicks, ASlurWithNoneKeepsItsExtensionSwitchedOffAndTheDefaultWithItsFlag) {
  SampleClicks s;
  SettingsScope settings{{1027, 25}};
  CLongChunkData* slur = nullptr;
  for (CLongChunkData* span : s.r.piano->GetGrid()->GetStaff(0)->GetSpans()) {
    if (span->GetTag() == CSlurChunkData::kTag) slur = span;
  }
  ASSERT_NE(slur, nullptr);
  auto* data = static_cast<CSlurChunkData*>(slur);
  // The sample's slur is hidden; shown, it can be touched.
  data->SetHidden(false);
  (void)s.d->score->RebuildPages(nullptr);  // it answers 1
  s.Draw();
  s.Tools({}, kProperties);
  TDisplayItem* item = SegmentItem(s.r.piano->GetGrid()->GetStaff(0), CSlurChunkData::kTag);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(data->IsExtendOff());
  // The order matters: the slur starts with its extension off, the first round switches it on with
  // 40, and the second switches it off again while the number stays.
  for (const bool none : {false, true}) {
    s.host.answerDyna = [none](CDynaChunkPropDlg& dialog) {
      dialog.values[0] = 40;
      dialog.none = none;
      dialog.applyToAll = false;
      dialog.saveAsDefault = true;
    };
    // Emptied in each round, so that the first round's step does not count in the second.
    s.History().DeleteAll();
    const ScoreState before = s.State();
    EXPECT_TRUE(s.c->OpenProperties(s.Hold(item)));
    ASSERT_TRUE(s.host.shownDyna.has_value());
    EXPECT_TRUE(s.host.shownDyna->showNone);
    EXPECT_EQ(s.host.shownDyna->valueCount, 1);
    EXPECT_EQ(s.host.shownDyna->caption, 61482u);
    EXPECT_EQ(data->GetExtendValue(), 40) << none;
    EXPECT_EQ(data->IsExtendOff(), none);
    // The setting holds the number and the flag in one value: 128 is added for "None", so 40 is
    // kept as 168.
    EXPECT_EQ(Setting(1027), none ? 40 + 128 : 40);
    if (none) continue;
    ExpectOneStep(s, before, "Slur properties");
  }
  // The kept default with its flag opens as "Back to default"'s values.
  s.host.answerDyna = {};
  // Cancelled on purpose, as this last opening only looks at the dialog. The 168 kept by the
  // second round must come apart again into 40 with "None" ticked, while the factory stays at 25
  // without it.
  s.host.ok = false;
  EXPECT_TRUE(s.c->OpenProperties(s.Hold(item)));
  EXPECT_EQ(s.host.shownDyna->defaults[0], 40);
  EXPECT_TRUE(s.host.shownDyna->defaultNone);
  EXPECT_EQ(s.host.shownDyna->factory[0], 25);
  EXPECT_FALSE(s.host.shownDyna->factoryNone);
}

TEST(PropertyClicks, AResetWritesTheFactoryValuesUnlessTheChosenOnesAreKept) {
  for (const bool keep : {false, true}) {
    SampleClicks s;
    SettingsScope settings{{1051, 1}, {1052, 2}};
    s.Tools({}, kProperties);
    TDisplayItem* item = SegmentItem(s.r.piano->GetGrid()->GetStaff(0), MakeTag("acc-"));
    ASSERT_NE(item, nullptr);
    s.host.answerDyna = [keep](CDynaChunkPropDlg& dialog) {
      // The reset comes first and the user then types other values. What reaches the settings
      // depends on the save box: 80 and 40 when ticked, the factory's 100 and 50 when not.
      dialog.ResetDefaults();
      dialog.values = {80, 40};
      dialog.saveAsDefault = keep;
    };
    const TViewPoint point = s.Hold(item);
    const ScoreState before = s.State();
    EXPECT_TRUE(s.c->OpenProperties(point));
    ASSERT_TRUE(s.host.shownDyna.has_value());
    // The remembered values open under "Back to default".
    EXPECT_EQ(s.host.shownDyna->defaults, (std::array<int32_t, 2>{1, 2}));
    EXPECT_TRUE(s.host.shownDyna->startNotBelowEnd);
    EXPECT_EQ(Setting(1051), keep ? 80 : 100);
    EXPECT_EQ(Setting(1052), keep ? 40 : 50);
    ExpectOneStep(s, before, "Accelerando/descelerando properties");
  }
}

TEST(PropertyClicks, ATurnsSharpOpensAsSharpAndStaysWhenUnchanged) {
  SampleClicks s;
  std::vector<CVerticalEventChunk*> columns;
  s.Measure(s.r.piano, 0, 0)->CollectColumns(columns);
  CStemChunk* chord = nullptr;
  for (CVerticalEventChunk* column : columns) {
    if (!chord) chord = DynCast<CStemChunk>(column->GetVoiceChunk(0));
  }
  ASSERT_NE(chord, nullptr);
  TArticulations marks = chord->GetArticulations();
  marks.bytes[3] = 1;  // a turn
  marks.bytes[0] = 1;  // a staccato
  // The mark is a signed byte and 128 does not fit, so it is stored as -128; the check below casts
  // it back to unsigned before comparing. The lower mark's 32 fits as it is.
  marks.bytes[TArticulations::kUpperAccidental] = static_cast<int8_t>(static_cast<uint8_t>(128));
  marks.bytes[TArticulations::kLowerAccidental] = 32;
  chord->ChangeArticulations(s.d->doc.GetTransaction(), marks);
  s.History().DeleteAll();
  s.Draw();
  s.Tools({}, kProperties);
  // Only the dots change. The accidentals pass through the dialog untouched and must come back as
  // the same bytes.
  s.host.answerStem = [](CStemPropDlg& dialog) { dialog.dots = 1; };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(s.Hold(SampleClicks::ItemOf(chord->GetFirstHead(), -1))));
  ASSERT_TRUE(s.host.shownStem.has_value());
  // The dialog shows the marks as indices: 128 opens as 1 and 32 as 2.
  EXPECT_EQ(s.host.shownStem->ornamentAccidentals, (std::array<int32_t, 2>{1, 2}));
  EXPECT_TRUE(s.host.shownStem->hasNote);
  EXPECT_TRUE(s.host.shownStem->rows[CStemPropDlg::kStaccatoRow].present);
  EXPECT_FALSE(s.host.shownStem->rows[CStemPropDlg::kTenutoRow].present);
  EXPECT_FALSE(s.host.shownStem->rows[CStemPropDlg::kFermataRow].present);
  EXPECT_EQ(static_cast<uint8_t>(chord->GetArticulations().bytes[TArticulations::kUpperAccidental]), 128);
  EXPECT_EQ(chord->GetArticulations().bytes[TArticulations::kLowerAccidental], 32);
  EXPECT_EQ(chord->GetDots(), 1);
  ExpectOneStep(s, before, "Properties");
}

TEST(PropertyClicks, ATrillsLevelIsKeptForFutureFiles) {
  SampleClicks s;
  SettingsScope settings{{1030, 8}};
  s.Tools({}, kProperties);
  TDisplayItem* item = SegmentItem(s.r.piano->GetGrid()->GetStaff(0), MakeTag("tri-"));
  ASSERT_NE(item, nullptr);
  s.host.answerTrill = [](CTrillPropDlg& dialog) {
    // A value other than the seeded 8, so that the setting shows whether the choice was kept.
    dialog.value = 5;
    dialog.saveAsDefault = true;
  };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(s.Hold(item)));
  ASSERT_TRUE(s.host.shownTrill.has_value());
  EXPECT_EQ(Setting(1030), 5);
  ExpectOneStep(s, before, "Trill properties");
}

TEST(PropertyClicks, ALeftRepeatBarlineOffersItsRepeatCount) {
  SampleClicks s;
  CSystemManager* grid = s.r.piano->GetGrid();
  CBarlineChunk* start = grid->GetSystem(1)->GetLeftBarline();
  ASSERT_EQ(start->GetKind(), kBarlineRepeatStart);
  TDisplayItem* first = start->GetFirstDrawItem();
  ASSERT_NE(first, nullptr);
  TDisplayItem* item = nullptr;
  for (int32_t index : start->GetDrawItemIndices()) {
    TDisplayItem* candidate = first->pool->Get(index);
    // The first match is kept, since later ones fail the test for an empty item. Unlike the search
    // in PianoBarlineItem, bit 0x4 is allowed here and just 0x40 rules an item out.
    if (!item && candidate && candidate->row && candidate->row->GetStaff() == grid->GetStaff(0) &&
        (candidate->kind & 0x40) == 0) {
      item = candidate;
    }
  }
  ASSERT_NE(item, nullptr);
  s.Tools({}, kProperties);
  s.host.answerBarline = [](CBarlinePropertiesDlg& dialog) { dialog.repeatCount = 2; };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(s.Hold(item)));
  ASSERT_TRUE(s.host.shownBarline.has_value());
  EXPECT_TRUE(s.host.shownBarline->repeatKind);
  // The dialog's 2 is not stored as it stands: parameter 3 of the barline holds 4 for it.
  EXPECT_EQ(start->GetParam(3), 4);
  ExpectOneStep(s, before, "Properties");
}

}  // namespace
