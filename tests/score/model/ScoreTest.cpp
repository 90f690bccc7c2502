/*
 * Checks the score as a whole: its saved record, its undoable settings, its parts and the copying
 * or merging of its tables. ScoreRecord writes a record by hand as a given file version lays it
 * out, and ReadRecord feeds it to the score and demands that it is used up to the last byte. The
 * edits go through the document's transaction and are taken back through its undo history. Many
 * counts rest on a fresh score having five standard text styles, so the first added style gets
 * index 5.
 */
#include "score/model/Score.h"

#include <gtest/gtest.h>

#include <climits>

#include "ScoreTestSupport.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/ScoreOperations.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "score/file/ZidLoadContext.h"
#include "score/file/ZidReader.h"
#include "support/ReaderOver.h"
#include "score/model/System.h"
#include "score/model/Tags.h"
#include "support/DrumTracks.h"

namespace {

// The sign is kept as given; the tests use negative and positive heights, since scaling has to
// cope with both.
tagETextStyle StyleOfHeight(const char* name, int32_t height) {
  tagETextStyle style;
  style.SetName(name);
  style.lf.SetNumber(TFontRecord::kHeight, height);
  return style;
}

// A score record as a file of the given version holds it.
std::vector<uint8_t> ScoreRecord(int version, uint16_t noteValue = 3) {
  CZidWriter w;
  w.BeginRecord(tags::kScore, 0);
  // An empty list of part ids: the record names no parts, so the score is read without looking for
  // any.
  w.WriteIdVector({});
  WriteTextAs(w, "Title", version);
  WriteTextAs(w, "Composer", version);
  w.WriteU16(noteValue);
  w.WriteU8(1);
  w.WriteU16(60);
  // From version 583 on, the instrument table and the text styles are stored as blocks; earlier
  // versions have three zero fields in their place here.
  if (version >= 583) {
    CInstrumentTemplates().WriteToZid(w);
    CETextStyleMgr().WriteToZid(w);
  } else {
    w.WriteU16(0);
    w.WriteU16(0);
    w.WriteU32(0);
  }
  // The document's two option lists, empty.
  w.WriteU32(0);
  w.WriteU32(0);
  // The palette block belongs to the document and not to the score, but it lies in the middle of
  // the score's record and has to be read to reach what follows.
  if (version >= 581) {
    CPaletteState palette;
    palette.SetValid(true);
    palette.modeFlags = 0x10;
    palette.flyouts[3] = {1, 20, 30};
    palette.Write(w);
  }
  // One entry of the drum track, which runs from 0 to the end and is named Rock.
  w.WriteU16(1);
  w.WriteU32(0);
  w.WriteU32(CAutoDrumTrack::kToTheEnd);
  WriteTextAs(w, "Rock", version);
  if (version >= 513) w.WriteU32(77);
  if (version < 576) {
    // Before version 576 the record carries the 25 notes of the full percussion set. The values 1
    // to 25 make each entry recognisable: entry 0 reads 1 and entry 24 reads 25.
    for (uint8_t i = 1; i <= 25; ++i) w.WriteU8(i);
  }
  if (version >= 528) {
    // The two channel tables are interleaved, one value of each per channel. Table A gets the
    // index and table B 100 more, so a swap or a shift shows: B at 31 is 131.
    for (uint16_t i = 0; i < 32; ++i) {
      w.WriteU16(i);
      w.WriteU16(static_cast<uint16_t>(100 + i));
    }
  }
  if (version >= 525) {
    w.WriteU32(50);
    w.WriteU32(90);
  }
  if (version >= 516) w.WriteU8(5);
  w.EndRecord();
  return w.GetBytes();
}

// Reads a whole score record into the score; true when the payload was
// consumed exactly.
bool ReadRecord(CScore& score, std::vector<uint8_t> bytes, int version, TZidLoadContext* context = nullptr) {
  ReaderOver r(std::move(bytes), static_cast<uint16_t>(version));
  TZidLoadContext own;
  // ReadPayload starts behind the record's head and the list of part ids, so these are read here
  // first, in the order in which they were written.
  r.ReadU32();
  const int32_t length = r.ReadU16();
  r.ReadU32();
  std::vector<uint32_t> partIds;
  r.ReadIdVector(partIds);
  score.ReadPayload(r, context ? *context : own);
  // Position and length must agree exactly: one field too many or too few for a version would pass
  // unnoticed if only an overrun were tested.
  return !r.HasOverrun() && r.GetPosition() == length;
}

}  // namespace

