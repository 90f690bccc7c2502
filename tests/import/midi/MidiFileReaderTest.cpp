#include "import/midi/MidiFileReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "import/buffer/MidiByteBuffer.h"
#include "midi/Midi.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTestDocument.h"
#include "midi/MidiTrack.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Id(const char* id) {
  return uint32_t{static_cast<uint8_t>(id[0])} << 24 | uint32_t{static_cast<uint8_t>(id[1])} << 16 |
         uint32_t{static_cast<uint8_t>(id[2])} << 8 | uint32_t{static_cast<uint8_t>(id[3])};
}

// Track data: events given as delta time and bytes.
struct TrackBytes {
  CMidiByteBuffer buffer{std::string{}};
  TrackBytes& At(int32_t delta, Bytes bytes) {
    EXPECT_TRUE(buffer.WriteVarLen(delta));
    EXPECT_TRUE(buffer.Write(static_cast<int32_t>(bytes.size()), bytes.data()));
    return *this;
  }
  TrackBytes& End(int32_t delta = 0) { return At(delta, {0xFF, 0x2F, 0x00}); }
  Bytes Get() const { return buffer.GetBytes(); }
};

Bytes Smf(int format, int count, int division, const std::vector<Bytes>& tracks, int headerLength = 6) {
  CMidiByteBuffer file;
  EXPECT_TRUE(file.WriteU32BE(Id("MThd")));
  EXPECT_TRUE(file.WriteU32BE(static_cast<uint32_t>(headerLength)));
  EXPECT_TRUE(file.WriteU16BE(static_cast<uint32_t>(format)));
  EXPECT_TRUE(file.WriteU16BE(static_cast<uint32_t>(count)));
  EXPECT_TRUE(file.WriteU16BE(static_cast<uint32_t>(division)));
  for (int i = 6; i < headerLength; ++i) EXPECT_TRUE(file.WriteByte(0xEE));
  for (const Bytes& track : tracks) {
    EXPECT_TRUE(file.WriteU32BE(Id("MTrk")));
    EXPECT_TRUE(file.WriteU32BE(static_cast<uint32_t>(track.size())));
    EXPECT_TRUE(file.Write(static_cast<int32_t>(track.size()), track.data()));
  }
  return file.GetBytes();
}

class MidiFileReaderTest : public ::testing::Test {
 protected:
  MidiFileReaderTest() {
    midi.SetDocument(&doc);
    path = (std::filesystem::temp_directory_path() /
            ("varentolio-smf-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".mid"))
               .string();
  }
  ~MidiFileReaderTest() override {
    midi.RemoveAllParts();
    std::filesystem::remove(path);
  }

  TLoadResult Open(const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    reader = std::make_unique<CMidiFileReader>(path);
    return reader->Open(&midi);
  }

  std::vector<CMidiTrackEvent*> Events(CMidiTrack* track) {
    std::vector<CMidiTrackEvent*> events;
    track->CollectEvents(events);
    return events;
  }
  template <class T>
  std::vector<T*> EventsOf(CMidiTrack* track) {
    std::vector<T*> found;
    for (CMidiTrackEvent* event : Events(track)) {
      if (auto* typed = dynamic_cast<T*>(event)) found.push_back(typed);
    }
    return found;
  }
  CMidiTrack* Track0() { return midi.GetFirstTrack(); }

  CMidiTestDocument doc;
  CMidi midi;
  std::string path;
  std::unique_ptr<CMidiFileReader> reader;
};

TEST_F(MidiFileReaderTest, RunningStatusNoteOffClosesTheNote) {
  const Bytes track = TrackBytes{}.At(0, {0x90, 0x3C, 0x40}).At(96, {0x3C, 0x00}).End().Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {track})));
  const auto notes = EventsOf<CMidiNote>(Track0());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->GetPitch(), 60);
  EXPECT_EQ(notes[0]->GetTiedLength(0), 96);
  EXPECT_EQ(notes[0]->GetOffVelocity(), 64);
}

