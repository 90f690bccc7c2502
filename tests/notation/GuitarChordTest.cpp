#include "notation/GuitarChordChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../score/RecordingScorePainter.h"
#include "../score/model/GridTestSupport.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/GuitarChordOperations.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/GuitarChordChunkDrawer.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "score/layout/LayoutPools.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

TChordDiagram Named(uint8_t root, const char* quality, const char* extension, uint8_t bass) {
  TChordDiagram record = CGuitarChordChunk::NewRecord();
  record.root = root;
  record.bass = bass;
  TChordDiagram::SetField(record.quality.data(), record.quality.size(), quality);
  TChordDiagram::SetField(record.extension1.data(), record.extension1.size(), extension);
  return record;
}

std::vector<std::string> Drawn(TChordDiagram& record, const std::string& name, int mode) {
  RecordingScorePainter painter;
  CGuitarChordChunkDrawer drawer(record, name);
  drawer.Draw(painter, 0, 0, 100, mode);
  return painter.calls;
}

int Count(const std::vector<std::string>& calls, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

}  // namespace

TEST(GuitarChord, Names) {
  const struct {
    uint8_t root;
    const char* quality;
    const char* extension;
    uint8_t bass;
    const char* shortName;
    const char* longName;
  } kCases[] = {
      {5 | TChordDiagram::kFlat, "mi", "7", 5, "Gbm7/G", "Gbmin7/G"},
      {1, "ma", "9", 0, "CM9", "Cmaj9"},
      {3 | TChordDiagram::kSharp, "M", "", 7 | TChordDiagram::kFlat, "E#M/Bb", "E#maj/Bb"},
      {6, "m", "", 0, "Am", "Amin"},
      {0x3f, "sus", "4", 0, "sus4", "sus4"},  // no letter at all
      {0, "", "", 0, " ", " "},
  };
  for (const auto& c : kCases) {
    CGuitarChordChunk chord(1);
    chord.SetRecord(Named(c.root, c.quality, c.extension, c.bass), 0);
    EXPECT_EQ(chord.GetName(false), c.shortName);
    EXPECT_EQ(chord.GetName(true), c.longName);
  }
}

TEST(GuitarChord, NewChordDrawsAnEmptyGridAndNoName) {
  CGuitarChordChunk chord(1);
  EXPECT_EQ(chord.GetRecord().GetStringCount(), 6);
  EXPECT_EQ(chord.GetRecord().GetRowCount(), 5);
  EXPECT_EQ(chord.GetPitchPosition(), CGuitarChordChunk::kDefaultCode);
  RecordingScorePainter painter;
  chord.Draw(painter, nullptr, 0, 0);
  EXPECT_EQ(Count(painter.calls, "ChordLine"), 5 + 6);
  EXPECT_EQ(Count(painter.calls, "ChordText"), 0);
  EXPECT_EQ(Count(painter.calls, "ChordDot") + Count(painter.calls, "ChordCircle") +
                Count(painter.calls, "ChordCross") + Count(painter.calls, "ChordArc"),
            0);
}

TEST(GuitarChord, FretLabelMarksAndBarre) {
  for (int firstFret : {1, 3}) {
    TChordDiagram record = CGuitarChordChunk::NewRecord();
    record.firstFret = static_cast<uint8_t>(firstFret);
    const auto calls = Drawn(record, "", 0);
    EXPECT_EQ(Count(calls, "ChordText"), firstFret == 3 ? 1 : 0);
    if (firstFret == 3) {
      EXPECT_NE(calls.back().find(" 3fr."), std::string::npos);
    }
  }

  TChordDiagram record = CGuitarChordChunk::NewRecord();
  record.strings[0] = 0x9081;  // no mark; a barre over row 0 to string 9 of 6
  record.strings[1] = 0x0012;  // fingered at fret 2
  record.strings[2] = 0x0010;  // fingered open
  record.strings[3] = 0x0020;  // muted
  record.strings[4] = 0x0017;  // fret 7 is past the rows shown
  std::vector<double> xs;
  RecordingScorePainter painter;
  CGuitarChordChunkDrawer(record, "").Draw(painter, 0, 0, 100, 1, &xs);
  ASSERT_EQ(xs.size(), 6u);
  EXPECT_EQ(Count(painter.calls, "ChordDot"), 1);
  EXPECT_EQ(Count(painter.calls, "ChordCircle"), 1);
  EXPECT_EQ(Count(painter.calls, "ChordCross"), 1);
  ASSERT_EQ(Count(painter.calls, "ChordArc"), 1);
  const auto arc = std::find_if(painter.calls.begin(), painter.calls.end(),
                                [](const std::string& c) { return c.rfind("ChordArc", 0) == 0; });
  // The barre stops at the last string.
  EXPECT_EQ(arc->rfind("ChordArc " + RecordingScorePainter::Points({0, 0, xs[0], xs[5]}) + " ", 0), 0u) << *arc;
}

