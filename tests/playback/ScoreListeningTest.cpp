// A score made the way a user makes one (MusicXML imported, saved, opened
// again) played through the program's whole playback path into a WAV file,
// and listened to with a small FFT: every note's pitch, the onsets, the
// instrument heard, the drums, the level and the file's length.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "instruments/drums/AutoDrumTrack.h"
#include "midi/Midi.h"
#include "midi/MidiTempo.h"
#include "platform/paths/Paths.h"
#include "playback/PlaybackRun.h"
#include "playback/vst/LevelKeeper.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/VstTestSupport.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/ScratchUserFolders.h"

namespace {

constexpr double kRate = 44100.0;

// Three parts, a bar of 4/4 each, divisions of a sixteenth: a piano (program
// 1 in the file), a violin (41) and a drum staff with a snare (key 39).
//   bar 1: piano C4 E4 G4 C5 in quarters
//   bar 2: violin A4 D5 E5 A5 in quarters
//   bar 3: snare in eight sixteenths, then a half rest
//   bar 4: piano C4 E4 G4 C5 together, forte, a whole bar
//   bar 5: piano A4, a half, then a half rest
//   bar 6: violin A4, a half, then a half rest
std::string Note(const char* step, int octave, int duration, const char* instrument, bool chord = false) {
  return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>" +
         std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(duration) +
         "</duration><instrument id=\"" + instrument + "\"/></note>";
}
std::string Rest(int duration) { return "<note><rest/><duration>" + std::to_string(duration) + "</duration></note>"; }
std::string Bar(int number, const std::string& body, const std::string& attributes = "") {
  return "<measure number=\"" + std::to_string(number) + "\">" + attributes + body + "</measure>";
}
std::string Attributes(const char* clef, int line) {
  return std::string("<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time>") +
         "<clef><sign>" + clef + "</sign><line>" + std::to_string(line) + "</line></clef></attributes>";
}

std::string ThreeStaffScore() {
  const std::string whole = Rest(16), half = Rest(8);
  std::string piano = Bar(1, Note("C", 4, 4, "P1-I1") + Note("E", 4, 4, "P1-I1") + Note("G", 4, 4, "P1-I1") +
                                 Note("C", 5, 4, "P1-I1"),
                          Attributes("G", 2)) +
                      Bar(2, whole) + Bar(3, whole) +
                      Bar(4, "<direction><direction-type><dynamics><f/></dynamics></direction-type></direction>" +
                                 Note("C", 4, 16, "P1-I1") + Note("E", 4, 16, "P1-I1", true) +
                                 Note("G", 4, 16, "P1-I1", true) + Note("C", 5, 16, "P1-I1", true)) +
                      Bar(5, Note("A", 4, 8, "P1-I1") + half) + Bar(6, whole);
  std::string violin = Bar(1, whole, Attributes("G", 2)) +
                       Bar(2, Note("A", 4, 4, "P2-I1") + Note("D", 5, 4, "P2-I1") + Note("E", 5, 4, "P2-I1") +
                                  Note("A", 5, 4, "P2-I1")) +
                       Bar(3, whole) + Bar(4, whole) + Bar(5, whole) + Bar(6, Note("A", 4, 8, "P2-I1") + half);
  std::string snare;
  for (int k = 0; k < 8; ++k) {
    snare += "<note><unpitched><display-step>C</display-step><display-octave>5</display-octave></unpitched>"
             "<duration>1</duration><instrument id=\"P3-I1\"/></note>";
  }
  std::string drums = Bar(1, whole, Attributes("percussion", 2)) + Bar(2, whole) + Bar(3, snare + half) +
                      Bar(4, whole) + Bar(5, whole) + Bar(6, whole);
  auto scorePart = [](const char* id, const char* name, const char* midi) {
    return std::string("<score-part id=\"") + id + "\"><part-name>" + name + "</part-name><score-instrument id=\"" +
           id + "-I1\"><instrument-name>" + name + "</instrument-name></score-instrument><midi-instrument id=\"" + id +
           "-I1\">" + midi + "</midi-instrument></score-part>";
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"3.1\"><part-list>" +
         scorePart("P1", "Piano", "<midi-channel>1</midi-channel><midi-program>1</midi-program>") +
         scorePart("P2", "Violin", "<midi-channel>2</midi-channel><midi-program>41</midi-program>") +
         scorePart("P3", "Drums", "<midi-channel>10</midi-channel><midi-unpitched>39</midi-unpitched>") +
         "</part-list><part id=\"P1\">" + piano + "</part><part id=\"P2\">" + violin + "</part><part id=\"P3\">" +
         drums + "</part></score-partwise>";
}

// The left channel, as floats of full scale 1.
std::vector<double> Left(const TWavFile& wav) {
  std::vector<double> left;
  for (size_t k = 0; k < wav.samples.size(); k += 2) left.push_back(wav.samples[k] / 32768.0);
  return left;
}

// Magnitudes of the spectrum of a Hann-windowed stretch, zero-padded to a
// power of two, by an iterative radix-2 FFT.
std::vector<double> Spectrum(const std::vector<double>& signal, size_t from, size_t length, size_t size) {
  std::vector<std::complex<double>> x(size);
  for (size_t i = 0; i < length && from + i < signal.size(); ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length));
    x[i] = signal[from + i] * w;
  }
  for (size_t i = 1, j = 0; i < size; ++i) {
    size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= size; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < size; i += len) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
  std::vector<double> magnitudes(size / 2);
  for (size_t k = 0; k < size / 2; ++k) magnitudes[k] = std::abs(x[k]);
  return magnitudes;
}