TEST_F(MidiFileReaderTest, OverlappingNotesPairLastInFirstOut) {
  const Bytes track = TrackBytes{}
                          .At(0, {0x90, 60, 100})
                          .At(48, {0x90, 60, 90})
                          .At(48, {0x80, 60, 10})
                          .At(96, {0x80, 60, 20})
                          .At(0, {0x80, 61, 20})  // nothing open on this key
                          .End()
                          .Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {track})));
  const auto notes = EventsOf<CMidiNote>(Track0());
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0]->GetAbsoluteTick(), 0);
  EXPECT_EQ(notes[0]->GetTiedLength(0), 192);
  EXPECT_EQ(notes[0]->GetOffVelocity(), 20);
  EXPECT_EQ(notes[1]->GetAbsoluteTick(), 48);
  EXPECT_EQ(notes[1]->GetTiedLength(0), 48);
  EXPECT_EQ(notes[1]->GetOffVelocity(), 10);
}

TEST_F(MidiFileReaderTest, EndOfTrackClosesOpenNotesOnlyWhenPresent) {
  const Bytes closed = TrackBytes{}.At(0, {0x90, 60, 100}).End(200).Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {closed})));
  auto notes = EventsOf<CMidiNote>(Track0());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->GetTiedLength(0), 200);
  EXPECT_EQ(notes[0]->GetOffVelocity(), 100);

  const Bytes open = TrackBytes{}.At(0, {0x90, 60, 100}).At(200, {0xB0, 64, 0}).Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {open})));
  notes = EventsOf<CMidiNote>(Track0());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->GetTiedLength(0), 0);
}

TEST_F(MidiFileReaderTest, CoarseAndFineControllersMergeOnlyAtOneTick) {
  const Bytes same = TrackBytes{}.At(0, {0xB0, 7, 100}).At(0, {0xB0, 39, 5}).End().Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {same})));
  auto controls = EventsOf<CMidiControlEvent>(Track0());
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0]->GetController(), 7);
  EXPECT_EQ(controls[0]->GetValue(), 12805);

  const Bytes apart = TrackBytes{}.At(0, {0xB0, 7, 100}).At(10, {0xB0, 39, 5}).End().Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {apart})));
  controls = EventsOf<CMidiControlEvent>(Track0());
  EXPECT_EQ(controls.size(), 2u);
}

TEST_F(MidiFileReaderTest, ChannelNineMakesAPercussionInstrument) {
  const Bytes track = TrackBytes{}.At(0, {0x99, 36, 100}).At(0, {0x90, 60, 100}).End(10).Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {track})));
  const auto notes = EventsOf<CMidiNote>(Track0());
  ASSERT_EQ(notes.size(), 2u);
  for (CMidiNote* note : notes) {
    ASSERT_NE(note->GetInstrument(), nullptr);
    EXPECT_EQ(note->GetInstrument()->IsPercussion(), note->GetPitch() == 36);
  }
}

TEST_F(MidiFileReaderTest, TimeSignaturesTakeEffectAtBarLines) {
  const Bytes late = TrackBytes{}.At(300, {0xFF, 0x58, 4, 3, 2, 24, 8}).End().Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {late})));
  auto signatures = EventsOf<CMidiTimeSignature>(Track0());
  ASSERT_EQ(signatures.size(), 1u);
  EXPECT_EQ(signatures[0]->GetAbsoluteTick(), 480);
  EXPECT_EQ(signatures[0]->GetTick(), 0);
  CMidiPart* part = midi.GetPart(0);
  EXPECT_EQ(part->GetSystem(0)->GetNumerator(), 4);
  EXPECT_EQ(part->GetSystem(1)->GetNumerator(), 3);

  const Bytes half = TrackBytes{}.At(240, {0xFF, 0x58, 4, 3, 2, 24, 8}).End().Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {half})));
  signatures = EventsOf<CMidiTimeSignature>(Track0());
  ASSERT_EQ(signatures.size(), 1u);
  EXPECT_EQ(signatures[0]->GetMeasure()->GetSystem(), midi.GetPart(0)->GetFirstSystem());
  EXPECT_EQ(midi.GetPart(0)->GetSystem(0)->GetNumerator(), 3);
}

