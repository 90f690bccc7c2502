// Voices and verses across the columns of a measure.

#include <gtest/gtest.h>

#include <string>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "notation/DurationChunk.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/NoteTestSupport.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Part.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kOwn = CNoteChunk::kOwnStaff;
constexpr int32_t kLow = kOwn | 0x7ff0;
constexpr int32_t kHigh = kOwn | 0x8010;
constexpr int kMergeDistance = 525;

// Application settings with the merge distance of recognition; a negative
// value leaves it undeclared.
class MergeSetting {
 public:
  explicit MergeSetting(int value) {
    m_owner.CreateSettingsSet(false);
    if (value >= 0) m_owner.DeclareInt(kMergeDistance, false, value);
    m_before = SetAppSettings(&m_owner);
  }
  MergeSetting(const MergeSetting&) = delete;
  MergeSetting& operator=(const MergeSetting&) = delete;
  ~MergeSetting() { SetAppSettings(m_before); }

 private:
  IPropertiesOwner m_owner;
  IPropertiesOwner* m_before = nullptr;
};

// A staff of bars, each with one column whose low chord sits in slot 0 and
// high chord in slot 1: out of the natural order.
struct StaffOfBars : ChordDocument {
  explicit StaffOfBars(int32_t bars) : ChordDocument(bars) {
    for (int32_t bar = 0; bar < bars; ++bar) {
      CVerticalEventChunk* column = Column(bar, 0x1000);
      Chord(column, kDurationQuarter, {kLow}, 0);
      Chord(column, kDurationQuarter, {kHigh}, 1);
      Measure(0, bar)->UpdateColumnTimes(false);
    }
    History().DeleteAll();
  }
  // Per bar, whether its high chord is in slot 0 now.
  std::string Sorted() const {
    std::string out;
    for (int32_t bar = 0; bar < grid->GetSystemCount(); ++bar) {
      const auto* column = dynamic_cast<CVerticalEventChunk*>(Measure(0, bar)->FindFirstChunk(tags::kVertical));
      const auto* chord = column ? dynamic_cast<const CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
      out += chord && chord->GetTopPosition() == kHigh ? "s" : "-";
    }
    return out;
  }
  void Reorder(int32_t bar, bool graceOnly, bool noPropagation) {
    Transaction().Begin(0);
    Measure(0, bar)->ReorderVoices(Transaction(), graceOnly, noPropagation);
    Transaction().End();
  }
};

std::string Lyrics(const CVerticalEventChunk& column) {
  std::string out;
  for (int32_t verse = 0; verse < column.GetLyricCount(); ++verse) {
    const TVerticalText entry = column.GetLyric(verse);
    out += (verse ? "|" : "") + (entry.empty ? std::string("_") : entry.text);
  }
  return out;
}

}  // namespace

TEST(MeasureVoices, ReorderTravelsAlongTheStaff) {
  StaffOfBars all(3);
  all.Reorder(0, false, false);
  EXPECT_EQ(all.Sorted(), "sss");
  ASSERT_TRUE(all.Undo());
  EXPECT_EQ(all.Sorted(), "---");

  StaffOfBars here(3);
  here.Reorder(1, false, true);
  EXPECT_EQ(here.Sorted(), "-s-");
  // Grace columns only: the main ones stay.
  here.Reorder(2, true, false);
  EXPECT_EQ(here.Sorted(), "-s-");
}

TEST(MeasureVoices, TheMeasureBeforeResortsItsGraceNotesOnly) {
  for (const bool noPropagation : {false, true}) {
    StaffOfBars d(2);
    CVerticalEventChunk* grace = AddColumn(*d.Measure(0, 0), d.doc.NewObjectId(), 0x7000, true);
    CStemChunk* high = d.Chord(grace, kDurationEighth, {kHigh}, 0);
    d.Chord(grace, kDurationEighth, {kLow}, 1);
    // The bar after it keeps its low voice first.
    auto* next = dynamic_cast<CVerticalEventChunk*>(d.Measure(0, 1)->FindFirstChunk(tags::kVertical));
    next->GetVoiceChunk(0)->SetPermanentVoice(0);
    next->GetVoiceChunk(1)->SetPermanentVoice(1);
    d.Reorder(1, false, noPropagation);
    EXPECT_EQ(high->GetVoice(), noPropagation ? 0 : 1) << noPropagation;
    EXPECT_EQ(d.Sorted(), "--") << noPropagation;
  }
}

