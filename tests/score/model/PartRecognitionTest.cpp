// Completing a freshly recognised part: staff forms by line counts, unread
// ending numbers, instruments, piano pans, brace and names.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GridTestSupport.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "notation/ClefKinds.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/MidiEventChunks.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"
#include "score/chunks/VerticalEventChunk.h"

namespace {

constexpr int kPercussionFirst = 547;

// The program's option that settles a staff that reads both as percussion
// and as four-line tablature, for the life of a test.
class PercussionFirst {
 public:
  explicit PercussionFirst(bool on) {
    m_owner.CreatePropertySet(false);
    m_owner.DeclareBool(kPercussionFirst, false, on);
    m_before = SetAppSettings(&m_owner);
  }
  PercussionFirst(const PercussionFirst&) = delete;
  PercussionFirst& operator=(const PercussionFirst&) = delete;
  ~PercussionFirst() { SetAppSettings(m_before); }

 private:
  IPropertiesOwner m_owner;
  IPropertiesOwner* m_before;
};

// The pan of each voice the first measure of the staff sets, in order.
std::vector<int32_t> Pans(const CStaff& staff) {
  std::vector<int32_t> pans;
  for (const CMeasureChunk* chunk : staff.GetFirstMeasure()->GetChunks()) {
    const auto* control = dynamic_cast<const CControlEvChunk*>(chunk);
    if (control && control->GetEventController(0) == 10) pans.push_back(control->GetEventValue(0) >> 7);
  }
  return pans;
}

// A quarter chord of one head in a column of its own.
void AddChord(GridDocument& d, int32_t column, int32_t position) {
  CMeasure* measure = d.grid->GetSystem(column)->GetMeasure(0);
  auto owned = std::make_unique<CVerticalEventChunk>(d.doc.NewObjectId());
  owned->SetPosition(position);
  CVerticalEventChunk* placed = measure->AddChunk(std::move(owned));
  auto chord = std::make_unique<CStemChunk>(d.doc.NewObjectId(), kDurationQuarter + 0, 0);
  chord->SetVoice(0);
  placed->AddVoice(std::move(chord))->NewHead(d.doc.NewObjectId())->SetPosition(0x8004, true);
  measure->UpdateColumnTimes(false);
}

// Recognition leaves the measures it read visible.
void ShowAll(CSystemManager& grid) {
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) grid.GetSystem(c)->GetMeasure(0)->SetVisibleDirect(true);
}

}  // namespace

TEST(PartRecognition, LineCountsMakePercussionAndTablatureStaves) {
  struct Case {
    const char* what;
    std::vector<int32_t> lines;  // per measure; 0: a hidden five-line measure
    bool percussionFirst;
    bool percussion, tablature;
    int32_t strings, instrument;
  };
  const Case cases[] = {
      {"five lines", {5, 5, 5}, false, false, false, 5, 9},
      {"four lines, tablature first", {4, 4, 4}, false, false, true, 4, 13},
      {"four lines, percussion first", {4, 4, 4}, true, true, false, 4, 9},
      {"more six than five or four", {6, 6, 5, 4}, false, false, true, 6, 9},
      {"five lines outnumber six", {5, 6, 5}, false, false, false, 5, 9},
      // Recognition left no visible measure: the staff stays as it is.
      {"nothing visible", {0, 0, 0}, false, false, false, 5, 9},
  };
  for (const Case& c : cases) {
    GridDocument d;
    d.Shape(1, static_cast<int>(c.lines.size()));
    PercussionFirst option(c.percussionFirst);
    CStaff* staff = d.grid->GetStaff(0);
    staff->SetNames(DirectTransaction(), "Read", "Rd");
    for (size_t i = 0; i < c.lines.size(); ++i) {
      CMeasure* measure = staff->GetMeasure(static_cast<int32_t>(i));
      measure->SetLineCount(c.lines[i] == 0 ? 5 : c.lines[i]);
      measure->SetVisibleDirect(c.lines[i] != 0);
    }
    const size_t undoSteps = d.History().GetUndoCount();
    d.part->CompleteRecognizedContent(0, nullptr);
    EXPECT_EQ(staff->IsPercussionStaff(), c.percussion) << c.what;
    EXPECT_EQ(staff->IsTablatureStaff(), c.tablature) << c.what;
    EXPECT_EQ(staff->GetFirstMeasure()->GetLineCount(), c.strings) << c.what;
    EXPECT_EQ(staff->GetInstrumentIndex(), c.instrument) << c.what;
    // A tablature staff shows its instrument's names.
    EXPECT_EQ(staff->GetOwnName(), c.tablature ? "" : "Read") << c.what;
    EXPECT_EQ(d.History().GetUndoCount(), undoSteps) << c.what;
  }
}