TEST(Score, FreshScore) {
  ScoreDocument d;
  const CScore& score = *d.score;
  EXPECT_EQ(score.GetPartCount(), 0);
  // The dots start at -1 so that the 0 expected below must have been written by the call.
  int32_t noteValue = 0, dots = -1, bpm = 0;
  score.GetDefaultTempo(noteValue, dots, bpm);
  EXPECT_EQ(noteValue, 4);
  EXPECT_EQ(dots, 0);
  EXPECT_EQ(bpm, 100);
  // The rate counts quarters to the minute, and note value 4 is the quarter, so 100 stays 100.
  EXPECT_EQ(score.GetDefaultTempoRate(), 100);
  for (int i = 0; i < CScore::kChannelTableSize; ++i) {
    // 0xFFFF marks a channel without an entry, as 0 would be a valid value.
    EXPECT_EQ(score.GetChannelTableA(i), 0xFFFFu);
    EXPECT_EQ(score.GetChannelTableB(i), 0xFFFFu);
  }
  EXPECT_EQ(score.GetParam(0), 0);
  EXPECT_EQ(score.GetLayoutCounter(), 1u);
  EXPECT_EQ(score.GetDrumPart(), nullptr);
}

TEST(Score, LayoutCounterNeverTakesZero) {
  EXPECT_EQ(CScore::NextLayoutCounter(1), 2u);
  // The counter is unsigned and runs on past INT32_MAX; only the wrap at the top skips 0 and goes
  // to 1.
  EXPECT_EQ(CScore::NextLayoutCounter(INT32_MAX), 0x80000000u);
  EXPECT_EQ(CScore::NextLayoutCounter(UINT32_MAX), 1u);
  ScoreDocument d;
  d.score->RebuildPages(nullptr);
  d.score->SetPageMode(3);
  // A fresh score stands at 1, and rebuilding the pages and changing the page mode each raise it
  // by one.
  EXPECT_EQ(d.score->GetLayoutCounter(), 3u);
}

TEST(Score, RecordFieldsFollowTheFileVersion) {
  {
    ScoreDocument d;
    TZidLoadContext context;
    // Version 512 is older than every optional field, so the drum part id, the channel tables and
    // the parameter must keep their defaults, while the percussion map comes from the file.
    ASSERT_TRUE(ReadRecord(*d.score, ScoreRecord(512), 512, &context));
    EXPECT_EQ(d.score->GetTitle(), "Title");
    EXPECT_EQ(d.score->GetComposer(), "Composer");
    EXPECT_EQ(d.score->GetDefaultTempoRate(), 180);  // 60 dotted halves
    EXPECT_EQ(d.score->GetStoredDrumPartId(), 0u);
    EXPECT_EQ(d.score->GetChannelTableA(3), 0xFFFFu);
    EXPECT_EQ(d.score->GetParam(0), 0);
    const uint8_t* map = context.defaultPercussionMaps.Map(5);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[24], 25);
    ASSERT_EQ(d.score->GetAutoDrumTrack().GetEntries().size(), 1u);
    EXPECT_EQ(d.score->GetAutoDrumTrack().GetEntries()[0].GetName(), "Rock");
  }
  {
    ScoreDocument d;
    TZidLoadContext context;
    // Version 585 has every later block but no percussion notes any more, so the maps in the
    // context stay at the presets.
    ASSERT_TRUE(ReadRecord(*d.score, ScoreRecord(585), 585, &context));
    EXPECT_EQ(d.score->GetStoredDrumPartId(), 77u);
    EXPECT_EQ(d.score->GetChannelTableA(3), 3u);
    EXPECT_EQ(d.score->GetChannelTableB(31), 131u);
    EXPECT_EQ(d.score->GetParam(0), 1);
    EXPECT_EQ(context.defaultPercussionMaps.bytes, TPercussionMaps().bytes);
    EXPECT_EQ(d.score->GetTextStyles().GetSize(), CETextStyleMgr().GetSize());
    EXPECT_EQ(d.score->GetInstrumentTable().GetCount(), CInstrumentTemplates().GetCount());
    EXPECT_TRUE(d.doc.GetPaletteState().IsValid());
    EXPECT_EQ(d.doc.GetPaletteState().flyouts[3].top, 30);
  }
  // Versions between: each threshold on its own side.
  for (int version : {513, 516, 525, 528, 575, 576, 580, 581}) {
    // The numbers include the first version of most fields, and 575 and 580 are the last before a
    // change. A threshold off by one leaves bytes over or reads too many.
    ScoreDocument d;
    EXPECT_TRUE(ReadRecord(*d.score, ScoreRecord(version), version)) << version;
  }
  // A scratch score without a document still reads past the palette block.
  ScratchUserFolders folders;
  // The palette block has no document to go to here, yet its bytes must still be read, or
  // everything after it would be misplaced.
  CScore scratch;
  EXPECT_TRUE(ReadRecord(scratch, ScoreRecord(585), 585));
}

