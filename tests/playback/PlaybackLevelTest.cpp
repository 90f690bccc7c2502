// The level of a whole play through the built-in instrument: a dozen
// instruments at full volume playing forte chords and a lone soft melody
// both come out at a listening level, and not one sample clips.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "playback/PlaybackRun.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/VstTestSupport.h"
#include "score/model/Score.h"

namespace {

// One part a staff, 4/4 in quarters at 200 to the minute, every part at its
// program and volume.
struct TLevelPart {
  int program;
  int volume;
  std::string bar;
};

std::string LevelNote(const char* step, int octave, bool chord, const char* id) {
  return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>" +
         std::to_string(octave) + "</octave></pitch><duration>1</duration><instrument id=\"" + id + "-I1\"/></note>";
}

std::string LevelScore(const std::vector<TLevelPart>& parts, const char* dynamics, int bars) {
  std::string list, music;
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string id = "P" + std::to_string(k + 1);
    list += "<score-part id=\"" + id + "\"><part-name>" + id + "</part-name><score-instrument id=\"" + id +
            "-I1\"><instrument-name>" + id + "</instrument-name></score-instrument><midi-instrument id=\"" + id +
            "-I1\"><midi-channel>" + std::to_string(k < 9 ? k + 1 : k + 2) + "</midi-channel><midi-program>" +
            std::to_string(parts[k].program) + "</midi-program><volume>" + std::to_string(parts[k].volume) +
            "</volume></midi-instrument></score-part>";
    music += "<part id=\"" + id + "\">";
    for (int bar = 1; bar <= bars; ++bar) {
      music += "<measure number=\"" + std::to_string(bar) + "\">";
      if (bar == 1) {
        music += "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                 "<clef><sign>G</sign><line>2</line></clef></attributes><direction><direction-type><dynamics><" +
                 std::string(dynamics) + "/></dynamics></direction-type><sound tempo=\"200\"/></direction>";
      }
      music += parts[k].bar + "</measure>";
    }
    music += "</part>";
  }
  return "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>" + list + "</part-list>" + music +
         "</score-partwise>";
}

// Twelve instruments, each a four-note chord on every beat, at full volume.
std::string DenseScore() {
  std::vector<TLevelPart> parts;
  const int programs[] = {1, 49, 41, 42, 43, 57, 61, 72, 74, 69, 25, 20};
  for (int k = 0; k < 12; ++k) {
    const std::string id = "P" + std::to_string(k + 1);
    std::string chord = LevelNote("C", 4, false, id.c_str()) + LevelNote("E", 4, true, id.c_str()) +
                        LevelNote("G", 4, true, id.c_str()) + LevelNote("C", 5, true, id.c_str());
    parts.push_back({programs[k], 100, chord + chord + chord + chord});
  }
  return LevelScore(parts, "ff", 1);
}

// A lone piano, a soft note on every other beat.
std::string SparseScore() {
  const std::string rest = "<note><rest/><duration>1</duration></note>";
  return LevelScore({{1, 80, LevelNote("E", 4, false, "P1") + rest + LevelNote("G", 4, false, "P1") + rest}}, "p", 2);
}

class PlaybackLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string soundFont = FindDefaultPluginPath();
    ASSERT_FALSE(soundFont.empty()) << "the General MIDI SoundFont is installed by tools/install-deps.sh";
    settings.CreateSettingsSet(false);
    settings.DeclareString(1824, false, soundFont + "\n", false);
    previous = SetAppSettings(&settings);
  }
  void TearDown() override { SetAppSettings(previous); }

  // The score imported, saved, opened and played into a WAV file.
  TWavFile Play(const std::string& name, const std::string& score) {
    const std::string xml = TestWavPath(name + ".xml"), zid = TestWavPath(name + ".zid");
    const std::string wav = TestWavPath(name + ".wav");
    std::ofstream(xml) << score;
    {
      CVarentolio4Doc imported;
      imported.SetScore(std::make_unique<CScore>());
      CMusicXmlImport importer(imported.GetScore(), nullptr);
      {
        CEditTransaction transaction(&imported, nullptr, imported.GetIdCounter());
        EXPECT_NE(importer.Import(transaction, xml), 0);
      }
      importer.ApplyInstrumentSettings();
      EXPECT_TRUE(imported.OnSaveDocument(zid));
    }
    CVarentolio4Doc doc;
    EXPECT_TRUE(doc.OnOpenDocument(zid));
    if (!doc.GetMidi()) return {};
    TPlaybackRunOptions options;
    options.tailMs = 200;
    TPlaybackRunResult result;
    EXPECT_TRUE(PlayToWavFile(*doc.GetMidi(), wav, options, result)) << result.error;
    return ReadWav(wav);
  }

  IPropertiesOwner settings;
  IPropertiesOwner* previous = nullptr;
};

struct TLevel {
  double rmsDb = -200;
  size_t clipped = 0;
};

TLevel LevelOf(const TWavFile& wav) {
  TLevel level;
  double sum = 0;
  for (int16_t sample : wav.samples) {
    sum += static_cast<double>(sample) * sample;
    if (sample >= 32767 || sample <= -32768) ++level.clipped;
  }
  if (!wav.samples.empty() && sum > 0) {
    level.rmsDb = 10 * std::log10(sum / static_cast<double>(wav.samples.size()) / (32768.0 * 32768.0));
  }
  return level;
}

}  // namespace

TEST_F(PlaybackLevel, ADenseAndASparseScoreBothPlayAtAListeningLevelWithoutClipping) {
  // Unlevelled, the dozen instruments run far past full scale and the lone
  // melody sounds some 35 dB below it.
  const struct {
    const char* name;
    std::string score;
  } cases[] = {{"dense", DenseScore()}, {"sparse", SparseScore()}};
  for (const auto& each : cases) {
    const TWavFile wav = Play(each.name, each.score);
    ASSERT_GT(wav.samples.size(), 44100u * 2) << each.name;
    const TLevel level = LevelOf(wav);
    EXPECT_GE(level.rmsDb, -20.0) << each.name;
    EXPECT_LE(level.rmsDb, -12.0) << each.name;
    EXPECT_EQ(level.clipped, 0u) << each.name;
  }
}