TEST_F(MidiFileReaderTest, ALateEventAddsABarWithTheLastMetre) {
  const Bytes track = TrackBytes{}
                          .At(0, {0xFF, 0x58, 4, 3, 2, 24, 8})
                          .At(1439, {0xB0, 64, 127})
                          .At(1, {0xB0, 64, 0})
                          .End()
                          .Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {track})));
  CMidiPart* part = midi.GetPart(0);
  ASSERT_EQ(part->GetSystemCount(), 5);
  EXPECT_EQ(part->GetLastSystem()->GetStartTick(), 1440);
  EXPECT_EQ(part->GetLastSystem()->GetNumerator(), 3);
}

TEST_F(MidiFileReaderTest, EventPastTheLastBarGrowsThePart) {
  const Bytes track = TrackBytes{}.At(1919, {0xB0, 64, 127}).At(81, {0xB0, 64, 0}).End().Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {track})));
  CMidiPart* part = midi.GetPart(0);
  ASSERT_EQ(part->GetSystemCount(), 5);
  EXPECT_EQ(part->GetLastSystem()->GetNumerator(), 4);
  EXPECT_EQ(EventsOf<CMidiControlEvent>(Track0()).back()->GetAbsoluteTick(), 2000);
}

TEST_F(MidiFileReaderTest, FormatsGiveTheirPartsAndTracks) {
  const Bytes track = TrackBytes{}.At(0, {0x90, 60, 100}).End(10).Get();
  ASSERT_TRUE(Open(Smf(2, 3, 120, {track, track, track})));
  EXPECT_EQ(midi.GetPartCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(midi.GetPart(i)->GetTrackCount(), 1);

  ASSERT_TRUE(Open(Smf(0, 1, 120, {track})));
  EXPECT_EQ(midi.GetPartCount(), 1);
  EXPECT_EQ(midi.GetTracksSplit(), 0);

  midi.SetTracksSplit(1);
  ASSERT_TRUE(Open(Smf(1, 4, 120, {track, track, track, track})));
  EXPECT_EQ(midi.GetPartCount(), 1);
  EXPECT_EQ(midi.GetPart(0)->GetTrackCount(), 4);
  EXPECT_EQ(midi.GetTracksSplit(), 1);

  ASSERT_TRUE(Open(Smf(1, 0, 96, {})));
  EXPECT_EQ(midi.GetPartCount(), 0);
  EXPECT_EQ(midi.GetDivision(), 96);

  ASSERT_TRUE(Open(Smf(1, 1, 120, {track}, 10)));
  EXPECT_EQ(EventsOf<CMidiNote>(Track0()).size(), 1u);

  ASSERT_TRUE(Open(Smf(1, 2, 120, {Bytes{}, track})));
  EXPECT_EQ(midi.GetPart(0)->GetTrackCount(), 2);
}

TEST_F(MidiFileReaderTest, AtOneTickTheFirstTrackIsReadFirst) {
  // Both tracks open a note on one channel and key at tick 0; a third
  // track's note-off, with no note of its own to close, closes the note read
  // last, so the read order shows in the lengths (the other note ends with
  // its track).
  const Bytes first = TrackBytes{}.At(0, {0x90, 60, 100}).End(200).Get();
  const Bytes second = TrackBytes{}.At(0, {0x90, 60, 100}).End(200).Get();
  const Bytes stray = TrackBytes{}.At(50, {0x80, 60, 0}).End(200).Get();
  ASSERT_TRUE(Open(Smf(1, 3, 120, {first, second, stray})));
  CMidiPart* part = midi.GetPart(0);
  EXPECT_EQ(EventsOf<CMidiNote>(part->GetTrack(0))[0]->GetTiedLength(0), 200);
  EXPECT_EQ(EventsOf<CMidiNote>(part->GetTrack(1))[0]->GetTiedLength(0), 50);
}

TEST_F(MidiFileReaderTest, RmidWithAnOddListChunkOpens) {
  const Bytes smf = Smf(0, 1, 120, {TrackBytes{}.At(0, {0x90, 60, 100}).End(10).Get()});
  CMidiByteBuffer riff;
  ASSERT_TRUE(riff.WriteString("RIFF"));
  ASSERT_TRUE(riff.WriteU32BE(0));
  ASSERT_TRUE(riff.WriteString("RMIDLIST"));
  const uint8_t oddSize[4] = {3, 0, 0, 0};
  ASSERT_TRUE(riff.Write(4, oddSize));
  ASSERT_TRUE(riff.WriteString("abc"));
  ASSERT_TRUE(riff.WriteByte(0));
  ASSERT_TRUE(riff.WriteString("data"));
  const uint8_t dataSize[4] = {static_cast<uint8_t>(smf.size()), 0, 0, 0};
  ASSERT_TRUE(riff.Write(4, dataSize));
  ASSERT_TRUE(riff.Write(static_cast<int32_t>(smf.size()), smf.data()));
  ASSERT_TRUE(Open(riff.GetBytes())) << reader->FormatFailure();
  EXPECT_EQ(EventsOf<CMidiNote>(Track0()).size(), 1u);
}

struct FailureCase {
  const char* name;
  Bytes bytes;
  const char* message;
  // The result: what, its text, and the offset of the byte found wrong or
  // where the first read that wanted more than the file holds began.
  ELoadStatus status;
  long stringId;
  int64_t offset;
};

TEST_F(MidiFileReaderTest, FailuresTellWhatAndWhereAndLeaveTheModelEmpty) {
  const Bytes good = TrackBytes{}.At(0, {0x90, 60, 100}).End(10).Get();
  Bytes riffWave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0};
  Bytes truncated = Smf(0, 1, 120, {TrackBytes{}.At(0, {0x90, 60, 100}).Get()});
  truncated.pop_back();
  Bytes pastEnd = Smf(0, 1, 120, {good});
  pastEnd[21] = 0x7F;  // the track length's last byte
  // A delta time whose last byte is missing, at the end of the file.
  const Bytes deltaCut = Smf(0, 1, 120, {{0x81}});
  constexpr auto kWrong = ELoadStatus::kWrongFormat;
  constexpr auto kDamaged = ELoadStatus::kCorrupted;
  // The first track's data begins at byte 22, after the header (14 bytes)
  // and its chunk header.
  const std::vector<FailureCase> cases = {
      {"empty", {}, "MIDI File does not exist. at byte 0", kWrong, 24674, 0},
      {"seven bytes", {'M', 'T', 'h', 'd', 0, 0, 0}, "MIDI File does not exist. at byte 0", kWrong, 24674, 0},
      {"riff not rmid", riffWave, "Error while opening MIDI file at byte 12", kDamaged, 313, 12},
      {"no header", {'M', 'T', 'r', 'k', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120}, "This is not MIDI file at byte 0", kWrong,
       24674, 0},
      // The third chunk header is wanted at the end of the file.
      {"too few tracks", Smf(1, 3, 120, {good, good}), "Wrong MIDI track header at byte 46", kDamaged, 310, 46},
      // The status byte follows the delta time 0.
      {"status F8", Smf(0, 1, 120, {TrackBytes{}.At(0, {0xF8}).Get()}), "Wrong MIDI status byte at byte 23",
       kDamaged, 311, 23},
      {"data without status", Smf(0, 1, 120, {TrackBytes{}.At(0, {0x3C, 0x40}).Get()}),
       "Wrong MIDI status byte at byte 23", kDamaged, 311, 23},
      // The chunk claims more bytes than follow its header.
      {"truncated event", truncated, "Unexpected end of MIDI file at byte 22", kDamaged, 312, 22},
      {"chunk past the end", pastEnd, "Unexpected end of MIDI file at byte 22", kDamaged, 312, 22},
      {"delta time cut off", deltaCut, "Unexpected end of MIDI file at byte 23", kDamaged, 312, 23},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TLoadResult result = Open(c.bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(reader->FormatFailure(), c.message);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.stringId, c.stringId);
    EXPECT_EQ(result.offset, c.offset);
    EXPECT_EQ(midi.GetPartCount(), 0);
  }
  std::filesystem::remove(path);
  reader = std::make_unique<CMidiFileReader>(path);
  const TLoadResult missing = reader->Open(&midi);
  EXPECT_EQ(missing.status, ELoadStatus::kCannotOpen);
  EXPECT_EQ(LoadResultMessage(missing), "The file cannot be opened: No such file or directory");
  EXPECT_EQ(reader->FormatFailure(), "MIDI File does not exist. at byte 0");
}

