// Playing into a WAV file, the run moves its clocks straight from one record
// due to the next or to a block boundary: notes whose times fall between
// milliseconds and between blocks still sound at their own time, and every
// block is in the file. A sine instrument of the tests' own starts and stops
// at the exact frame of each message, so the file shows where each landed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "midi/Midi.h"
#include "midi/MidiTempo.h"
#include "playback/PlaybackRun.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/VstTestSupport.h"
#include "score/model/Score.h"

namespace {

constexpr double kFramesPerMs = 44.1;

// Bars of 4/4 in sixteenths, a note and a rest in turn.
std::string SixteenthScore(int barCount) {
  std::string bars;
  for (int bar = 1; bar <= barCount; ++bar) {
    bars += "<measure number=\"" + std::to_string(bar) + "\">";
    if (bar == 1) {
      bars += "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
              "<clef><sign>G</sign><line>2</line></clef></attributes>";
    }
    for (int k = 0; k < 8; ++k) {
      bars += std::string("<note><pitch><step>") + (k % 2 ? "E" : "A") +
              "</step><octave>4</octave></pitch><duration>1</duration><instrument id=\"P1-I1\"/></note>"
              "<note><rest/><duration>1</duration></note>";
    }
    bars += "</measure>";
  }
  return "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
         "<part-name>Piano</part-name><score-instrument id=\"P1-I1\"><instrument-name>Piano</instrument-name>"
         "</score-instrument></score-part></part-list><part id=\"P1\">" +
         bars + "</part></score-partwise>";
}

// The first frame from `from` on whose sample is not silent; -1 when none is
// before `to`.
long FirstSounding(const std::vector<int16_t>& left, long from, long to) {
  for (long i = std::max(from, 0L); i < to && i < static_cast<long>(left.size()); ++i) {
    if (std::abs(int{left[static_cast<size_t>(i)]}) > 8) return i;
  }
  return -1;
}

// The score imported, saved and opened again into the document.
[[nodiscard]] bool OpenAsSaved(CVarentolio4Doc& doc, const std::string& score) {
  const std::string xml = TestWavPath("score.xml");
  const std::string zid = TestWavPath("score.zid");
  std::ofstream(xml) << score;
  {
    CVarentolio4Doc imported;
    imported.SetScore(std::make_unique<CScore>());
    CMusicXmlImport importer(imported.GetScore(), nullptr);
    {
      CEditTransaction transaction(&imported, nullptr, imported.GetIdCounter());
      if (importer.Import(transaction, xml) == 0) return false;
    }
    importer.ApplyInstrumentSettings();
    if (!imported.OnSaveDocument(zid)) return false;
  }
  return doc.OnOpenDocument(zid) && doc.GetMidi();
}

std::string SineChain() { return std::string(TEST_PLUGIN_DIR) + "/test_sine.so\n"; }

// ALSA reads the test's configuration while the scope lasts: the null PCM
// as the default device, with a control plug-in of the tests' own that has
// no controls. The library reads its configuration again when the path
// changes.
class CNullSoundCard {
 public:
  CNullSoundCard() {
    const std::string config = TestWavPath("asound.conf");
    std::ofstream(config) << "pcm.!default { type null }\nctl.!default { type no_controls }\n"
                             "ctl_type.no_controls { lib \"" TEST_PLUGIN_DIR "/alsa_no_controls.so\" }\n";
    if (const char* previous = std::getenv(kVariable)) m_previous = previous;
    setenv(kVariable, config.c_str(), 1);
  }
  ~CNullSoundCard() {
    if (m_previous) {
      setenv(kVariable, m_previous->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
  }
  CNullSoundCard(const CNullSoundCard&) = delete;
  CNullSoundCard& operator=(const CNullSoundCard&) = delete;

 private:
  static constexpr const char* kVariable = "ALSA_CONFIG_PATH";
  std::optional<std::string> m_previous;
};

}  // namespace

TEST(PlaybackRun, NotesBetweenBlocksSoundAtTheirOwnFrameAndEveryBlockIsKept) {
  CVarentolio4Doc doc;
  ASSERT_TRUE(OpenAsSaved(doc, SixteenthScore(2)));
  // A sixteenth of 109.375 ms: most notes fall between milliseconds.
  doc.GetMidi()->GetTempoEvent()->SetMicrosecondsPerQuarter(437500);
  const std::string wav = TestWavPath("sixteenths.wav");

  TPlaybackRunOptions options;
  options.chain = SineChain();
  options.tailMs = 230;
  TPlaybackRunResult result;
  ASSERT_TRUE(PlayToWavFile(*doc.GetMidi(), wav, options, result)) << result.error;
  const TWavFile file = ReadWav(wav);
  ASSERT_EQ(file.channels, 2);
  ASSERT_EQ(file.samples.size(), size_t{result.blocks} * 882 * 2);
  std::vector<int16_t> left;
  for (size_t i = 0; i < file.samples.size(); i += 2) left.push_back(file.samples[i]);

  const double noteMs = doc.GetMidi()->GetTempoEvent()->GetMicrosecondsPerQuarter() / 4000.0;
  // The last note ends a sixteenth before the end of bar 2.
  EXPECT_NEAR(result.playMs, 31 * noteMs, 2.0);
  // The play and the tail, in whole blocks of 20 ms.
  EXPECT_EQ(result.blocks, static_cast<uint32_t>(std::ceil((result.playMs + options.tailMs) / 20.0)));

  for (int k = 0; k < 16; ++k) {
    const double at = 2 * k * noteMs;
    const auto due = static_cast<long>(std::floor(at * kFramesPerMs));
    // A message plays at the first millisecond at or after its time and
    // keeps that place in the block, one block later than it came.
    const long onset = FirstSounding(left, due - 2000, due + 2000);
    EXPECT_GE(onset, due) << "note " << k;
    EXPECT_LE(onset, due + static_cast<long>(kFramesPerMs) + 2) << "note " << k;
    // The note-off came too: the rest after the note is silent.
    const auto rest = static_cast<long>((at + 1.5 * noteMs) * kFramesPerMs);
    EXPECT_EQ(FirstSounding(left, rest, rest + 1000), -1) << "note " << k << " still sounds in its rest";
  }
}

// To the sound card the play keeps the steady clock's pace and ends with the
// score; a machine without sound hardware gets its output device from ALSA's
// null PCM.
TEST(PlaybackRun, ToTheSoundCardAtItsOwnPaceUntilTheScoreEnds) {
  CVarentolio4Doc doc;
  ASSERT_TRUE(OpenAsSaved(doc, SixteenthScore(1)));
  const double noteMs = doc.GetMidi()->GetTempoEvent()->GetMicrosecondsPerQuarter() / 4000.0;
  const CNullSoundCard card;
  TPlaybackRunOptions options;
  options.chain = SineChain();
  options.tailMs = 50;
  TPlaybackRunResult result;
  ASSERT_TRUE(PlayToSoundCard(*doc.GetMidi(), options, result)) << result.error;
  // The last note ends a sixteenth before the bar's end. The upper bound only
  // says the play stops with the score: a loaded test machine may lag a lot.
  EXPECT_GE(result.playMs, 15 * noteMs - 20);
  EXPECT_LE(result.playMs, 2 * 15 * noteMs + 3000);
}

// An effect added after the built-in General MIDI instrument keeps the
// instrument's sound and changes it: the tests' effect that silences the
// right channel leaves the left one sounding and the right one still.
TEST(PlaybackRun, AnEffectAfterTheBuiltInInstrumentKeepsItsSoundAndChangesIt) {
  const std::string soundFont = FindDefaultPluginPath();
  ASSERT_FALSE(soundFont.empty()) << "the General MIDI SoundFont is installed by tools/install-deps.sh";
  CVarentolio4Doc doc;
  ASSERT_TRUE(OpenAsSaved(doc, SixteenthScore(1)));
  struct TLevels {
    double left = 0;
    double right = 0;
  };
  const auto play = [&](const std::string& chain) {
    TPlaybackRunOptions options;
    options.chain = chain;
    options.tailMs = 100;
    TPlaybackRunResult result;
    const std::string wav = TestWavPath("effect.wav");
    EXPECT_TRUE(PlayToWavFile(*doc.GetMidi(), wav, options, result)) << result.error;
    const TWavFile file = ReadWav(wav);
    TLevels levels;
    for (size_t k = 0; k + 1 < file.samples.size(); k += 2) {
      levels.left = std::max(levels.left, std::abs(static_cast<double>(file.samples[k])));
      levels.right = std::max(levels.right, std::abs(static_cast<double>(file.samples[k + 1])));
    }
    return levels;
  };
  const TLevels alone = play(soundFont + "\n");
  const TLevels withEffect = play(soundFont + "\n" + TEST_PLUGIN_DIR + "/test_left.so\n");
  EXPECT_GT(alone.left, 1000);
  EXPECT_GT(alone.right, 1000);
  EXPECT_GT(withEffect.left, 1000) << "the effect silenced the instrument";
  EXPECT_LT(withEffect.right, 8) << "the effect left the sound as it was";
}