TEST(Score, SavedRecordIsReadBackExactlyWithTheDocumentsBlocks) {
  // Both documents need the same properties declared before the record is written or read, because
  // the saved values are matched to the declared ids.
  auto declare = [](CVarentolio4Doc& doc) {
    auto properties = std::make_unique<IPropertiesOwner>();
    properties->CreatePropertySet(false);
    properties->DeclareInt(8242, false, 1);
    properties->CreateSettingsSet(false);
    properties->DeclareBool(8252, false, false);
    doc.SetProperties(std::move(properties));
  };
  ScoreDocument source;
  declare(source.doc);
  ASSERT_TRUE(source.doc.GetProperties()->SetPropInt(8242, 17));
  source.doc.GetPaletteState().SetValid(true);
  source.doc.GetPaletteState().checked[100] = 1;
  source.score->SetTitle("Sonate");
  source.score->GetTextStyles().Add(StyleOfHeight("Big", -40));
  source.score->SetParamDirect(0, 1);
  // Note value 5 is the eighth, half a quarter, so 140 to the minute reads back as a rate of 70.
  source.score->SetDefaultTempoDirect(5, 0, 140);
  const CAutoDrumTrack drums = DrumTrackOf("Swing");
  CPart* part = source.AddPart();
  source.score->SetDrumTrack(&drums, part);
  CZidWriter w;
  source.score->SaveRecord(w);

  ScoreDocument target;
  declare(target.doc);
  ASSERT_TRUE(ReadRecord(*target.score, w.GetBytes(), 585));
  EXPECT_EQ(target.score->GetTitle(), "Sonate");
  // The five standard styles and the added one; reading must replace the target's own styles and
  // not append to them.
  EXPECT_EQ(target.score->GetTextStyles().GetSize(), 6);
  EXPECT_EQ(target.score->GetParam(0), 1);
  EXPECT_EQ(target.score->GetDefaultTempoRate(), 70);
  // The target has no parts, so the drum part is known only by the id from the record.
  EXPECT_EQ(target.score->GetStoredDrumPartId(), part->GetId());
  EXPECT_EQ(target.score->GetAutoDrumTrack(), drums);
  EXPECT_EQ(target.doc.GetProperties()->GetPropInt(8242), 17);
  EXPECT_EQ(target.doc.GetPaletteState(), source.doc.GetPaletteState());
}

TEST(Score, TheRecordKeepsThePercussionInstrumentsPanAndVolume) {
  // (pan, volume) set on the source's percussion instrument; -1 when the
  // source never made one.
  const struct {
    // The first pair is what the source sets, the second what must be read: ordinary levels, the
    // ends of the range, and the defaults 64 and 100 for an instrument that was never made.
    int pan, volume, panRead, volumeRead;
  } cases[] = {{30, 90, 30, 90}, {0, 127, 0, 127}, {-1, -1, 64, 100}};
  for (const auto& c : cases) {
    ScoreDocument source;
    if (c.pan >= 0) {
      CMidiInstrument* percussion = source.doc.GetInstrumentSet().GetPercussionInstrument();
      percussion->SetPan(c.pan);
      percussion->SetVolume(c.volume);
    }
    CZidWriter w;
    source.score->SaveRecord(w);
    ScoreDocument target;
    ASSERT_TRUE(ReadRecord(*target.score, w.GetBytes(), 585));
    // A whole file's load hands the levels over once its objects have ids.
    target.score->ApplyReadPercussionLevels();
    const CMidiInstrument* read = target.doc.GetInstrumentSet().FindPercussionInstrument();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPan(), c.panRead);
    EXPECT_EQ(read->GetVolume(), c.volumeRead);
    // And it is saved again as it was read.
    CZidWriter again;
    target.score->SaveRecord(again);
    // Equal bytes also cover the third case, where the instrument made by reading must be written
    // just like a missing one.
    EXPECT_EQ(again.GetBytes(), w.GetBytes());
  }
}