constexpr size_t kFftSize = 32768;

// The frequency of the strongest peak within a semitone of the expected one,
// refined between bins; 0 when that peak is 20 dB below the strongest of
// the whole spectrum (another note sounds, or none).
double PeakNear(const std::vector<double>& spectrum, double expected) {
  const double binHz = kRate / kFftSize;
  const auto low = static_cast<size_t>(expected * std::pow(2.0, -1 / 12.0) / binHz);
  const auto high = static_cast<size_t>(expected * std::pow(2.0, 1 / 12.0) / binHz);
  size_t best = low;
  for (size_t k = low; k <= high; ++k) {
    if (spectrum[k] > spectrum[best]) best = k;
  }
  if (spectrum[best] < 0.1 * *std::max_element(spectrum.begin(), spectrum.end())) return 0;
  const double a = std::log(spectrum[best - 1]), b = std::log(spectrum[best]), c = std::log(spectrum[best + 1]);
  return (static_cast<double>(best) + 0.5 * (a - c) / (a - 2 * b + c)) * binHz;
}

double Cents(double frequency, double expected) { return 1200 * std::log2(frequency / expected); }
double MidiHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// Where a note starts near the expected time: the first quarter
// millisecond at which the level over a millisecond has risen a fifth of the
// way from what sounded before to the note's peak.
double OnsetMs(const std::vector<double>& signal, double expectedMs) {
  auto level = [&](double ms) {
    if (ms < 0) return 0.0;
    const auto from = static_cast<size_t>(ms * kRate / 1000);
    double sum = 0;
    for (size_t i = from; i < from + 44 && i < signal.size(); ++i) sum += signal[i] * signal[i];
    return std::sqrt(sum / 44);
  };
  double before = 0, peak = 0;
  for (double ms = expectedMs - 30; ms < expectedMs - 12; ms += 0.25) before = std::max(before, level(ms));
  for (double ms = expectedMs - 10; ms < expectedMs + 40; ms += 0.25) peak = std::max(peak, level(ms));
  for (double ms = expectedMs - 10; ms < expectedMs + 40; ms += 0.25) {
    if (level(ms) > before + 0.2 * (peak - before)) return ms;
  }
  return -1;
}