TEST_F(MidiFileReaderTest, DamagedValuesStandInForTheDefaults) {
  // Numerator 0 and a denominator exponent of 9, at division 0.
  const Bytes track = TrackBytes{}.At(0, {0xFF, 0x58, 4, 0, 9, 24, 8}).At(1000, {0x90, 60, 100}).End(10).Get();
  ASSERT_TRUE(Open(Smf(0, 1, 0, {track})));
  EXPECT_EQ(midi.GetDivision(), 120);
  CMidiSystem* bar = midi.GetPart(0)->GetFirstSystem();
  EXPECT_EQ(bar->GetNumerator(), 4);
  EXPECT_EQ(bar->GetDenominator(), 4);
  EXPECT_EQ(EventsOf<CMidiNote>(Track0())[0]->GetAbsoluteTick(), 1000);
}

TEST_F(MidiFileReaderTest, OverflowingDeltaTimesDropTheTrackButKeepItsEvents) {
  // Division 65535 and 255/1 bars let the ticks pass the 32-bit range within
  // a few dozen bars.
  TrackBytes track;
  track.At(0, {0xFF, 0x58, 4, 255, 0, 24, 8}).At(0, {0x90, 60, 100}).At(10, {0x80, 60, 0});
  for (int i = 0; i < 9; ++i) track.At(0x0FFFFFFF, {0xB0, 7, 1});
  const Bytes second = TrackBytes{}.At(0, {0x90, 62, 100}).End(20).Get();
  ASSERT_TRUE(Open(Smf(1, 2, 65535, {track.Get(), second})));
  EXPECT_TRUE(reader->DroppedTrack());
  EXPECT_EQ(reader->GetErrorText(), "Event delta-time too big, track dropped");
  EXPECT_EQ(reader->DroppedMessage(), reader->GetErrorText());
  CMidiPart* part = midi.GetPart(0);
  EXPECT_EQ(EventsOf<CMidiNote>(part->GetTrack(0)).size(), 1u);
  EXPECT_EQ(EventsOf<CMidiControlEvent>(part->GetTrack(0)).size(), 7u);
  EXPECT_EQ(EventsOf<CMidiNote>(part->GetTrack(1))[0]->GetTiedLength(0), 20);
}