TEST(PartRecognition, UnreadEndingsAreNumberedInTurn) {
  GridDocument d;
  d.Shape(1, 7);
  // Right of columns 3 and 5; the second also closes the first.
  d.grid->GetSystem(3)->GetRightBarline()->SetEndingNumbersDirect(255);
  d.grid->GetSystem(5)->GetRightBarline()->SetEndingNumbersDirect(255);
  d.grid->GetSystem(5)->GetRightBarline()->SetEndingCloseDirect(true);
  d.part->CompleteRecognizedContent(0, nullptr);
  EXPECT_EQ(d.grid->GetSystem(3)->GetRightBarline()->GetEndingNumbers(), 1u);
  EXPECT_EQ(d.grid->GetSystem(5)->GetRightBarline()->GetEndingNumbers(), 2u);
  EXPECT_EQ(d.grid->GetSystem(4)->GetRightBarline()->GetEndingNumbers(), 0u);
}

TEST(PartRecognition, RegularStavesGetInstrumentsPansBraceOrNumberedNames) {
  struct Case {
    int staves;
    std::vector<int32_t> instruments;
    std::vector<std::vector<int32_t>> pans;
    bool brace;
  };
  const std::vector<int32_t> none;
  const std::vector<int32_t> upper(4, 114);
  const std::vector<int32_t> lower(4, 14);
  const Case cases[] = {
      {2, {0, 1}, {upper, lower}, true},
      {3, {21, 0, 1}, {none, upper, lower}, false},
      {4, {66, 67, 0, 1}, {none, none, upper, lower}, false},
  };
  for (const Case& c : cases) {
    GridDocument d;
    d.Shape(c.staves, 2);
    d.part->CompleteRecognizedContent(0, nullptr);
    for (int k = 0; k < c.staves; ++k) {
      const CStaff* staff = d.grid->GetStaff(k);
      EXPECT_EQ(staff->GetInstrumentIndex(), c.instruments[static_cast<size_t>(k)]) << c.staves;
      EXPECT_EQ(Pans(*staff), c.pans[static_cast<size_t>(k)]) << c.staves << " staff " << k;
    }
    EXPECT_EQ(d.grid->GetStaff(0)->IsInSameBrace(d.grid->GetStaff(1)), c.brace) << c.staves;
    EXPECT_EQ(d.grid->GetStaff(c.staves - 2)->IsInSameBrace(d.grid->GetStaff(c.staves - 1)), c.brace) << c.staves;
  }

  GridDocument d;
  d.Shape(6, 1);
  d.part->CompleteRecognizedContent(0, nullptr);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(d.grid->GetStaff(k)->GetOwnName(), "Part " + std::to_string(k + 1));
    EXPECT_EQ(d.grid->GetStaff(k)->GetOwnAbbreviation(), "Prt" + std::to_string(k + 1));
    EXPECT_TRUE(Pans(*d.grid->GetStaff(k)).empty());
  }
}

