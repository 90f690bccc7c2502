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
#include "notation/TempoChunkData.h"
#include "notation/TempoSymbolChunk.h"
#include "notation/TupletChunkData.h"
#include "score/model/TagCast.h"
#include "support/SettingsScope.h"

namespace {

constexpr uint32_t kProperties = TEditMode::kProperties;

// The first segment item of the staff's span of the tag.
TDisplayItem* SegmentItem(CStaff* staff, uint32_t spanTag) {
  for (CLongChunkData* span : staff->GetSpans()) {
    if (span->GetTag() != spanTag || span->GetSegments().empty()) continue;
    return SampleClicks::ItemOf(span->GetSegments().front(), -1);
  }
  return nullptr;
}

int32_t Setting(int32_t id) { return GetAppSettingInt(id); }

TEST(PropertyClicks, BackToDefaultOfBothHairpinsWritesTheSamePair) {
  for (int32_t kind : {CDynamicsChunkData::kCrescendo, CDynamicsChunkData::kDecrescendo}) {
    // The document's own options stand in for the program's while it
    // lives: the settings go in after it.
    SampleClicks s;
    SettingsScope settings{{1025, 1}, {1026, 2}};
    CMeasure* from = s.Measure(s.r.piano, 0, 3);
    CStaff* staff = s.r.piano->GetGrid()->GetStaff(0);
    for (CLongChunkData* span : std::vector<CLongChunkData*>(staff->GetSpans())) {
      if (span->GetTag() == MakeTag("dyn-")) (void)span->DeleteUndoable(s.d->doc.GetTransaction(), 0);
    }
    ASSERT_NE(CreateHairpinSpan(s.d->doc.GetTransaction(), from, 0x1000, from, 0x6000, kind), nullptr);
    (void)s.d->score->RebuildPages(nullptr);  // it answers 1
    s.History().DeleteAll();
    s.Draw();
    s.Tools({}, kProperties);
    TDisplayItem* item = SegmentItem(staff, MakeTag("dyn-"));
    ASSERT_NE(item, nullptr);
    const TViewPoint point = s.Touch(item);
    ASSERT_NE(s.c->GetTouchedItem(), nullptr);
    s.host.answerDyna = [](CDynaChunkPropDlg& dialog) {
      dialog.resetDefaults = true;
      dialog.values = dialog.defaults;
    };
    EXPECT_TRUE(s.c->OpenProperties(point));
    ASSERT_TRUE(s.host.shownDyna.has_value());
    EXPECT_EQ(s.host.shownDyna->caption, 61450u);
    EXPECT_EQ(s.host.shownDyna->defaults[0], kind == 1 ? 40 : 110);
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
  s.host.answerDyna = [](CDynaChunkPropDlg& dialog) { dialog.resetDefaults = true; };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(point));
  ASSERT_TRUE(s.host.shownDyna.has_value());
  EXPECT_EQ(s.host.shownDyna->caption, 63009u);
  EXPECT_EQ(s.host.shownDyna->values[0], 95);
  EXPECT_EQ(s.host.shownDyna->values[1], 60);
  EXPECT_EQ(s.host.shownDyna->defaults[1], 50);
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
  s.c->InsertWithTool(s.EmptyAt(empty, 0.5, 0x88004), true);
  auto* word = DynCast<CTempoSymbolChunk>(empty->FindFirstChunk(tags::kTempoSymbol));
  ASSERT_NE(word, nullptr);
  ASSERT_EQ(word->GetValue(), 9);
  s.History().DeleteAll();
  s.Draw();
  s.Tools({}, kProperties);
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(word, -1));
  ASSERT_NE(s.c->GetTouchedItem(), nullptr);
  s.host.answerDyna = [](CDynaChunkPropDlg& dialog) {
    dialog.values[0] = 77;
    dialog.saveAsDefault = true;
    dialog.applyToAll = false;
  };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(point));
  ASSERT_TRUE(s.host.shownDyna.has_value());
  EXPECT_EQ(s.host.shownDyna->values[0], s.d->score->GetDefaultTempoRate());
  EXPECT_EQ(Setting(1067), 77);
  EXPECT_EQ(word->GetTempoValue(), 77);
  ExpectOneStep(s, before, "Tempo properties");
}

TEST(PropertyClicks, ATupletKeepsTheFormOfItsText) {
  for (const char* text : {"5", "5:4"}) {
    SampleClicks s;
    CStaff* staff = s.r.piano->GetGrid()->GetStaff(0);
    CTupletChunkData* tuplet = nullptr;
    for (CLongChunkData* span : staff->GetSpans()) {
      if (span->GetTag() == MakeTag("tup-")) tuplet = static_cast<CTupletChunkData*>(span);
    }
    ASSERT_NE(tuplet, nullptr);
    tuplet->SetNumbers(5, 4, text);
    s.Tools({}, kProperties);
    TDisplayItem* item = SegmentItem(staff, MakeTag("tup-"));
    ASSERT_NE(item, nullptr);
    const TViewPoint point = s.PointAt(item->row, item->left, item->top);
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

TEST(PropertyClicks, CancelChangesNothing) {
  SampleClicks s;
  SettingsScope settings{{1051, 1}, {1052, 2}};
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
  EXPECT_EQ(s.host.dialogs, 2);
  ASSERT_TRUE(s.host.shownKey.has_value());
  EXPECT_EQ(s.host.shownKey->position, 5);  // two flats
  ExpectNothing(s, before, "cancelled");
  EXPECT_EQ(Setting(1052), 2);
}

TEST(PropertyClicks, AKeySignaturesPositionGivesCountAndKind) {
  SampleClicks s;
  CKeySignatureChunk* key = s.Measure(s.r.piano, 0, 1)->GetKeySignature();
  s.Tools({}, kProperties);
  s.host.answerKey = [](CKeySignaturePropertiesDlg& dialog) { dialog.position = 10; };
  const ScoreState before = s.State();
  EXPECT_TRUE(s.c->OpenProperties(s.Hold(SampleClicks::ItemOf(key, -1))));
  EXPECT_EQ(key->GetCount(), 3);
  EXPECT_EQ(key->GetKind(), 128);
  ExpectOneStep(s, before, "Properties");
}

}  // namespace
