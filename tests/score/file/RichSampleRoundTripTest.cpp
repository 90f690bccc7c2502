// The rich sample through saves, loads and clones: nothing lost or changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ScoreFileTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/GuitarChordChunk.h"
#include "notation/TieChunkData.h"
#include "score/chunks/StoredMeasureChunk.h"

namespace {

// One step of the walk over the records: the length counts the whole record with its 10-byte
// header, and the offset is counted from the start of the file.
struct TRecordHeader {
  uint32_t tag;
  uint16_t length;
  size_t at;
};

// The records of a file's bytes after its header, the score record first.
std::vector<TRecordHeader> Records(const std::vector<uint8_t>& bytes) {
  std::vector<TRecordHeader> records;
  // The file header takes 6 bytes, and a record needs 10 bytes left for its own header. A record
  // whose length runs past the end is still listed, and then ends the walk.
  for (size_t at = 6; at + 10 <= bytes.size();) {
    const uint32_t tag = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
                         bytes[at + 3];
    // Big-endian like the tag: bytes 0x01 and 0x2C give 0x012C, a length of 300.
    const auto length = static_cast<uint16_t>(bytes[at + 4] << 8 | bytes[at + 5]);
    // A length below 10 cannot cover the record's own header, and a length of 0 would keep the
    // loop at the same offset forever.
    if (length < 10) break;
    records.push_back({tag, length, at});
    at += length;
  }
  return records;
}

// The array reference takes only tags of four characters and the closing zero.
bool HasRecord(const std::vector<uint8_t>& bytes, const char (&tag)[5]) {
  const auto records = Records(bytes);
  return std::any_of(records.begin(), records.end(), [&](const TRecordHeader& r) { return r.tag == MakeTag(tag); });
}

// The first column of the piano's second measure holds the G tied from G
// sharp 4 across the barline.
CNoteChunk* TiedG(const CScore& score) {
  const CMeasure* measure = score.GetPartAt(0)->GetGrid()->GetSystem(1)->GetMeasure(0);
  const auto* column = static_cast<const CVerticalEventChunk*>(measure->FindFirstChunk(tags::kVertical));
  // Gives null when there is no column, when voice 0 holds something other than a chord, or when
  // the chord has no first head, so callers assert the result before using it.
  const auto* chord = column ? dynamic_cast<const CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
  return chord ? chord->GetFirstHead() : nullptr;
}

// Builds the sample, saves it and loads the bytes into a second document. The constructor only
// keeps the load's status, since a fatal assertion cannot return from a constructor; each test
// therefore asserts the result before it looks at the loaded score.
struct LoadedSample {
  FileDocument source;
  FileDocument loaded;
  std::vector<uint8_t> saved;
  ELoadStatus result;
  LoadedSample() {
    BuildRichSampleScore(source);
    // Must come before the save: the ids written are then those the load will give out from the
    // same counter, which lets the bytes of both scores be compared directly.
    NumberAsLoaded(*source.score, *loaded.doc.GetIdCounter());
    saved = ScoreBytes(*source.score);
    result = LoadBytes(loaded, saved);
  }
  CScore& Loaded() { return *loaded.doc.GetScore(); }
};

}  // namespace

// The descriptions are compared before the bytes, so a failure shows which content differs and not
// just that some byte does.
TEST(RichSample, SaveOpenAndSaveAgainGiveTheSameBytesFromTheFirstSave) {
  LoadedSample s;
  ASSERT_EQ(s.result, ELoadStatus::kLoaded);
  EXPECT_EQ(DescribeScore(s.Loaded()), DescribeScore(*s.source.score));
  EXPECT_EQ(ScoreBytes(s.Loaded()), s.saved);
}