TEST_F(MidiFileReaderTest, AControllerPastTheBarCapTakesNoFinePartOfAnotherTrack) {
  // The first track's coarse controller finds no bar and goes with its
  // track; the second track's fine part at the same tick has nothing to join.
  const Bytes coarse = TrackBytes{}.At(0, {0x90, 60, 100}).At(10, {0x80, 60, 0}).At(48000470, {0xB0, 7, 1}).Get();
  const Bytes fine = TrackBytes{}.At(48000480, {0xB0, 39, 5}).Get();
  ASSERT_TRUE(Open(Smf(1, 2, 120, {coarse, fine})));
  EXPECT_TRUE(reader->DroppedTrack());
  CMidiPart* part = midi.GetPart(0);
  EXPECT_EQ(EventsOf<CMidiNote>(part->GetTrack(0)).size(), 1u);
  EXPECT_TRUE(EventsOf<CMidiControlEvent>(part->GetTrack(0)).empty());
  EXPECT_TRUE(EventsOf<CMidiControlEvent>(part->GetTrack(1)).empty());
}

TEST_F(MidiFileReaderTest, ATrackReachingPastTheBarCapIsDropped) {
  // 100 001 bars of 480 ticks: refused before a bar is made for it.
  const Bytes track = TrackBytes{}.At(0, {0x90, 60, 100}).At(10, {0x80, 60, 0}).At(48000480, {0xB0, 7, 1}).Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {track})));
  EXPECT_TRUE(reader->DroppedTrack());
  EXPECT_EQ(EventsOf<CMidiNote>(Track0()).size(), 1u);
  EXPECT_LT(midi.GetPart(0)->GetSystemCount(), 10);
  // The message names the event that goes, where it stands in the file; no
  // delta time ran past its range.
  EXPECT_EQ(reader->DroppedMessage(),
            "byte 34: Control Change at tick 48000490 lies beyond the 586 bars the file may reach: it and the rest of "
            "its track are left out");
  EXPECT_EQ(reader->GetErrorText(), "");
}

