// Standard MIDI Files made the way real ones are, converted into scores with
// the dialog's defaults, saved, opened again and played through the
// program's playback path into a device that logs its note-ons and program
// changes: every note of a file sounds at its time (within 10 ms for a note
// on a sixteenth, as the file's tempo map times it), key and velocity, and
// every program change at its time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/midi/MidiFileNoteTimes.h"
#include "import/midi/MidiToScoreConverter.h"
#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "notation/TempoMarkChunk.h"
#include "platform/hooks/ProgramHook.h"
#include "playback/PlaybackNoteLog.h"
#include "score/model/Score.h"
#include "support/RichSampleScore.h"

namespace {

// One chunk of a file, events at absolute ticks; at equal ticks the order
// of adding.
struct TFiledTrack {
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> events;

  TFiledTrack& Add(int32_t tick, std::vector<uint8_t> bytes) {
    events.emplace_back(tick, std::move(bytes));
    return *this;
  }
  TFiledTrack& Note(int32_t tick, int32_t length, int key, int velocity, int channel = 0) {
    Add(tick + length, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 64});
    return Add(tick, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
  }
  TFiledTrack& Tempo(int32_t tick, uint32_t micros) {
    return Add(tick, {0xFF, 0x51, 3, static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8),
                      static_cast<uint8_t>(micros)});
  }
  TFiledTrack& Metre(int32_t tick, int numerator, int denominatorPower) {
    return Add(tick, {0xFF, 0x58, 4, static_cast<uint8_t>(numerator), static_cast<uint8_t>(denominatorPower), 24, 8});
  }
  TFiledTrack& Key(int32_t tick, int sharps) {
    return Add(tick, {0xFF, 0x59, 2, static_cast<uint8_t>(sharps), 0});
  }
  TFiledTrack& Program(int32_t tick, int program, int channel) {
    return Add(tick, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)});
  }
};