// The strengths of the first eight harmonics of a note, scaled to the
// strongest: a sound's colour.
std::vector<double> Harmonics(const std::vector<double>& spectrum, double fundamental) {
  std::vector<double> h;
  const double binHz = kRate / kFftSize;
  for (int n = 1; n <= 8; ++n) {
    const auto at = static_cast<size_t>(n * fundamental / binHz);
    double peak = 0;
    for (size_t k = at - 3; k <= at + 3; ++k) peak = std::max(peak, spectrum[k]);
    h.push_back(peak);
  }
  const double top = *std::max_element(h.begin(), h.end());
  for (double& v : h) v /= top;
  return h;
}

class ScoreListening : public ::testing::Test {
 protected:
  void SetUp() override {
    soundFont = FindDefaultPluginPath();
    ASSERT_FALSE(soundFont.empty()) << "the General MIDI SoundFont is installed by tools/install-deps.sh";
    settings.CreateSettingsSet(false);
    settings.DeclareString(1824, false, soundFont + "\n", false);
    previous = SetAppSettings(&settings);
  }
  void TearDown() override { SetAppSettings(previous); }

  std::string soundFont;
  IPropertiesOwner settings;
  IPropertiesOwner* previous = nullptr;
};

}  // namespace

TEST_F(ScoreListening, ASavedAndReopenedScorePlaysEveryStaffWithItsInstruments) {
  const std::string xml = TestWavPath("three.xml");
  const std::string zid = TestWavPath("three.zid");
  const std::string wav = TestWavPath("three.wav");
  std::ofstream(xml) << ThreeStaffScore();
  {
    CVarentolio4Doc imported;
    imported.SetScore(std::make_unique<CScore>());
    CMusicXmlImport importer(imported.GetScore(), nullptr);
    {
      CEditTransaction transaction(&imported, nullptr, imported.GetIdCounter());
      ASSERT_NE(importer.Import(transaction, xml), 0);
    }
    importer.ApplyInstrumentSettings();
    ASSERT_TRUE(imported.OnSaveDocument(zid));
  }
  CVarentolio4Doc doc;
  ASSERT_TRUE(doc.OnOpenDocument(zid));
  std::vector<CStaff*> staves;
  for (int p = 0; p < doc.GetScore()->GetPartCount(); ++p) {
    const CSystemManager* grid = doc.GetScore()->GetPartAt(p)->GetGrid();
    for (int32_t k = 0; k < grid->GetStaffCount(); ++k) staves.push_back(grid->GetStaff(k));
  }
  ASSERT_EQ(staves.size(), 3u);
  // The violin keeps its program (41 in the file counts from 1).
  EXPECT_EQ(staves[1]->GetVoiceProgram(0), 40);
  EXPECT_TRUE(staves[2]->IsPercussionStaff());

  TPlaybackRunOptions options;
  options.tailMs = 1000;
  TPlaybackRunResult result;
  ASSERT_TRUE(PlayToWavFile(*doc.GetMidi(), wav, options, result)) << result.error;
  const TWavFile file = ReadWav(wav);
  ASSERT_EQ(file.rate, 44100u);
  ASSERT_EQ(file.channels, 2);
  // Every block rendered is in the file, and the file is the play and the tail.
  ASSERT_EQ(file.samples.size(), size_t{result.blocks} * 882 * 2);
  const double quarterMs = doc.GetMidi()->GetTempoEvent()->GetMicrosecondsPerQuarter() / 1000.0;
  const double barMs = 4 * quarterMs;
  // The last note ends half-way through bar 6.
  const double scoreMs = 5.5 * barMs;
  const double fileMs = static_cast<double>(result.blocks) * 20;
  EXPECT_GE(fileMs, scoreMs + options.tailMs);
  EXPECT_LE(fileMs, scoreMs + options.tailMs + 60);
  const std::vector<double> left = Left(file);

  // The snare's sixteenths of 150 ms start at their time after a fixed
  // latency, not on the 20 ms blocks.
  std::vector<double> late;
  for (int k = 0; k < 8; ++k) {
    const double at = 2 * barMs + k * quarterMs / 4;
    late.push_back(OnsetMs(left, at + 5) - at);
  }
  std::vector<double> sorted = late;
  std::sort(sorted.begin(), sorted.end());
  const double latency = sorted[sorted.size() / 2];
  EXPECT_GE(latency, 0);
  EXPECT_LE(latency, 20);
  for (size_t k = 0; k < late.size(); ++k) EXPECT_NEAR(late[k], latency, 2.0) << "sixteenth " << k;

  // Each note's pitch, from 60 ms into the note for 250 ms.
  struct TPitch {
    double atMs;
    int key;
    const char* what;
  };
  const std::vector<TPitch> pitches = {
      {0, 60, "piano C4"},          {quarterMs, 64, "piano E4"},          {2 * quarterMs, 67, "piano G4"},
      {3 * quarterMs, 72, "piano C5"}, {barMs, 69, "violin A4"},        {barMs + quarterMs, 74, "violin D5"},
      {barMs + 2 * quarterMs, 76, "violin E5"}, {barMs + 3 * quarterMs, 81, "violin A5"},
      {4 * barMs, 69, "piano A4"},  {5 * barMs, 69, "violin A4, bar 6"},
  };
  std::vector<std::vector<double>> colours;
  for (const TPitch& p : pitches) {
    const auto from = static_cast<size_t>((p.atMs + 60) * kRate / 1000);
    const std::vector<double> spectrum = Spectrum(left, from, static_cast<size_t>(0.25 * kRate), kFftSize);
    const double heard = PeakNear(spectrum, MidiHz(p.key));
    ASSERT_GT(heard, 0) << p.what << ": not heard";
    EXPECT_NEAR(Cents(heard, MidiHz(p.key)), 0, 10) << p.what;
    if (p.key == 69 && p.atMs >= 4 * barMs) colours.push_back(Harmonics(spectrum, heard));
  }
  // The same A4 on the piano and on the violin: the violin is heard, not a
  // second piano. Its colour differs, and it holds its level where the
  // piano's dies away.
  ASSERT_EQ(colours.size(), 2u);
  double distance = 0;
  for (size_t n = 0; n < colours[0].size(); ++n) distance += std::abs(colours[0][n] - colours[1][n]);
  EXPECT_GT(distance, 0.25) << "the violin sounds like the piano";
  auto levelDb = [&](double fromMs) {
    double sum = 0;
    const auto from = static_cast<size_t>(fromMs * kRate / 1000), count = static_cast<size_t>(0.1 * kRate);
    for (size_t i = from; i < from + count; ++i) sum += left[i] * left[i];
    return 10 * std::log10(sum / static_cast<double>(count));
  };
  EXPECT_GT(levelDb(4 * barMs + 50) - levelDb(4 * barMs + 1000), 6.0) << "the piano holds its A4";
  EXPECT_LT(levelDb(5 * barMs + 50) - levelDb(5 * barMs + 1000), 3.0) << "the violin's A4 dies away";

  // The drums sound: the snare bar is loud where nothing else plays.
  auto peakIn = [&](double fromMs, double toMs) {
    double peak = 0;
    for (auto i = static_cast<size_t>(fromMs * kRate / 1000); i < static_cast<size_t>(toMs * kRate / 1000); ++i) {
      peak = std::max(peak, std::abs(left[i]));
    }
    return 20 * std::log10(std::max(peak, 1e-9));
  };
  EXPECT_GT(peakIn(2 * barMs, 2 * barMs + 2 * quarterMs), -30.0) << "no drums";
  // The forte chord peaks near -6 dBFS as the instrument plays it; the
  // output lifts the quiet piece towards its floor, which would take the
  // chord past full scale: it brings the gain down with the chord's entry,
  // and the chord stays loud, under the ceiling. Nothing clips.
  const double chordDb = peakIn(3 * barMs, 4 * barMs);
  EXPECT_LE(chordDb, 20 * std::log10(CLevelKeeper::kCeiling) + 1e-6);
  EXPECT_GT(chordDb, 20 * std::log10(CLevelKeeper::kCeiling) - 6.0);
  for (int16_t sample : file.samples) ASSERT_LT(std::abs(int{sample}), 32767);
}