// A note held through thousands of bars becomes a tie chain of a piece a bar;
// the document then goes in time that grows with the chain, not its square.
TEST_F(MidiFileReaderTest, ANoteHeldThroughManyBarsIsOneChainAndGoesAtOnce) {
  constexpr int32_t kBars = 5000;
  // Controllers at the start give the file the bytes that may reach so far.
  TrackBytes busy;
  for (int i = 0; i < 3000; ++i) busy.At(0, {0xB0, 10, static_cast<uint8_t>(i & 0x7F)});
  const Bytes track = busy.At(0, {0x90, 60, 100}).At(kBars * 480, {0x80, 60, 0}).End().Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {track})));
  const std::vector<CMidiNote*> notes = EventsOf<CMidiNote>(Track0());
  ASSERT_EQ(notes.size(), static_cast<size_t>(kBars));
  int32_t pieces = 0;
  for (CMidiNote* note = notes.front(); note; note = note->GetNextTied()) ++pieces;
  EXPECT_EQ(pieces, kBars);
  EXPECT_EQ(notes.front()->GetTiedLength(0), kBars * 480);
  EXPECT_NE(notes.back()->GetEndEvent(), nullptr);
  midi.RemoveAllParts();
  EXPECT_EQ(midi.GetPartCount(), 0);

  // The fuzzing found it in a file of 204 bytes whose last track holds such a
  // note: that far, the track is dropped, and the rest opens.
  reader = std::make_unique<CMidiFileReader>(std::string(TEST_DATA_DIR) + "/midi/long-tie-chain-teardown.mid");
  ASSERT_TRUE(reader->Open(&midi));
  EXPECT_TRUE(reader->DroppedTrack());
  EXPECT_EQ(midi.GetPartCount(), 1);
}