TEST(GuitarChord, ModesAndAMissingShape) {
  TChordDiagram record;  // cleared: no strings, no rows
  auto calls = Drawn(record, "C", 2);
  EXPECT_EQ(calls.size(), 1u);  // the name alone
  EXPECT_EQ(record.GetStringCount(), 6);
  EXPECT_EQ(record.GetRowCount(), 5);
  calls = Drawn(record, "C", 1);
  EXPECT_EQ(Count(calls, "ChordText"), 0);
  calls = Drawn(record, "C", 0);
  EXPECT_EQ(Count(calls, "ChordText"), 1);
  EXPECT_EQ(record.GetStringCount(), 6);
}

// The chord a file of the version holds: texts without an encoding byte
// before 583, no display override before 515.
CGuitarChordChunk* ReadChord(const CZidWriter& w, uint16_t version, CScoreObjectList& list) {
  CZidReader r;
  r.InitFromWriter(w);
  r.SetVersion(version);
  if (!ReadZidRecords(list, r) || list.size() != 1) return nullptr;
  return dynamic_cast<CGuitarChordChunk*>(list[0]);
}

TEST(GuitarChord, RecordsByVersion) {
  CZidWriter old;
  old.BeginRecord(CGuitarChordChunk::kTag, 7);
  old.WriteU32(0);
  old.WriteU32(0x1000);
  old.WriteU32(0x8801400);
  old.WriteU8(6);  // A
  old.WriteU8(0);
  for (const std::string text : {"m", "7", ""}) {
    old.WriteU16(static_cast<uint16_t>(text.size()));
    old.WriteBytes(text.data(), text.size());
  }
  old.WriteU8(0x34);  // 3 strings, 4 rows
  old.WriteU8(2);
  for (uint16_t entry : {0x11, 0x20, 0x5090}) old.WriteU16(entry);
  old.EndRecord();
  CScoreObjectList list;
  CGuitarChordChunk* chord = ReadChord(old, 514, list);
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetDisplayOverride(), 0);
  EXPECT_EQ(chord->GetName(true), "Amin7");
  EXPECT_EQ(chord->GetRecord().GetStringCount(), 3);
  EXPECT_EQ(chord->GetRecord().strings[2], 0x5090);
  EXPECT_EQ(chord->GetRecord().GetFirstFret(), 2);
  DeleteObjects(list);

  CGuitarChordChunk saved(8);
  TChordDiagram record = Named(2, "min", "maj7", 0);
  TChordDiagram::SetField(record.extension2.data(), record.extension2.size(), "add13 long text");
  record.SetShape(4, 4);
  record.strings = {0x11, 0x22, 0x13, 0x5090};
  saved.SetRecord(record, 3);
  CZidWriter w;
  saved.SaveRecord(w, false);
  chord = ReadChord(w, 585, list);
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetDisplayOverride(), 3);
  EXPECT_EQ(chord->GetRecord(), saved.GetRecord());
  EXPECT_EQ(chord->GetName(true), "Dminmaj7add13 lon");  // fields keep their stored width
  DeleteObjects(list);
}

TEST(GuitarChord, DeleteAndUndoRestoreTheRecord) {
  GridDocument d;
  d.Shape(1, 1);
  CMeasure* measure = d.grid->GetStaff(0)->GetMeasure(0);
  const uint32_t id = d.Transaction().NewObjectId();
  ASSERT_TRUE(d.Transaction().Execute(std::make_unique<COpGuitarChordChunkIns>(measure, id, 0x2000)));
  auto* chord = dynamic_cast<CGuitarChordChunk*>(measure->FindChunkById(id));
  ASSERT_NE(chord, nullptr);
  chord->ChangeRecord(d.Transaction(), Named(5, "mi", "7", 0), 2);
  EXPECT_TRUE(chord->Delete(d.Transaction(), 0));
  EXPECT_EQ(measure->FindChunkById(id), nullptr);
  ASSERT_TRUE(d.History().Undo());
  chord = dynamic_cast<CGuitarChordChunk*>(measure->FindChunkById(id));
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetName(false), "Gm7");
  EXPECT_EQ(chord->GetDisplayOverride(), 2);
}

TEST(GuitarChord, TheNameFontFollowsSizeModeAndStyle) {
  const struct {
    int32_t size;
    int mode;
    bool bold, italic;
    int32_t height, weight;
  } cases[] = {{100, 0, false, false, -10, 0}, {150, 2, true, true, -21, 700}, {50, 1, true, false, -5, 700}};
  for (const auto& c : cases) {
    TFontRecord font;
    CGuitarChordChunk::MakeFont(font, "Serif", c.bold, c.italic, c.size, c.mode);
    EXPECT_EQ(font.GetHeight(), c.height) << c.size;
    EXPECT_EQ(font.GetWeight(), c.weight) << c.size;
    EXPECT_EQ(font.IsItalic(), c.italic) << c.size;
    EXPECT_EQ(font.GetFaceName(), "Serif");
  }
}