TEST(Score, DamagedRecordLeavesTheReaderOverrun) {
  ScoreDocument d;
  std::vector<uint8_t> bytes = ScoreRecord(585);
  // Cut in the middle, the record still announces its full length, so the reader runs out of bytes
  // and has to report this instead of accepting the score.
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(ReadRecord(*d.score, bytes, 585));
}

TEST(Score, TempoNoteValuesFromAFileOutsideTheUsualRange) {
  ScoreDocument d;
  ASSERT_TRUE(ReadRecord(*d.score, ScoreRecord(585, 40), 585));
  // 60 dotted quarters to the minute are 60 times 1.5, which is 90.
  EXPECT_EQ(d.score->GetDefaultTempoRate(), 90);  // an unknown note value is a quarter, here dotted
  ASSERT_TRUE(ReadRecord(*d.score, ScoreRecord(585, 0), 585));
  EXPECT_EQ(d.score->GetDefaultTempoRate(), 90);  // note value 0 is a quarter, here dotted
}

TEST(Score, DefaultTempoAndParameterAreUndoable) {
  ScoreDocument d;
  CEditTransaction& t = d.doc.GetTransaction();
  d.score->SetDefaultTempo(t, 3, 0, 60);
  // Note value 3 is the half note, so 60 to the minute make 120 quarters.
  EXPECT_EQ(d.score->GetDefaultTempoRate(), 120);
  d.score->SetParam(t, 0, 1);
  d.score->SetParam(t, 3, 1);
  EXPECT_EQ(d.score->GetParam(0), 1);
  EXPECT_EQ(d.score->GetParam(3), 0);
  CUndoHistory& history = d.doc.GetUndoHistory();
  // One step each for the tempo and the two parameter calls. The call for index 3 counts as well,
  // although its value still reads 0, so two undos are needed before parameter 0 is back at 0.
  EXPECT_EQ(history.GetUndoCount(), 3u);
  ASSERT_TRUE(history.Undo());
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(d.score->GetParam(0), 0);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(d.score->GetDefaultTempoRate(), 100);
  // The redo starts with the step undone last, which is the tempo.
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(d.score->GetDefaultTempoRate(), 120);
}

TEST(Score, ScaleTextStylesLeavesTheStandardStyles) {
  ScoreDocument d;
  CETextStyleMgr& styles = d.score->GetTextStyles();
  // Noted before the scaling, because the standard styles at indexes 0 to 4 must come out
  // untouched.
  const int32_t standardHeight = styles.GetAt(0).lf.GetHeight();
  styles.Add(StyleOfHeight("Lyric", -24));
  styles.Add(StyleOfHeight("Large", 31));
  CPart* part = d.AddPart();
  const int32_t width = part->GetLayout().GetFixedSetup(0).Width;
  // The factor is in percent. At 50, -24 becomes -12 and 31 becomes 15, as the half is cut off;
  // the widths in the part's layout shrink too.
  d.score->ScaleTextStyles(d.doc.GetTransaction(), 50);
  EXPECT_EQ(styles.GetAt(0).lf.GetHeight(), standardHeight);
  EXPECT_EQ(styles.GetAt(5).lf.GetHeight(), -12);
  EXPECT_EQ(styles.GetAt(6).lf.GetHeight(), 15);
  EXPECT_EQ(part->GetLayout().GetFixedSetup(0).Width, width / 2);
  // Styles and layouts were changed in one step, so a single undo restores both.
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(styles.GetAt(5).lf.GetHeight(), -24);
  EXPECT_EQ(part->GetLayout().GetFixedSetup(0).Width, width);
}