TEST(MeasureVoices, ReorderLeavesATablatureStaffAlone) {
  StaffOfBars d(2);
  CEditTransaction& t = d.Transaction();
  CClefChunk* clef = InsertClef(t, d.Measure(0, 0), 0, t.NewObjectId());
  clef->SetClefType(t, CClefChunk::kTablature);
  d.History().DeleteAll();
  ASSERT_TRUE(d.Measure(0, 1)->IsTablatureStaff());
  d.Reorder(0, false, false);
  d.Reorder(1, false, true);
  EXPECT_EQ(d.Sorted(), "--");
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
}

TEST(MeasureVoices, ReorderOfWhatIsSortedOrEmptyRecordsNothing) {
  StaffOfBars d(4);
  d.Reorder(0, false, false);
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  d.Reorder(0, false, false);
  d.Reorder(2, false, true);
  EXPECT_EQ(d.History().GetUndoCount(), 1u);

  // A staff still being written: the measures after it have no columns.
  ChordDocument empty(3);
  empty.History().DeleteAll();
  empty.Transaction().Begin(0);
  empty.Measure(0, 0)->ReorderVoices(empty.Transaction(), false, false);
  empty.Transaction().End();
  EXPECT_EQ(empty.History().GetUndoCount(), 0u);
}

// Heads 16 pixels wide from x on the page: a recognised chord.
void PlaceHeads(CStemChunk* chord, int32_t x) {
  for (CNoteChunk* head : chord->GetHeads()) {
    TPageImageRect rect;
    rect.Set(0, x, 100, x + 16, 112);
    head->SetImageRect(rect);
  }
}

TEST(MeasureVoices, MergeCloseColumnsByTheRecognitionSetting) {
  // Columns merge by the room between their heads across the page, whatever
  // their pitches: the second column's head touches the first's, the third
  // stands two pixels (an eighth of a head) after it, the fourth a head
  // further on a unison with the first.
  struct Case {
    int setting;
    int32_t columns;
    const char* lyrics;
  };
  for (const Case& c : {Case{0, 3, "la|mi"}, Case{1, 2, "lado|mi"}, Case{-1, 4, "la"}}) {
    ChordDocument d(1);
    MergeSetting setting(c.setting);
    CVerticalEventChunk* first = d.Column(0, 0x1000);
    PlaceHeads(d.Chord(first, kDurationQuarter, {kOwn | 0x7ffe, kOwn | 0x8000}, 0), 100);
    first->SetLyricText(DirectTransaction(), 0, "la", ' ');
    CVerticalEventChunk* touching = d.Column(0, 0x1100);
    PlaceHeads(d.Chord(touching, kDurationQuarter, {kOwn | 0x8008}, 0), 116);
    touching->SetLyricText(DirectTransaction(), 2, "mi", ' ');
    CVerticalEventChunk* near = d.Column(0, 0x1200);
    PlaceHeads(d.Chord(near, kDurationQuarter, {kOwn | 0x7ff0}, 0), 134);
    near->SetLyricText(DirectTransaction(), 0, "do", ' ');
    CVerticalEventChunk* apart = d.Column(0, 0x1800);
    PlaceHeads(d.Chord(apart, kDurationQuarter, {kOwn | 0x7ffe}, 0), 166);
    d.Measure(0, 0)->TidyAfterRecognition(DirectTransaction());
    EXPECT_EQ(d.Measure(0, 0)->CountColumns(), c.columns) << c.setting;
    EXPECT_EQ(Lyrics(*first), c.lyrics) << c.setting;
    EXPECT_EQ(first->CountVoices(false), 5 - c.columns) << c.setting;
  }

  // Chords without a place on a page (entered, imported) never merge.
  ChordDocument entered(1);
  MergeSetting merge(5);
  entered.Chord(entered.Column(0, 0x1000), kDurationQuarter, {kOwn | 0x8000}, 0);
  entered.Chord(entered.Column(0, 0x1100), kDurationQuarter, {kOwn | 0x8000}, 0);
  entered.Measure(0, 0)->TidyAfterRecognition(DirectTransaction());
  EXPECT_EQ(entered.Measure(0, 0)->CountColumns(), 2);
}