TEST(GuitarChord, TheExtentCoversTheDiagramTheFretLabelAndTheName) {
  TDisplayItemPool items;
  GridDocument d;
  d.Shape(1, 1);
  for (int32_t id : {CGuitarChordChunk::kOptionMode, CGuitarChordChunk::kOptionDiagramSize,
                     CGuitarChordChunk::kOptionFontSize}) {
    d.doc.GetProperties()->DeclareInt(id, false, 0);
  }
  d.SetOption(CGuitarChordChunk::kOptionDiagramSize, 100);
  d.SetOption(CGuitarChordChunk::kOptionFontSize, 100);
  CMeasure* measure = d.grid->GetStaff(0)->GetMeasure(0);
  auto ownedChord = std::make_unique<CGuitarChordChunk>(d.Transaction().NewObjectId());
  ownedChord->SetPosition(0);
  auto* chord = measure->AddChunk(std::move(ownedChord));
  chord->SetPitchPosition(DirectTransaction(), 0x8801000);
  const auto extent = [&](int mode, uint8_t firstFret) {
    d.SetOption(CGuitarChordChunk::kOptionMode, mode);
    TChordDiagram record = Named(5, "mi", "7", 0);
    record.firstFret = firstFret;
    chord->SetRecord(record, 0);
    std::vector<int32_t> made;
    chord->CreateDisplayItems(items, 1000, 200, made);
    EXPECT_EQ(made.size(), 1u);
    return *items.Get(made.back());
  };
  // Six strings 18 points apart at 100 %: the outer strings lie 2551 units
  // apart, the diagram is 3061 wide, the left reach one spacing (510).
  const int32_t x = chord->GetX() + 1000;
  const TDisplayItem diagram = extent(CGuitarChordChunk::kDiagramOnly, 1);
  EXPECT_NEAR(diagram.left, x - 1275.6 - 510.2, 1);
  EXPECT_NEAR(diagram.right, x - 1275.6 + 3061.4, 1);
  EXPECT_EQ(diagram.top, 0x8801000);
  // Five rows: 28.35 × 5 × 20 / 100 + 1 steps, two steps more above.
  EXPECT_NEAR(diagram.bottom, 0x8801000 + (2 + 29.3465) * 256, 1);
  EXPECT_NEAR(extent(CGuitarChordChunk::kDiagramOnly, 3).right, diagram.right + 40, 1);
  EXPECT_NEAR(extent(CGuitarChordChunk::kDiagramOnly, 12).right, diagram.right + 60, 1);
  // The name adds its height above; only the name is as wide as its text.
  const TDisplayItem named = extent(CGuitarChordChunk::kNameAndDiagram, 1);
  EXPECT_NEAR(named.bottom, diagram.bottom + 10 * 3.7 / 100 * 256, 1);
  const TDisplayItem name = extent(CGuitarChordChunk::kNameOnly, 1);
  const double wide = 3 * 14 * 1.9 * 28.346456692913385;
  EXPECT_NEAR(name.right - name.left, wide + 20 + (3061.4 - 2551.2) / 2, 2);
}

TEST(GuitarChord, APastedCopyKeepsRecordOverrideAndHeight) {
  GridDocument d;
  d.Shape(1, 2);
  CMeasure* from = d.grid->GetStaff(0)->GetMeasure(0);
  CMeasure* to = d.grid->GetStaff(0)->GetMeasure(1);
  auto ownedChord = std::make_unique<CGuitarChordChunk>(d.Transaction().NewObjectId());
  ownedChord->SetPosition(0x1000);
  auto* chord = from->AddChunk(std::move(ownedChord));
  chord->SetRecord(Named(5, "mi", "7", 0), 3);
  chord->SetPitchPosition(DirectTransaction(), 0x8801400);
  CPasteAssociationsMap map;
  {
    CEditLevel level(d.Transaction(), 1);
    chord->CopyTo(to, d.Transaction(), map, nullptr, 0x800);
  }
  auto* copy = dynamic_cast<CGuitarChordChunk*>(map.Find(chord->GetId()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetMeasure(), to);
  EXPECT_EQ(copy->GetPosition(), 0x1800);
  EXPECT_EQ(copy->GetRecord(), chord->GetRecord());
  EXPECT_EQ(copy->GetDisplayOverride(), 3);
  EXPECT_EQ(copy->GetPitchPosition(), 0x8801400);
  const uint32_t copyId = copy->GetId();
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(to->FindChunkById(copyId), nullptr);
}