// A sung staff (words under its notes) sounds the voice its clef is written
// for while the option of its place is left at its default; without words,
// or with the user's own choice, the option holds.
TEST(PartRecognition, ASungStaffSoundsAVoiceOfItsClef) {
  struct Case {
    const char* what;
    int staves;
    bool words;
    int32_t clef;
    int userChoice;  // option 1872 or 1875 as the user set it; -1: unset
    const char* top;
  };
  const Case cases[] = {
      {"a sung line", 1, true, kClefTreble, -1, "Soprano"},
      {"a sung bass line", 1, true, kClefBass, -1, "Bass"},
      {"a tenor's octave clef", 1, true, kClefTrebleOctaveDown, -1, "Tenor"},
      {"a line without words", 1, false, kClefTreble, -1, "Nylon Guitar"},
      {"the user's choice", 1, true, kClefTreble, 21, "Flute"},
      {"a song over a piano", 3, true, kClefTreble, -1, "Soprano"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDocument d;
    IPropertiesOwner options;
    options.CreatePropertySet(false);
    if (c.userChoice >= 0) options.DeclareInt(c.staves == 1 ? 1872 : 1875, false, c.userChoice);
    IPropertiesOwner* before = SetAppSettings(&options);
    d.Shape(c.staves, 2);
    ShowAll(*d.grid);
    AddChord(d, 0, 100);
    CStaff* staff = d.grid->GetStaff(0);
    CClefChunk* clef = InsertClef(DirectTransaction(), staff->GetFirstMeasure(), 0, d.doc.NewObjectId());
    ASSERT_NE(clef, nullptr);
    clef->SetClefType(DirectTransaction(), c.clef);
    if (c.words) {
      std::vector<CVerticalEventChunk*> columns;
      d.grid->GetSystem(0)->GetMeasure(0)->CollectColumns(columns);
      ASSERT_FALSE(columns.empty());
      columns.front()->SetLyricText(DirectTransaction(), 0, "la", ' ');
    }
    d.part->CompleteRecognizedContent(0, nullptr);
    const CInstrumentTemplates& table = d.doc.GetScore()->GetInstrumentTable();
    EXPECT_EQ(table.GetName(staff->GetInstrumentIndex()), c.top);
    if (c.staves == 3) {
      EXPECT_EQ(d.grid->GetStaff(1)->GetInstrumentIndex(), 0) << "the piano's staves stay a piano's";
      EXPECT_EQ(d.grid->GetStaff(2)->GetInstrumentIndex(), 1);
    }
    SetAppSettings(before);
  }
}

TEST(PartRecognition, ColumnsOfOnlyAClefOrCourtesySignaturesAreFoldedIntoANeighbour) {
  // A clef column before a repeat takes in the repeated bar; its left
  // barline starts the repeat and keeps the line it had.
  struct TRow {
    int32_t left;
    int32_t merged;
  };
  for (const TRow& row : {TRow{kBarlineDouble, kBarlineRepeatStartDouble}, TRow{kBarlineFinal, kBarlineRepeatStartFinal},
                          TRow{kBarlineRepeatEnd, kBarlineDoubleRepeat}, TRow{kBarlineSingle, kBarlineRepeatStart}}) {
    GridDocument d;
    d.Shape(1, 3);
    ShowAll(*d.grid);
    AddChord(d, 0, 0x2000);
    d.grid->GetSystem(1)->GetMeasure(0)->AddChunk(std::make_unique<CClefChunk>(d.doc.NewObjectId(), CClefChunk::kBass));
    AddChord(d, 2, 0x4000);
    d.grid->GetSystem(1)->GetLeftBarline()->SetParam(kBarlineKind, row.left);
    d.grid->GetSystem(1)->GetRightBarline()->SetParam(kBarlineKind, kBarlineRepeatStart);
    d.part->CompleteRecognizedContent(0, nullptr);
    ASSERT_EQ(d.grid->GetSystemCount(), 2) << row.left;
    EXPECT_EQ(CheckGrid(*d.grid), "") << row.left;
    EXPECT_EQ(d.grid->GetSystem(1)->GetLeftBarline()->GetParam(kBarlineKind), row.merged) << row.left;
    const CMeasure* merged = d.grid->GetSystem(1)->GetMeasure(0);
    EXPECT_NE(merged->FindFirstChunk(tags::kClef), nullptr) << row.left;
    EXPECT_NE(merged->FindFirstChunk(tags::kVertical), nullptr) << row.left;
  }

  // A column of only a courtesy key signature goes into the column before,
  // whose right barline then keeps the kind of the line before the key.
  GridDocument d;
  d.Shape(1, 3);
  ShowAll(*d.grid);
  for (int c : {0, 2}) AddChord(d, c, 0x2000);
  ASSERT_NE(d.grid->GetSystem(1)->GetMeasure(0)->SetKeySignature(d.Transaction(), 2, 1, false), nullptr);
  ASSERT_TRUE(d.grid->GetSystem(1)->GetMeasure(0)->OwnsKeySignature());
  d.grid->GetSystem(1)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineDouble);
  d.part->CompleteRecognizedContent(0, nullptr);
  ASSERT_EQ(d.grid->GetSystemCount(), 2);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  EXPECT_EQ(d.grid->GetSystem(0)->GetRightBarline()->GetParam(kBarlineKind), kBarlineDouble);
  // Columns of notes and a grid of one column are left alone.
  {
    CEditLevel level(d.Transaction(), 0);
    EXPECT_EQ(d.grid->MergeSignatureOnlyColumns(d.Transaction()), 1);
  }
  EXPECT_EQ(d.grid->GetSystemCount(), 2);
  GridDocument single;
  EXPECT_EQ(single.grid->MergeSignatureOnlyColumns(single.Transaction()), 0);
}
