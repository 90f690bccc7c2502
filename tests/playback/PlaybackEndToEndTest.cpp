#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "editing/undo/DirectTransaction.h"
#include "midi/MidiTrack.h"
#include "notation/BarlineChunk.h"
#include "platform/strings/StringTable.h"
#include "playback/PlaybackEngineFixture.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/RtAudioWaveOutput.h"
#include "playback/vst/WaveOutput.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

using PlaybackEndToEnd = PlaybackEngineFixture;

// A score of two parts of four columns each, columns 1 and 2 repeated
// (play order 0 1 2 1 2 3), with an instrument of its own for each part.
struct TwoPartsWithARepeat {
  TwoPartsWithARepeat() : s(1, 4) {
    auto owned = std::make_unique<CPart>(s.doc.NewObjectId());
    owned->CreateDefaultGrid(s.score);
    CSystemManager* grid = owned->GetGrid();
    for (int i = 1; i < 4; ++i) grid->InsertSystem(DirectTransaction(), i, 0);
    CPart* part = owned.get();
    s.score->AddPart(std::move(owned));
    parts = {s.midiPart, CreatePartTwin(part, s.midi)};
    for (CSystemManager* g : {s.grid, grid}) {
      g->GetSystem(1)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineRepeatStart);
      g->GetSystem(3)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineRepeatEnd);
    }
    for (size_t k = 0; k < parts.size(); ++k) instruments.push_back(s.midi->CreateInstrument());
  }
  void Note(size_t part, int bar, int32_t tick, int32_t length, int32_t pitch) {
    CMidiPart* midiPart = parts[part];
    CMidiTrack* track = midiPart->GetTrack(midiPart->GetTrackCount() - 1);
    auto* note = new CMidiNote(s.midi->NewObjectId(), pitch, 90, tick, length);
    midiPart->GetSystem(bar)->GetTrackMeasure(track)->InsertEvent(note);
    note->SetInstrument(instruments[part]);
    notes.push_back({note, bar, tick, length});
  }

  struct TPlaced {
    CMidiNote* note;
    int bar;
    int32_t tick;
    int32_t length;
  };
  MidiScoreModel s;
  std::vector<CMidiPart*> parts;
  std::vector<CMidiInstrument*> instruments;
  std::vector<TPlaced> notes;
};

TEST_F(PlaybackEndToEnd, TwoPartsWithARepeatPlayEveryNoteInPlayOrderAtItsTime) {
  TwoPartsWithARepeat piece;
  ASSERT_NE(piece.parts[1], nullptr);
  piece.Note(0, 0, 0, 240, 60);
  piece.Note(0, 1, 120, 120, 62);
  piece.Note(0, 2, 0, 480, 64);
  piece.Note(0, 3, 240, 240, 65);
  piece.Note(1, 1, 0, 480, 48);
  piece.Note(1, 2, 240, 120, 50);
  piece.s.midi->StartPlayback();
  ASSERT_TRUE(Window().IsPlaying());
  RunToEnd(5000);
  ASSERT_FALSE(Window().IsPlaying());

  // Word without port, play tick.
  using TExpected = std::pair<int32_t, uint32_t>;
  std::vector<TExpected> expected;
  const int played[] = {0, 1, 2, 1, 2, 3};
  for (int entry = 0; entry < 6; ++entry) {
    for (const auto& placed : piece.notes) {
      if (placed.bar != played[entry]) continue;
      const int32_t on = entry * kBar + placed.tick;
      expected.emplace_back(on, placed.note->GetShortMessage(1) & 0xFFFFFF);
      expected.emplace_back(on + placed.length, placed.note->GetShortMessage(-1) & 0xFFFFFF);
    }
  }
  std::sort(expected.begin(), expected.end());
  std::vector<TDeviceMessage> heard = Notes();
  ASSERT_EQ(heard.size(), expected.size());
  // The score's tempo: a quarter of 100 beats a minute, 5000 us a tick.
  constexpr int64_t kMicrosPerTick = 600000 / 120;
  std::vector<std::tuple<int32_t, uint32_t, int64_t>> got;
  for (const TDeviceMessage& m : heard) got.emplace_back(m.tick, m.word & 0xFFFFFF, m.micros);
  std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  for (size_t k = 0; k < expected.size(); ++k) {
    const auto& [tick, word, micros] = got[k];
    EXPECT_EQ(word, expected[k].second) << k;
    EXPECT_GE(tick, expected[k].first) << k;
    EXPECT_LE(tick, expected[k].first + 1) << k;
    EXPECT_LE(std::abs(micros - expected[k].first * kMicrosPerTick), kStepMicros) << k;
  }

  // Every highlight that went on went off again.
  std::map<const CMidiTrackEvent*, int> balance;
  int highlights = 0;
  for (const TViewNotice& n : notices.views) {
    if (n.code != kPlayUpdateHighlight) continue;
    balance[n.note] += n.on ? 1 : -1;
    highlights += n.on ? 1 : 0;
  }
  EXPECT_EQ(highlights, static_cast<int>(expected.size() / 2));
  for (const auto& [note, count] : balance) EXPECT_EQ(count, 0) << note;
  EXPECT_TRUE(piece.s.midi->GetPlayer(false) != nullptr);
}