TEST(Score, CloneKeepsTheScoreWideSettingsAndResetsTheChannelTables) {
  ScoreDocument d;
  // The record fills the channel tables with values of their own, so the 0xFFFF expected in the
  // clone shows that they were reset and not just never set.
  ASSERT_TRUE(ReadRecord(*d.score, ScoreRecord(585), 585));
  d.score->GetTextStyles().Add(StyleOfHeight("Extra", 20));
  CInstrumentTemplates table = d.score->GetInstrumentTable();
  table.SetName(0, "Theremin");
  d.score->SetInstrumentTable(table);
  d.AddPart("One");
  CPart* drums = d.AddPart("Drums");
  const CAutoDrumTrack settings = DrumTrackOf("Swing");
  d.score->SetDrumTrack(&settings, drums);

  // Without a part given, all parts are copied.
  std::unique_ptr<CScore> clone = d.score->Clone(&d.doc, nullptr);
  EXPECT_EQ(clone->GetDocument(), &d.doc);
  EXPECT_EQ(clone->GetTitle(), "Title");
  EXPECT_EQ(clone->GetComposer(), "Composer");
  EXPECT_EQ(clone->GetDefaultTempoRate(), d.score->GetDefaultTempoRate());
  EXPECT_EQ(clone->GetParam(0), 1);
  EXPECT_EQ(clone->GetTextStyles().GetSize(), d.score->GetTextStyles().GetSize());
  EXPECT_EQ(clone->GetInstrumentTable().GetName(0), "Theremin");
  EXPECT_EQ(clone->GetAutoDrumTrack(), settings);
  for (int i = 0; i < CScore::kChannelTableSize; ++i) {
    EXPECT_EQ(clone->GetChannelTableA(i), 0xFFFFu);
    EXPECT_EQ(clone->GetChannelTableB(i), 0xFFFFu);
  }
  // The clone's parts have new ids, so an id kept from the source would name nothing in it; its
  // drum part is linked directly to the copy.
  EXPECT_EQ(clone->GetStoredDrumPartId(), 0u);
  ASSERT_EQ(clone->GetPartCount(), 2);
  EXPECT_EQ(clone->GetPartAt(1)->GetName(), "Drums");
  EXPECT_EQ(clone->GetDrumPart(), clone->GetPartAt(1));
  EXPECT_EQ(clone->GetPartAt(1)->GetScore(), clone.get());
  EXPECT_NE(clone->GetPartAt(1)->GetId(), drums->GetId());

  // With a part given, only that one is copied, and it remains the drum part although its index
  // changes from 1 to 0.
  std::unique_ptr<CScore> single = d.score->Clone(&d.doc, drums);
  ASSERT_EQ(single->GetPartCount(), 1);
  EXPECT_EQ(single->GetDrumPart(), single->GetPartAt(0));
}

TEST(Score, RemovingTheDrumPartLeavesNone) {
  ScoreDocument d;
  d.AddPart("A");
  CPart* drums = d.AddPart("B");
  d.score->SetDrumTrack(nullptr, drums);
  // The score refers to this part as its drum part, so removing it must clear that reference, or
  // it would point to a deleted part.
  d.score->RemovePartAt(1);
  EXPECT_EQ(d.score->GetDrumPart(), nullptr);
  // An index past the end removes nothing.
  d.score->RemovePartAt(5);
  EXPECT_EQ(d.score->GetPartCount(), 1);
  EXPECT_EQ(d.score->GetPartAt(0)->GetIndex(), 0);
}

TEST(Score, InsertingAPartIsOneUndoableStep) {
  ScoreDocument d;
  d.AddPart("A");
  CPart* inserted = d.score->InsertPart(d.doc.GetTransaction(), 0);
  ASSERT_NE(inserted, nullptr);
  const uint32_t id = inserted->GetId();
  ASSERT_EQ(d.score->GetPartCount(), 2);
  EXPECT_EQ(d.score->GetPartAt(0), inserted);
  // The part that stood first has moved up, and its stored index must follow its new place.
  EXPECT_EQ(d.score->GetPartAt(1)->GetIndex(), 1);
  EXPECT_EQ(inserted->GetGrid()->GetStaffCount(), 1);
  CUndoHistory& history = d.doc.GetUndoHistory();
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(d.score->GetPartCount(), 1);
  ASSERT_TRUE(history.Redo());
  // The part is compared by id and not by pointer: a redo has to restore the identity, not
  // necessarily the same object in memory.
  EXPECT_EQ(d.score->GetPartAt(0)->GetId(), id);
}