TEST(RichSample, RecordsOfKindsNotBuiltArePartOfTheSavedBytes) {
  LoadedSample s;
  ASSERT_EQ(s.result, ELoadStatus::kLoaded);
  const std::vector<uint8_t> again = ScoreBytes(s.Loaded());
  for (const auto& tag : {"tup-", "text", "slu-", "bea-", "tup[", "slu]", "guch", "temk", "tie-", "gli-", "al8-"}) {
    // The braced list turns the literals into plain pointers, which lose the array length
    // HasRecord needs. The cast restores it and holds only while each literal has exactly four
    // characters.
    const char(&t)[5] = *reinterpret_cast<const char(*)[5]>(tag);
    EXPECT_TRUE(HasRecord(s.saved, t)) << tag;
    EXPECT_TRUE(HasRecord(again, t)) << tag;
  }
}

TEST(RichSample, ATieOverTheBarlineKeepsThePitchOfItsFirstNote) {
  LoadedSample s;
  ASSERT_EQ(s.result, ELoadStatus::kLoaded);
  CNoteChunk* before = TiedG(*s.source.score);
  CNoteChunk* after = TiedG(s.Loaded());
  ASSERT_TRUE(before && after);
  // MIDI pitch 68 is G sharp 4 and 67 is G 4, so the sharp reaches this note through the tie
  // alone.
  EXPECT_EQ(before->GetMidiPitch(false), 68);
  EXPECT_EQ(after->GetMidiPitch(false), 68);
  ASSERT_NE(after->GetTie(CNoteChunk::kTieIn), nullptr);
  // The tie must point to the staff of the loaded score, not merely exist.
  EXPECT_EQ(after->GetTie(CNoteChunk::kTieIn)->GetStaff(), s.Loaded().GetPartAt(0)->GetGrid()->GetStaff(0));
  // Without the tie the same note reads G 4.
  after->GetTie(CNoteChunk::kTieIn)->DeleteUndoable(DirectTransaction(), 0);
  EXPECT_EQ(after->GetMidiPitch(false), 67);
}

TEST(RichSample, ACloneKeepsEveryObjectAndTheRecordsOfKindsNotBuilt) {
  auto d = MakeRichSampleDocument();
  for (int p = 0; p < d->score->GetPartCount(); ++p) {
    const CPart& part = *d->score->GetPartAt(p);
    std::unique_ptr<CPart> clone = part.Clone(d->score);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(DescribePart(*clone), DescribePart(part));
    // Every object of the clone took a fresh id.
    CScoreObjectList objects;
    clone->GetGrid()->CollectOwned(objects);
    clone->Collect(objects);
    for (const CScoreObject* object : objects) EXPECT_GT(object->GetId(), part.GetId()) << TagToString(object->GetTag());
  }
  // The violin's guitar chord: the clone's measure writes the record with
  // its payload.
  std::unique_ptr<CPart> violin = d->score->GetPartAt(1)->Clone(d->score);
  const CMeasure* measure = violin->GetGrid()->GetSystem(0)->GetMeasure(0);
  const auto* chord = dynamic_cast<const CGuitarChordChunk*>(measure->FindFirstChunk(MakeTag("guch")));
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetName(false), "D7");
  CZidWriter writer;
  violin->Save(writer, false);
  // The part saves records without a file header, while Records starts at offset 6. These six
  // bytes fill that gap; the walk never reads them.
  std::vector<uint8_t> bytes{'Z', 'I', 'D', ' ', 0x02, 0x49};
  const std::vector<uint8_t> records = writer.GetBytes();
  bytes.insert(bytes.end(), records.begin(), records.end());
  EXPECT_TRUE(HasRecord(bytes, "guch"));
}

TEST(RichSample, ARecordShorterThanItsPayloadIsSkippedAndTheRestLoads) {
  FileDocument source;
  BuildRichSampleScore(source);
  std::vector<uint8_t> bytes = ScoreBytes(*source.score);
  // A key signature of 3 payload bytes right after the score record.
  const size_t at = Records(bytes).at(1).at;
  // The finished record has 10 header bytes and 3 of payload, 13 in all. It goes in whole, so the
  // records after it are still found and only its payload falls short.
  CZidWriter cut;
  cut.BeginRecord(tags::kKeySignature, 999999);
  for (uint8_t byte : {0x80, 2, 0}) cut.WriteU8(byte);
  cut.EndRecord();
  const std::vector<uint8_t> record = cut.GetBytes();
  bytes.insert(bytes.begin() + static_cast<long>(at), record.begin(), record.end());
  FileDocument loaded;
  ASSERT_EQ(LoadBytes(loaded, bytes), ELoadStatus::kLoaded);
  // Equal descriptions show that the short record left no key signature behind and that its
  // neighbours kept their content.
  EXPECT_EQ(DescribeScore(*loaded.doc.GetScore()), DescribeScore(*source.score));
}