TEST(MeasureVoices, CompactVersesClosesUpBlankVerses) {
  CMeasure measure(1);
  CVerticalEventChunk* a = AddColumn(measure, 2, 0x1000);
  CVerticalEventChunk* b = AddColumn(measure, 3, 0x2000);
  a->SetLyricText(DirectTransaction(), 1, "a", ' ');
  a->SetLyricText(DirectTransaction(), 3, "c", ' ');
  b->SetLyricText(DirectTransaction(), 3, "d", ' ');
  EXPECT_TRUE(measure.IsVerseEmpty(0));
  EXPECT_TRUE(measure.IsVerseEmpty(2));
  EXPECT_FALSE(measure.IsVerseEmpty(3));
  measure.CompactVerses();
  EXPECT_EQ(Lyrics(*a), "a|c");
  EXPECT_EQ(Lyrics(*b), "_|d");
  EXPECT_EQ(measure.GetVerseCount(), 2);

  // Single syllables high up all end in verse 0.
  CMeasure singles(10);
  CVerticalEventChunk* x = AddColumn(singles, 11, 0x1000);
  CVerticalEventChunk* y = AddColumn(singles, 12, 0x2000);
  x->SetLyricText(DirectTransaction(), 2, "x", ' ');
  y->SetLyricText(DirectTransaction(), 2, "y", ' ');
  y->SetLyricText(DirectTransaction(), 1, "", ' ');
  singles.CompactVerses();
  EXPECT_EQ(Lyrics(*x), "x");
  EXPECT_EQ(Lyrics(*y), "y");
  EXPECT_EQ(x->GetLyric(0).verse, 0);
  EXPECT_EQ(singles.GetVerseCount(), 1);
}

TEST(MeasureVoices, ColumnsLeftWithoutVoicesGo) {
  ChordDocument d(1);
  CVerticalEventChunk* both = d.Column(0, 0x1000);
  d.Chord(both, kDurationQuarter, {kLow}, 0);
  d.Chord(both, kDurationQuarter, {kHigh}, 1);
  CVerticalEventChunk* second = d.Column(0, 0x3000);
  d.Chord(second, kDurationQuarter, {kHigh}, 1);
  d.History().DeleteAll();
  CMeasure* m = d.Measure(0, 0);
  d.Transaction().Begin(0);
  m->DeleteVoice(d.Transaction(), 1);
  d.Transaction().End();
  EXPECT_EQ(m->CountColumns(), 1);
  EXPECT_EQ(both->CountVoices(false), 1);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(m->CountColumns(), 2);
  m->ClearVoices(d.Transaction());
  m->DeleteEmptyColumns(d.Transaction());
  EXPECT_EQ(m->CountColumns(), 0);
}

// Voice 1 unticked for the staff: its chords are hidden in every bar of the
// part, voice 0 keeps its own, and one undo shows them all again.
TEST(MeasureVoices, AVoiceHiddenOverThePartComesBackWithUndo) {
  StaffOfBars d(3);
  const auto hiddenPerVoice = [&d] {
    std::string out;
    for (int32_t bar = 0; bar < 3; ++bar) {
      const auto* column = dynamic_cast<CVerticalEventChunk*>(d.Measure(0, bar)->FindFirstChunk(tags::kVertical));
      for (int32_t slot = 0; slot < 2; ++slot) {
        const CDurationChunk* chord = column->GetVoiceChunk(slot);
        out += chord->IsHidden() ? std::to_string(chord->GetVoice()) : "-";
      }
    }
    return out;
  };
  ASSERT_EQ(hiddenPerVoice(), "------");
  CEditTransaction& transaction = d.Undoable();
  transaction.Begin(0);
  d.part->HideVoices(transaction, {1, 0, 1, 1});
  transaction.End();
  EXPECT_EQ(hiddenPerVoice(), "-1-1-1");
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(hiddenPerVoice(), "------");
  // Flags past the list's end leave their voices shown.
  transaction.Begin(0);
  d.part->HideVoices(transaction, {});
  transaction.End();
  EXPECT_EQ(hiddenPerVoice(), "------");
}