TEST_F(MidiFileReaderTest, TheBarsAFileReachesGrowWithItsBytes) {
  // A controller 2,000 bars of silence after a note: a file of a few dozen
  // bytes may not ask for them; its track goes, saying why.
  const int32_t far = 2000 * 480;
  const Bytes sparse = TrackBytes{}.At(0, {0x90, 60, 100}).At(10, {0x80, 60, 0}).At(far, {0xB0, 7, 1}).End().Get();
  const Bytes small = Smf(0, 1, 120, {sparse});
  ASSERT_TRUE(Open(small));
  EXPECT_TRUE(reader->DroppedTrack());
  EXPECT_LE(midi.GetPart(0)->GetSystemCount(), CMidiFileReader::BarCapFor(static_cast<int64_t>(small.size())));
  midi.RemoveAllParts();

  // The same silence in a file with a thousand events more is kept whole.
  TrackBytes busy;
  for (int i = 0; i < 1000; ++i) busy.At(0, {0xB0, 10, static_cast<uint8_t>(i & 0x7F)});
  busy.At(0, {0x90, 60, 100}).At(10, {0x80, 60, 0}).At(far, {0xB0, 7, 1}).End();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {busy.Get()})));
  EXPECT_FALSE(reader->DroppedTrack());
  EXPECT_EQ(midi.GetPart(0)->GetSystemCount(), 2001);
  EXPECT_EQ(EventsOf<CMidiControlEvent>(Track0()).back()->GetAbsoluteTick(), far + 10);
}

TEST_F(MidiFileReaderTest, AnEndOfTrackFarBeyondTheEventsEndsWithTheLastBar) {
  // Nearby, the end of track makes the bars of silence it asks for.
  const Bytes near = TrackBytes{}.At(0, {0x90, 60, 100}).At(480, {0x80, 60, 0}).End(3 * 480).Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {near})));
  EXPECT_FALSE(reader->ClampedTrackEnd());
  EXPECT_EQ(midi.GetPart(0)->GetSystemCount(), 4);
  midi.RemoveAllParts();
  // Far beyond the bars the file may reach, it ends the part's last bar: no
  // bar is made for it and nothing is dropped.
  const Bytes far = TrackBytes{}.At(0, {0x90, 60, 100}).At(480, {0x80, 60, 0}).End(0x0FFFFFFF).Get();
  ASSERT_TRUE(Open(Smf(0, 1, 120, {far})));
  EXPECT_TRUE(reader->ClampedTrackEnd());
  EXPECT_FALSE(reader->DroppedTrack());
  EXPECT_EQ(midi.GetPart(0)->GetSystemCount(), 1);
  EXPECT_EQ(EventsOf<CMidiNote>(Track0()).size(), 1u);
  midi.RemoveAllParts();
  // In bars of sixteen wholes, an end 300 of them away looks near, but the
  // bars the end adds are of four quarters: the cap counts those.
  const int32_t longBars = 300 * 16 * 4 * 120;
  const Bytes longMetre = TrackBytes{}.At(0, {0xFF, 0x58, 4, 16, 0, 24, 8}).At(0, {0x90, 60, 100}).At(480, {0x80, 60, 0})
                              .End(longBars)
                              .Get();
  const Bytes file = Smf(0, 1, 120, {longMetre});
  ASSERT_TRUE(Open(file));
  EXPECT_TRUE(reader->ClampedTrackEnd());
  EXPECT_LE(midi.GetPart(0)->GetSystemCount(), CMidiFileReader::BarCapFor(static_cast<int64_t>(file.size())));
  midi.RemoveAllParts();
  // In a file of independent tracks, a track holding only a far end has no
  // bar yet to count from: its part may not reach past the cap either.
  const Bytes onlyEnd = TrackBytes{}.End(0x0FFFFFFF).Get();
  const Bytes sequences = Smf(2, 2, 120, {near, onlyEnd});
  ASSERT_TRUE(Open(sequences));
  EXPECT_TRUE(reader->ClampedTrackEnd());
  ASSERT_GT(midi.GetPartCount(), 0);
  for (int i = 0; i < midi.GetPartCount(); ++i) {
    EXPECT_LE(midi.GetPart(i)->GetSystemCount(), CMidiFileReader::BarCapFor(static_cast<int64_t>(sequences.size())))
        << i;
  }
}

}  // namespace