TEST(RichSample, EveryInstrumentOfAnOpenedScoreHasAnIdOfItsOwn) {
  LoadedSample s;
  ASSERT_EQ(s.result, ELoadStatus::kLoaded);
  // Each voice of every staff has an instrument, and the drums play on the
  // percussion instrument.
  ASSERT_GT(s.loaded.doc.GetInstrumentSet().GetCount(), 4);
  EXPECT_EQ(SharedIds(s.loaded.doc), std::vector<uint32_t>{});
  // The numbers the file stores are what they were.
  EXPECT_EQ(ScoreBytes(s.Loaded()), s.saved);

  // The counter starts at 5000, so an instrument id above that and no higher than the counter
  // after the load was drawn from this document's counter, not taken over from the score saved
  // before.
  FileDocument reopened;
  *reopened.doc.GetIdCounter() = 5000;
  ASSERT_EQ(LoadBytes(reopened, ScoreBytes(s.Loaded())), ELoadStatus::kLoaded);
  EXPECT_EQ(SharedIds(reopened.doc), std::vector<uint32_t>{});
  const CMidiInstrumentSet& set = reopened.doc.GetInstrumentSet();
  for (int i = 0; i < set.GetCount(); ++i) {
    EXPECT_GT(set.GetInstrument(i)->GetId(), 5000u);
    EXPECT_LE(set.GetInstrument(i)->GetId(), *reopened.doc.GetIdCounter());
  }
}

TEST(RichSample, ACopyOfAPartAddedToTheOpenedScoreSharesNoId) {
  LoadedSample s;
  ASSERT_EQ(s.result, ELoadStatus::kLoaded);
  CScore& score = s.Loaded();
  // Read before the copy is added, because adding the part is what enlarges the instrument set.
  const int before = s.loaded.doc.GetInstrumentSet().GetCount();
  // The piano's copy brings instruments of its own and an arpeggio.
  score.AddPart(score.GetPartAt(0)->Clone(&score));
  EXPECT_GT(s.loaded.doc.GetInstrumentSet().GetCount(), before);
  EXPECT_EQ(SharedIds(s.loaded.doc), std::vector<uint32_t>{});
}

TEST(RichSample, AProgramChangeOfTheOpenedScoresPercussionIsUndoneOnItAlone) {
  LoadedSample s;
  ASSERT_EQ(s.result, ELoadStatus::kLoaded);
  CMidiInstrumentSet& set = s.loaded.doc.GetInstrumentSet();
  CMidiInstrument* percussion = set.GetPercussionInstrument();
  ASSERT_NE(percussion, nullptr);
  std::map<const CMidiInstrument*, int> programs;
  // The programs are noted before the change and keyed by instrument pointer, so the later checks
  // need undo and redo to keep the same instrument objects.
  for (int i = 0; i < set.GetCount(); ++i) programs[set.GetInstrument(i)] = set.GetInstrument(i)->GetProgram();
  const auto expectPrograms = [&](int percussionProgram) {
    for (const auto& [instrument, program] : programs) {
      // Percussion is held to the given program and every other instrument to its noted one, so a
      // change that spread to another instrument fails here.
      EXPECT_EQ(instrument->GetProgram(), instrument == percussion ? percussionProgram : program) << instrument->GetId();
    }
  };

  // The change goes through the document's own transaction, which gives its history the step that
  // the undo and redo below act on.
  percussion->ChangeProgramUndoable(s.loaded.doc.GetTransaction(), 17);
  expectPrograms(17);
  ASSERT_TRUE(s.loaded.doc.GetUndoHistory().Undo());
  expectPrograms(programs[percussion]);
  ASSERT_TRUE(s.loaded.doc.GetUndoHistory().Redo());
  expectPrograms(17);
}