// A style the program ships (resources/Style, made by its own drum pattern
// generator) as a score's automatic drum track: over four bars of rests the
// drums are heard, the Rock Beat's hi-hat on every eighth and its snare on
// beats two and four, and the drums only.
TEST_F(ScoreListening, AShippedDrumStylePlaysAsTheScoresDrumTrack) {
  ScratchUserFolders folders;
  SetProgramFolder(TEST_RESOURCE_DIR);
  const std::string xml = TestWavPath("rests.xml");
  const std::string wav = TestWavPath("drums.wav");
  std::string bars;
  for (int k = 1; k <= 4; ++k) bars += Bar(k, Rest(16), k == 1 ? Attributes("G", 2) : "");
  std::ofstream(xml) << "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
                        "<part-name>Piano</part-name></score-part></part-list><part id=\"P1\">" +
                            bars + "</part></score-partwise>";
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  CMusicXmlImport importer(doc.GetScore(), nullptr);
  {
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    ASSERT_NE(importer.Import(transaction, xml), 0);
  }
  importer.ApplyInstrumentSettings();
  CAutoDrumTrack drums;
  drums.Reset();
  drums.InsertFrom("Rock Beat", 0);
  ASSERT_TRUE(drums.LoadStyles()) << "the shipped style is read from the program's Style folder";
  auto midi = std::make_unique<CMidi>();
  midi->AttachToScore(doc.GetScore());
  doc.SetMidi(std::move(midi));
  doc.GetScore()->SetDrumTrack(&drums, doc.GetScore()->GetPartAt(0));

  TPlaybackRunOptions options;
  options.tailMs = 200;
  TPlaybackRunResult result;
  ASSERT_TRUE(PlayToWavFile(*doc.GetMidi(), wav, options, result)) << result.error;
  const std::vector<double> left = Left(ReadWav(wav));
  const double quarterMs = doc.GetMidi()->GetTempoEvent()->GetMicrosecondsPerQuarter() / 1000.0;
  const auto peakIn = [&](double fromMs, double toMs) {
    double peak = 0;
    for (auto i = static_cast<size_t>(fromMs * kRate / 1000); i < static_cast<size_t>(toMs * kRate / 1000) && i < left.size();
         ++i) {
      peak = std::max(peak, std::abs(left[i]));
    }
    return 20 * std::log10(std::max(peak, 1e-9));
  };
  // Every eighth of every bar strikes; the hi-hat's high partials are heard
  // where a piano's would not be.
  for (int eighth = 0; eighth < 32; ++eighth) {
    const double at = eighth * quarterMs / 2;
    EXPECT_GT(peakIn(at, at + 40), -40.0) << "eighth " << eighth;
  }
  const std::vector<double> hat = Spectrum(left, static_cast<size_t>((quarterMs / 2) * kRate / 1000), 2048, 4096);
  double high = 0, low = 0;
  for (size_t k = 0; k < hat.size(); ++k) (k * kRate / 4096 > 5000 ? high : low) += hat[k] * hat[k];
  EXPECT_GT(high / (high + low), 0.05) << "no cymbal in the second eighth";
  // The snare's beats are louder than the hi-hat's eighths between them.
  EXPECT_GT(peakIn(quarterMs, quarterMs + 40), peakIn(quarterMs / 2, quarterMs / 2 + 40) + 3.0);
}
