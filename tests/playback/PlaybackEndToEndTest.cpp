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

// The built-in player is the output chosen; with no sound card for it the
// user is told once what is missing and what to choose instead.
TEST_F(PlaybackEndToEnd, WithoutASoundCardTheUserIsToldOnce) {
  if (CRtAudioWaveOutput().GetNumDevs() > 0) GTEST_SKIP() << "this machine has a sound card";
  std::vector<std::string> told;
  binding.SetMessageBox([&](const std::string& text) { told.push_back(text); });
  PlainModel model(1);
  model.Note(0, 0, 120);
  for (int play = 0; play < 2; ++play) {
    model.root->StartPlayback();
    RunToEnd(2000);
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], LoadString(44300));
  EXPECT_NE(told[0].find("sound card"), std::string::npos);
  EXPECT_NE(told[0].find("\"VST plugins\""), std::string::npos);
  EXPECT_NE(told[0].find("WAV file"), std::string::npos);
}

// A sound output that the sound system refuses.
class CRefusedOutput : public IWaveOutput {
 public:
  uint32_t GetNumDevs() override { return 1; }
  bool GetCaps(TWaveOutCaps&) override { return false; }
  bool Open(const TWaveFormat&, int32_t, TNotify) override { return false; }
  bool Close() override { return true; }
  bool Reset() override { return true; }
  bool Write(TWaveHeader*) override { return false; }
  uint64_t GetPosition() override { return 0; }
  std::string GetOpenError() const override { return "Connection refused"; }
};

// The built-in player itself behind the software device, its instrument a
// test plug-in, its sound output refused; set before the fixture lists the
// devices.
struct RefusedBuiltInPlayer {
  RefusedBuiltInPlayer() {
    SetNativeSoundsOutput({[] { return std::make_unique<CRefusedOutput>(); }, nullptr,
                           std::string(TEST_PLUGIN_DIR) + "/test_sine.so\n"});
  }
  ~RefusedBuiltInPlayer() { SetNativeSoundsOutput({}); }
};

class RefusedOutputEndToEnd : public RefusedBuiltInPlayer, public PlaybackEngineFixture {
 protected:
  RefusedOutputEndToEnd() : PlaybackEngineFixture(NativeSoundsMidiOutProcs()) {}
};

// Whatever the machine's sound cards, a refused output is told once, in the
// sound system's words; the play itself goes on as the highlight's.
TEST_F(RefusedOutputEndToEnd, ARefusedSoundOutputIsToldOnceWithItsReason) {
  std::vector<std::string> told;
  binding.SetMessageBox([&](const std::string& text) { told.push_back(text); });
  PlainModel model(1);
  model.Note(0, 0, 120);
  for (int play = 0; play < 2; ++play) {
    model.root->StartPlayback();
    RunToEnd(2000);
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("did not open: Connection refused."), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("WAV file"), std::string::npos) << told[0];
}

}  // namespace