void PutVariable(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[5];
  int count = 0;
  do {
    bytes[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 0) {
    --count;
    out.push_back(static_cast<uint8_t>(bytes[count] | (count > 0 ? 0x80 : 0)));
  }
}

void PutNumber(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int k = bytes - 1; k >= 0; --k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// A format-1 file; note-offs go before note-ons at one tick, as sequencers
// write them.
std::vector<uint8_t> FiledBytes(int division, std::vector<TFiledTrack> tracks) {
  std::vector<uint8_t> file{'M', 'T', 'h', 'd'};
  PutNumber(file, 6, 4);
  PutNumber(file, 1, 2);
  PutNumber(file, static_cast<uint32_t>(tracks.size()), 2);
  PutNumber(file, static_cast<uint32_t>(division), 2);
  for (TFiledTrack& track : tracks) {
    std::stable_sort(track.events.begin(), track.events.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return (a.second[0] & 0xF0) == 0x80 && (b.second[0] & 0xF0) != 0x80;
    });
    std::vector<uint8_t> data;
    int32_t last = 0;
    for (const auto& [tick, bytes] : track.events) {
      PutVariable(data, static_cast<uint32_t>(tick - last));
      data.insert(data.end(), bytes.begin(), bytes.end());
      last = tick;
    }
    data.insert(data.end(), {0, 0xFF, 0x2F, 0});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutNumber(file, static_cast<uint32_t>(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());
  }
  return file;
}

// Velocities that vary as a player's do.
int Touch(int n) { return 40 + (n * 37) % 80; }

// Four tracks at 480 a quarter: a conductor with a tempo change inside a
// bar where the first staff rests and one between beats; chords, a bass
// whose program changes in the piece, a drum track of thirty keys and a key
// struck again while it sounds.
std::vector<uint8_t> BandFile() {
  constexpr int kDiv = 480;
  constexpr int kBarTicks = 4 * kDiv;
  TFiledTrack conductor;
  conductor.Metre(0, 4, 2).Tempo(0, 662983).Tempo(3 * kBarTicks + kDiv + kDiv / 2, 810811).Tempo(6 * kBarTicks, 500000);
  TFiledTrack piano;
  TFiledTrack bass;
  TFiledTrack drums;
  piano.Program(0, 0, 0);
  bass.Program(0, 32, 1);
  int n = 0;
  for (int bar = 0; bar < 8; ++bar) {
    for (int beat = 0; beat < 4; ++beat) {
      const int32_t t = bar * kBarTicks + beat * kDiv;
      // The first staff rests through bar 3, where the tempo changes.
      if (bar != 3) {
        for (int key : {60, 64, 67}) piano.Note(t, kDiv - 10, key + bar % 3, Touch(++n));
      }
      bass.Note(t, kDiv / 2, 40 + beat % 2 * 7, Touch(++n), 1);
      bass.Note(t + kDiv / 2, kDiv / 2, 43, Touch(++n), 1);
      for (int half = 0; half < 2; ++half) {
        drums.Note(t + half * kDiv / 2, kDiv / 4, 35 + (bar * 8 + beat * 2 + half) % 30, Touch(++n), 9);
      }
    }
    if (bar == 5) bass.Program(bar * kBarTicks + 2 * kDiv, 33, 1);
  }
  piano.Note(8 * kBarTicks, 2 * kDiv, 72, 90).Note(8 * kBarTicks + kDiv, kDiv, 72, 70);
  return FiledBytes(kDiv, {conductor, piano, bass, drums});
}

// A file without a tempo event at 96 a quarter, in 6/8, 3/8 and 12/8.
std::vector<uint8_t> CompoundFile() {
  constexpr int kDiv = 96;
  constexpr int kEighth = kDiv / 2;
  TFiledTrack conductor;
  conductor.Metre(0, 6, 3).Metre(4 * 6 * kEighth, 3, 3).Metre(4 * 6 * kEighth + 2 * 3 * kEighth, 12, 3);
  TFiledTrack melody;
  int32_t t = 0;
  int n = 0;
  for (int bar = 0; bar < 4; ++bar, t += 6 * kEighth) {
    for (int e = 0; e < 6; ++e) melody.Note(t + e * kEighth, kEighth - 4, 60 + e, Touch(++n));
  }
  for (int bar = 0; bar < 2; ++bar, t += 3 * kEighth) {
    melody.Note(t, kDiv, 67, Touch(++n));
    melody.Note(t + kDiv, kEighth, 65, Touch(++n));
  }
  for (int bar = 0; bar < 2; ++bar, t += 12 * kEighth) {
    for (int beat = 0; beat < 4; ++beat) melody.Note(t + beat * 3 * kEighth, 3 * kEighth, 60 + 2 * beat, Touch(++n));
  }
  return FiledBytes(kDiv, {conductor, melody});
}

// In a key of one flat, chords of two keys a semitone apart that the key
// spells on one line (G flat and G, B flat and B), and single notes of that
// line after them in the bar.
std::vector<uint8_t> SemitoneChordFile() {
  constexpr int kDiv = 480;
  TFiledTrack conductor;
  conductor.Metre(0, 4, 2).Key(0, -1);
  TFiledTrack melody;
  melody.Note(0, kDiv, 78, 80).Note(0, kDiv, 79, 81).Note(kDiv, kDiv, 79, 82).Note(2 * kDiv, kDiv, 78, 83);
  melody.Note(4 * kDiv, kDiv, 70, 84).Note(4 * kDiv, kDiv, 71, 85).Note(5 * kDiv, 3 * kDiv, 70, 86);
  return FiledBytes(kDiv, {conductor, melody});
}

std::filesystem::path WriteFiled(const std::string& name, const std::vector<uint8_t>& bytes) {
  const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The file converted into a score, saved and opened again.
std::unique_ptr<CVarentolio4Doc> ConvertedAndReopened(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path mid = WriteFiled(name + ".mid", bytes);
  CVarentolio4Doc midiDocument;
  std::string message;
  EXPECT_TRUE(OpenMidiDocument(midiDocument, mid.string(), message).Ok()) << message;
  std::filesystem::remove(mid);
  CMidi* midi = midiDocument.GetMidi();
  if (!midi) return nullptr;
  const TMidiToScoreOptions options;
  PrepareMidiForNotation(*midi, options.byChannel);
  QuantizeForConversion(*midi, options);
  CVarentolio4Doc scoreDocument;
  scoreDocument.SetScore(std::make_unique<CScore>());
  {
    CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
    CMidiToScoreConverter converter;
    converter.Setup();
    converter.SetMidi(midi);
    converter.SetOptions(options);
    EXPECT_EQ(converter.Run(scoreDocument), 1);
    converter.Cleanup();
  }
  const std::filesystem::path zid = WriteFiled(name + ".zid", ScoreBytes(*scoreDocument.GetScore()));
  midi->RemoveAllParts();
  auto opened = std::make_unique<CVarentolio4Doc>();
  EXPECT_TRUE(opened->OnOpenDocument(zid.string()));
  std::filesystem::remove(zid);
  return opened;
}

// The score played from the start of the bar on (from the start of the
// piece for a negative one): what the device heard.
TPlaybackLog PlayFromBar(CVarentolio4Doc* opened, int32_t fromBar = -1) {
  TPlaybackLog log;
  CMidi* model = opened ? opened->GetMidi() : nullptr;
  if (!model || model->GetPartCount() == 0) {
    ADD_FAILURE() << "no score was opened";
    return log;
  }
  int32_t fromTick = -1;
  if (fromBar >= 0) {
    const CMidiSystem* bar = model->GetPart(0)->GetFirstSystem();
    for (int32_t k = 0; k < fromBar && bar; ++k) bar = bar->GetNext();
    if (!bar) {
      ADD_FAILURE() << "the score has no bar " << fromBar;
      return log;
    }
    fromTick = bar->GetStartTick();
  }
  std::string error;
  EXPECT_TRUE(PlayIntoLog(*model, fromTick, log, error)) << error;
  return log;
}

// The last program each channel got before the first note-on.
std::map<int, int> ProgramsBeforeTheFirstNote(const TPlaybackLog& log) {
  std::map<int, int> programs;
  const double firstNote = log.noteOns.empty() ? 0 : log.noteOns.front().ms;
  for (const TPlayedProgramChange& change : log.programChanges) {
    if (change.ms <= firstNote) programs[change.channel] = change.program;
  }
  return programs;
}

std::vector<TTimedNoteOn> NoteOnsOf(const TPlaybackLog& log) {
  std::vector<TTimedNoteOn> played;
  for (const TPlayedNoteOn& note : log.noteOns) played.push_back({note.ms, note.key, note.velocity, 0});
  return played;
}

// A tempo of a fraction of a beat a minute (75.5) over 64 bars, tempo
// changes between the sixteenths (each later note moves with them), one in
// a bar where every staff rests and a ritardando of 40 small changes there.
std::vector<uint8_t> TempoMapFile() {
  constexpr int kDiv = 480;
  TFiledTrack conductor;
  conductor.Metre(0, 4, 2).Tempo(0, 794702);
  conductor.Tempo(16 * 4 * kDiv + 7, 600000).Tempo(20 * 4 * kDiv + 2 * kDiv + 61, 451000);
  for (int k = 0; k < 40; ++k) conductor.Tempo(30 * 4 * kDiv + 37 * k + 11, 500000 + 7919 * k);
  conductor.Tempo(40 * 4 * kDiv + 3, 794702);
  TFiledTrack melody;
  for (int bar = 0; bar < 64; ++bar) {
    if (bar == 30) continue;
    for (int beat = 0; beat < 4; ++beat) melody.Note((bar * 4 + beat) * kDiv, kDiv - 20, 60 + (bar + beat) % 12, Touch(bar + beat));
  }
  return FiledBytes(kDiv, {conductor, melody});
}

// One track in one voice: keys struck again while the note before sounds,
// held over one barline, over two, and struck in its own bar while tied on.
std::vector<uint8_t> RestruckFile() {
  constexpr int kDiv = 96;
  TFiledTrack melody;
  melody.Note(3 * kDiv, 3 * kDiv, 67, 70).Note(4 * kDiv + kDiv / 2, kDiv, 67, 71);
  melody.Note(8 * kDiv + kDiv, 8 * kDiv, 64, 72).Note(12 * kDiv + kDiv, kDiv, 64, 73);
  melody.Note(20 * kDiv, 6 * kDiv, 60, 74).Note(21 * kDiv, kDiv, 60, 75).Note(22 * kDiv, 2 * kDiv, 62, 76);
  return FiledBytes(kDiv, {melody});
}

// Keys struck again within a sixteenth, as players and drum machines strike
// them, at 192 a quarter: a drum roll played a little late in triplet
// sixteenths, a run of 32nds of one key on the grid, a strike just before a
// sixteenth's line that its key strikes on that line, and a note held over
// a barline whose key is struck twice more around the barline while it
// sounds, the first of them rounding onto the barline.
std::vector<uint8_t> CloseStrikesFile() {
  constexpr int kDiv = 192;
  constexpr int kBar = 4 * kDiv;
  TFiledTrack drums;
  for (int k = 0; k < 6; ++k) drums.Note(kDiv + 35 + 33 * k, 20, 38, Touch(k), 9);
  for (int k = 0; k < 8; ++k) drums.Note(kBar + 2 * kDiv + 24 * k, 10, 42, Touch(k + 6), 9);
  drums.Note(2 * kBar + 40, 6, 36, 90, 9).Note(2 * kBar + 48, 20, 36, 91, 9);
  // Overlapping strikes of one key: note-ons and note-offs as the file has them.
  drums.Add(4 * kBar - 77, {0x99, 36, 93}).Add(4 * kBar - 13, {0x99, 36, 103}).Add(4 * kBar - 2, {0x89, 36, 64});
  drums.Add(4 * kBar + 19, {0x99, 36, 104}).Add(4 * kBar + 21, {0x89, 36, 64}).Add(4 * kBar + 70, {0x89, 36, 64});
  drums.Note(5 * kBar, kDiv, 36, 95, 9);
  TFiledTrack bass;
  for (int k = 0; k < 20; ++k) bass.Note(k * kDiv, kDiv - 10, 40 + k % 5, Touch(k), 1);
  return FiledBytes(kDiv, {drums, bass});
}

// A file timed in frames of time code: 25 frames a second of 40 ticks,
// a note a second; its tempo events change nothing.
std::vector<uint8_t> TimeCodeFile() {
  TFiledTrack melody;
  melody.Tempo(0, 250000);
  for (int k = 0; k < 8; ++k) melody.Note(k * 1000, 500, 60 + k, Touch(k));
  std::vector<uint8_t> bytes = FiledBytes(96, {melody});
  bytes[12] = 0xE7;  // -25
  bytes[13] = 40;
  return bytes;
}

TEST(MidiPlayedAsFiled, EveryNoteOfTheFilesSoundsAtItsTimeKeyAndVelocity) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {{"band", BandFile()},          {"compound", CompoundFile()}, {"semitone-chords", SemitoneChordFile()},
               {"tempo-map", TempoMapFile()}, {"restruck", RestruckFile()}, {"time-code", TimeCodeFile()},
               {"close-strikes", CloseStrikesFile()}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    std::vector<TTimedNoteOn> filed;
    std::string error;
    ASSERT_TRUE(ReadMidiFileNoteTimes(file.bytes, filed, error)) << error;
    const std::vector<TTimedNoteOn> played = NoteOnsOf(PlayFromBar(ConvertedAndReopened(file.name, file.bytes).get()));
    EXPECT_EQ(played.size(), filed.size());
    EXPECT_EQ(CountNotesPlayedAsFiled(filed, played), static_cast<int32_t>(filed.size()));
  }
}

}  // namespace

// The bass's program change inside the piece sounds at its time on the
// bass's channel; a play started after it begins with that program, and a
// play from the start again with the first.
TEST(MidiPlayedAsFiled, AProgramChangeInsideATrackSoundsAtItsTime) {
  // Bar 6, beat 3, after two tempo changes: 13.5 quarters at the first tempo
  // and 8.5 at the second, the file's own.
  constexpr double kChangeMs = 13.5 * 662.983 + 8.5 * 810.811;
  constexpr double kToleranceMs = 10;
  const std::unique_ptr<CVarentolio4Doc> opened = ConvertedAndReopened("band-program", BandFile());
  const TPlaybackLog whole = PlayFromBar(opened.get());
  int bassChannel = -1;
  for (const auto& [channel, program] : ProgramsBeforeTheFirstNote(whole)) {
    if (program == 32) bassChannel = channel;
  }
  ASSERT_GE(bassChannel, 0) << "the bass's first program was not sent";
  std::vector<double> changedAt;
  for (const TPlayedProgramChange& change : whole.programChanges) {
    if (change.channel == bassChannel && change.program == 33) changedAt.push_back(change.ms);
  }
  ASSERT_EQ(changedAt.size(), 1u);
  EXPECT_NEAR(changedAt[0], kChangeMs, kToleranceMs);
  // With the bass's note of that tick.
  EXPECT_TRUE(std::any_of(whole.noteOns.begin(), whole.noteOns.end(), [&](const TPlayedNoteOn& note) {
    return note.channel == bassChannel && std::abs(note.ms - changedAt[0]) < 1.0;
  }));

  const TPlaybackLog later = PlayFromBar(opened.get(), 6);
  ASSERT_FALSE(later.noteOns.empty());
  EXPECT_EQ(ProgramsBeforeTheFirstNote(later)[bassChannel], 33);
  const TPlaybackLog again = PlayFromBar(opened.get());
  EXPECT_EQ(ProgramsBeforeTheFirstNote(again)[bassChannel], 32);
  EXPECT_EQ(NoteOnsOf(again).size(), whole.noteOns.size());
}

// A file inside a RIFF "RMID" container, after a chunk of odd length: the
// same notes at the same times as the file alone.
TEST(MidiPlayedAsFiled, TheNotesOfAFileInARiffContainerAreReadAsTheFileAlone) {
  const std::vector<uint8_t> smf = CompoundFile();
  std::vector<uint8_t> riff{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T', 3, 0, 0, 0, 1, 2, 3, 0,
                            'd', 'a', 't', 'a'};
  for (int k = 0; k < 4; ++k) riff.push_back(static_cast<uint8_t>(smf.size() >> (8 * k)));
  riff.insert(riff.end(), smf.begin(), smf.end());
  std::vector<TTimedNoteOn> alone;
  std::vector<TTimedNoteOn> wrapped;
  std::string error;
  ASSERT_TRUE(ReadMidiFileNoteTimes(smf, alone, error)) << error;
  ASSERT_TRUE(ReadMidiFileNoteTimes(riff, wrapped, error)) << error;
  ASSERT_EQ(wrapped.size(), alone.size());
  EXPECT_EQ(CountNotesPlayedAsFiled(alone, wrapped), static_cast<int32_t>(alone.size()));
  riff[24] = 'D';
  EXPECT_FALSE(ReadMidiFileNoteTimes(riff, wrapped, error));
  EXPECT_EQ(error, "byte 0: a RIFF file without the data chunk of a Standard MIDI File");
}