TEST(Score, RecognisedPartsAreAllTaken) {
  ScoreDocument d;
  d.AddPart("Existing");
  ScratchUserFolders folders;
  CScore result;
  result.GetTextStyles().Add(StyleOfHeight("Recognition 12", -12));
  for (const char* name : {"P1", "P2"}) {
    auto part = std::make_unique<CPart>(0);
    // The default grid has one system, which is why the continued part has two further down.
    part->CreateDefaultGrid(&result);
    part->SetNameDirect(name);
    result.AddPart(std::move(part));
  }
  // The parts move out of the result, which is left empty. With false, the first one is joined to
  // the last part and its name P1 is given up.
  d.score->AddRecognizedPart(result, false, 0);
  EXPECT_EQ(result.GetPartCount(), 0);
  // The first continues the last part; the other becomes a part of its own.
  ASSERT_EQ(d.score->GetPartCount(), 2);
  EXPECT_EQ(d.score->GetPartAt(0)->GetName(), "Existing");
  EXPECT_EQ(d.score->GetPartAt(0)->GetGrid()->GetSystemCount(), 2);
  // The page taken on starts a page, as it did on paper.
  EXPECT_FALSE(d.score->GetPartAt(0)->GetGrid()->GetSystem(0)->IsLineBreakForced());
  EXPECT_TRUE(d.score->GetPartAt(0)->GetGrid()->GetSystem(1)->IsLineBreakForced());
  EXPECT_FALSE(d.score->GetPartAt(1)->GetGrid()->GetSystem(0)->IsLineBreakForced());
  EXPECT_EQ(d.score->GetPartAt(1)->GetName(), "P2");
  EXPECT_EQ(d.score->GetPartAt(1)->GetScore(), d.score);
  EXPECT_EQ(d.score->GetTextStyles().GetSize(), 6);
  EXPECT_EQ(d.score->GetTextStyles().GetAt(5).GetName(), "Recognition 12");

  // Taking the same styles again adds none.
  auto again = std::make_unique<CPart>(0);
  again->CreateDefaultGrid(&result);
  result.AddPart(std::move(again));
  // With true, the part does not continue the last one but is added, so the count goes from 2 to
  // 3.
  d.score->AddRecognizedPart(result, true, 0);
  EXPECT_EQ(d.score->GetTextStyles().GetSize(), 6);
  EXPECT_EQ(d.score->GetPartCount(), 3);
}

TEST(Score, MergedInstrumentsThatFindNoRoomMapToTheFirstTemplate) {
  ScoreDocument d;
  CInstrumentTemplates full = d.score->GetInstrumentTable();
  // AddRecord returns a negative number once the table is full, which ends the loop.
  while (full.AddRecord() >= 0) {
  }
  d.score->SetInstrumentTable(full);
  ScratchUserFolders folders;
  CScore scratch;
  CInstrumentTemplates source = scratch.GetInstrumentTable();
  // The renamed instrument has no match in the full table and no room to be added.
  source.SetName(0, "Theremin");
  scratch.SetInstrumentTable(source);

  TTemplateIndexMap map;
  // A value that is no valid index, so that an entry left unwritten by the merge would be noticed.
  map.fill(-5);
  scratch.MergeInstrumentTableInto(*d.score, d.doc.GetTransaction(), map);
  // Instrument 0 found no place and falls back to the first template; instrument 1 is in both
  // tables and keeps its index.
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 1);
  EXPECT_EQ(map[255], 0);
  // An index outside the map, above or below, leads to the first template as well, so a damaged
  // index cannot read past the map.
  EXPECT_EQ(MapTemplateIndex(map, 300), 0);
  EXPECT_EQ(MapTemplateIndex(map, -1), 0);
  EXPECT_EQ(MapTemplateIndex(map, 1), 1);

  // With room, the missing instrument is appended and the change is undoable.
  d.score->SetInstrumentTable(CInstrumentTemplates());
  const int before = d.score->GetInstrumentTable().GetCount();
  scratch.MergeInstrumentTableInto(*d.score, d.doc.GetTransaction(), map);
  // The appended instrument takes the first free index, which equals the former count.
  EXPECT_EQ(map[0], before);
  EXPECT_EQ(d.score->GetInstrumentTable().GetName(before), "Theremin");
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(d.score->GetInstrumentTable().GetCount(), before);
}

TEST(Score, ChangedTextStylesMergeThroughTheMap) {
  ScoreDocument d;
  CETextStyleMgr incoming;
  incoming.Add(StyleOfHeight("New", 50));
  std::map<int, int> styleMap;
  d.score->ChangeTextStyles(incoming, d.doc.GetTransaction(), styleMap);
  EXPECT_EQ(d.score->GetTextStyles().GetSize(), 6);
  // The map leads from an incoming index to the index in the score: the new style is appended at
  // 5, and the standard style 0 finds its equal at 0.
  EXPECT_EQ(styleMap.at(5), 5);
  EXPECT_EQ(styleMap.at(0), 0);
  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(d.score->GetTextStyles().GetSize(), 5);
}