// A sound output that the sound system refuses, in its own words.
class CRefusedOutput : public IWaveOutput {
 public:
  CRefusedOutput(std::string why, uint32_t devices) : m_why(std::move(why)), m_devices(devices) {}
  uint32_t GetNumDevs() override { return m_devices; }
  bool GetCaps(TWaveOutCaps&) override { return false; }
  bool Open(const TWaveFormat&, int32_t, TNotify) override { return false; }
  bool Close() override { return true; }
  bool Reset() override { return true; }
  bool Write(TWaveHeader*) override { return false; }
  uint64_t GetPosition() override { return 0; }
  std::string GetOpenError() const override { return m_why; }

 private:
  std::string m_why;
  uint32_t m_devices;
};

void RefuseOutput(const std::string& why, uint32_t devices) {
  SetNativeSoundsOutput({[why, devices] { return std::make_unique<CRefusedOutput>(why, devices); }, nullptr,
                         std::string(TEST_PLUGIN_DIR) + "/test_sine.so\n"});
}

// The built-in player itself behind the software device, its instrument a
// test plug-in, its sound output refused; set before the fixture lists the
// devices.
struct RefusedBuiltInPlayer {
  RefusedBuiltInPlayer() { RefuseOutput("Connection refused", 1); }
  ~RefusedBuiltInPlayer() { SetNativeSoundsOutput({}); }
};

class RefusedOutputEndToEnd : public RefusedBuiltInPlayer, public PlaybackEngineFixture {
 protected:
  RefusedOutputEndToEnd() : PlaybackEngineFixture(NativeSoundsMidiOutProcs()) {}

  // Chooses the outputs by name, as the settings keep them.
  void Choose(const char* names) {
    ASSERT_TRUE(registry.WriteString(kMidiDevicesSection, kOutputDeviceNamesValue, names));
    engine.SetChannelAllocator(nullptr);
    allocator = std::make_unique<CPlaybackChannelAllocator>(ports, &registry);
    engine.SetChannelAllocator(allocator.get());
  }
};

// Each Play that finds no output sounding says once which output failed and
// why and offers the device set-up; the play does not start, so no
// highlight runs through the score unheard.
TEST_F(RefusedOutputEndToEnd, PlayWithoutASoundingOutputSaysWhichAndWhyAndDoesNotStart) {
  struct TCase {
    const char* chosen;
    const char* why;
    uint32_t devices;
    std::string told;
  };
  const std::string noDevice = LoadString(44300);
  const TCase cases[] = {
      {"VST plugins\n", "Connection refused", 1, "the output \"VST plugins\" did not open: Connection refused."},
      {"MIDI Mapper\n", "Connection refused", 1, "the output \"MIDI Mapper\" did not open: Connection refused."},
      {"VST plugins\n", CRtAudioWaveOutput::kNoDeviceError, 0,
       "the output \"VST plugins\" did not open: " + noDevice + "."},
  };
  CRecordingListener listener;
  Window().AddListener(&listener);
  for (const TCase& c : cases) {
    RefuseOutput(c.why, c.devices);
    Choose(c.chosen);
    notices.offers.clear();
    listener.notices.clear();
    PlainModel model(1);
    model.Note(0, 0, 120);
    for (int play = 0; play < 2; ++play) {
      model.root->StartPlayback();
      EXPECT_FALSE(Window().IsPlaying()) << c.chosen;
      Step(4);
    }
    ASSERT_EQ(notices.offers.size(), 2u) << c.chosen;
    EXPECT_NE(notices.offers[0].find(c.told), std::string::npos) << notices.offers[0];
    EXPECT_NE(notices.offers[0].find("MIDI Devices?"), std::string::npos) << notices.offers[0];
    EXPECT_TRUE(std::count(listener.notices.begin(), listener.notices.end(),
                           std::pair<uint32_t, uint32_t>{WM_PLAYBACK_STARTED, 0}) == 2)
        << c.chosen;
    EXPECT_TRUE(Notes().empty());
  }
  Window().RemoveListener(&listener);
}

// An output that plays is not held up, and nothing is offered.
TEST_F(PlaybackEndToEnd, AnOutputThatPlaysStartsWithoutAWord) {
  PlainModel model(1);
  model.Note(0, 0, 120);
  model.root->StartPlayback();
  EXPECT_TRUE(Window().IsPlaying());
  RunToEnd(2000);
  EXPECT_TRUE(notices.offers.empty());
  EXPECT_EQ(Notes().size(), 2u);
}

}  // namespace
