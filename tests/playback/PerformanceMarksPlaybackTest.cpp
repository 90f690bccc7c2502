// A score with a slur, a trill, a crescendo, beamed eighths and a fermata,
// saved and opened again, with swing switched on by the document's command,
// played through the player into the device: each note starts, ends and
// sounds as its marks perform it, and the fermata slows the clock.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/DirectTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiTempo.h"
#include "notation/DurationCodes.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TrillChunkData.h"
#include "playback/PlaybackEngineFixture.h"
#include "playback/vst/VstTestSupport.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

// Staff positions from the bottom line of a treble staff, and their keys.
constexpr int32_t kE4 = 0x8000, kF4 = 0x8001, kG4 = 0x8002, kA4 = 0x8003, kB4 = 0x8004, kC5 = 0x8005,
                  kD5 = 0x8006, kE5 = 0x8007, kF5 = 0x8008;
const std::map<int32_t, int32_t> kKeys = {{kE4, 64}, {kF4, 65}, {kG4, 67}, {kA4, 69}, {kB4, 71},
                                          {kC5, 72}, {kD5, 74}, {kE5, 76}, {kF5, 77}};

// The score, bar by bar (a quarter is 120 ticks):
//   1: E4 F4 G4 under a slur extending by 25 %, then A4
//   2: B4 trilled at speed 8, then D5 E5 F5 under a crescendo from 40 to 100
//   3: E4 F4 G4 A4 as beamed eighths, then B4 a half with a fermata of 50 %
//   4: C5 a quarter
struct MarkedScore {
  MarkedScore() : s(1, 4) {}
  CMeasure* Measure(int bar) { return s.grid->GetSystem(bar)->GetMeasure(0); }
  std::vector<CStemChunk*> Chords(int bar, const std::vector<std::pair<int32_t, int32_t>>& notes) {
    std::vector<CStemChunk*> chords;
    int32_t x = 0x1000;
    for (auto [code, position] : notes) {
      auto ownedColumn = std::make_unique<CVerticalEventChunk>(s.doc.NewObjectId());
      ownedColumn->SetPosition(x);
      x += 0x1000;
      auto* column = Measure(bar)->AddChunk(std::move(ownedColumn));
      auto ownedChord = std::make_unique<CStemChunk>(s.doc.NewObjectId(), code, 0);
      ownedChord->SetVoice(0);
      CStemChunk* chord = column->AddVoice(std::move(ownedChord));
      chord->NewHead(s.doc.NewObjectId())->SetPosition(position, true);
      chords.push_back(chord);
    }
    Measure(bar)->UpdateColumnTimes(false);
    return chords;
  }
  template <typename Span>
  Span* Place(std::unique_ptr<Span> made, int bar, int32_t start, int32_t end) {
    Span* span = s.grid->GetStaff(0)->AddSpan(std::move(made));
    const uint32_t kindTag = span->GetTag() & 0xFFFFFF00u;
    for (auto [position, side] : {std::pair{start, '['}, std::pair{end, ']'}}) {
      auto marker = std::make_unique<CLongChunkEnd>(s.doc.NewObjectId(), kindTag | static_cast<uint8_t>(side));
      marker->SetPosition(position);
      span->AttachEnd(Measure(bar)->AddChunk(std::move(marker)));
    }
    span->RebuildSegments();
    return span;
  }
  void Write(const std::string& path) {
    Chords(0, {{kDurationQuarter, kE4}, {kDurationQuarter, kF4}, {kDurationQuarter, kG4}, {kDurationQuarter, kA4}});
    Place(std::make_unique<CSlurChunkData>(s.doc.NewObjectId()), 0, 0x0800, 0x3800)->SetExtend(25, true);
    Chords(1, {{kDurationQuarter, kB4}, {kDurationQuarter, kD5}, {kDurationQuarter, kE5}, {kDurationQuarter, kF5}});
    Place(std::make_unique<CTrillChunkData>(s.doc.NewObjectId()), 1, 0x0800, 0x1800)->SetValue(8);
    auto hairpin = std::make_unique<CHairpinChunkData>(s.doc.NewObjectId(), CDynamicsChunkData::kCrescendo);
    hairpin->SetBeginVelocity(40);
    hairpin->SetEndVelocity(100);
    Place(std::move(hairpin), 1, 0x1800, 0x4800);
    std::vector<CStemChunk*> third = Chords(2, {{kDurationEighth, kE4},
                                                {kDurationEighth, kF4},
                                                {kDurationEighth, kG4},
                                                {kDurationEighth, kA4},
                                                {kDurationHalf, kB4}});
    Measure(2)->BeamChords(DirectTransaction(), {third[0], third[1], third[2], third[3]});
    third[4]->ChangeFermata(s.doc.GetTransaction(), 1);
    third[4]->SetFermataLength(50);
    Chords(3, {{kDurationQuarter, kC5}});
    ASSERT_TRUE(s.doc.OnSaveDocument(path));
  }

  MidiScoreModel s;
};

struct TSounded {
  int32_t key;
  int32_t on, off;  // ticks of the clock
  int32_t velocity;
  int64_t onMicros;
  bool operator<(const TSounded& o) const { return std::tie(on, key) < std::tie(o.on, o.key); }
};

using PerformanceMarksPlayback = PlaybackEngineFixture;

}  // namespace

TEST_F(PerformanceMarksPlayback, SlurTrillCrescendoSwingAndFermataAreHeardAsMarked) {
  const std::string path = TestWavPath("marked.zid");
  MarkedScore().Write(path);
  CVarentolio4Doc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  ASSERT_TRUE(doc.TogglePlaybackStyle(CVarentolio4Doc::kSwingOption));
  CMidi& midi = *doc.GetMidi();
  midi.StartPlayback();
  ASSERT_TRUE(Window().IsPlaying());
  RunToEnd(20000);
  ASSERT_FALSE(Window().IsPlaying());

  // Pair each note-on with the next note-off of its key.
  std::vector<TSounded> sounded;
  std::map<int32_t, size_t> open;
  for (const TDeviceMessage& m : Notes()) {
    const int32_t key = (m.word >> 8) & 0x7F;
    const int32_t velocity = (m.word >> 16) & 0x7F;
    if ((m.word & 0xF0) == 0x90 && velocity > 0) {
      open[key] = sounded.size();
      sounded.push_back({key, m.tick, -1, velocity, m.micros});
    } else if (open.contains(key)) {
      sounded[open[key]].off = m.tick;
      open.erase(key);
    }
  }
  std::sort(sounded.begin(), sounded.end());

  struct TExpected {
    int32_t position, on, off;
  };
  std::vector<TExpected> expected = {
      // The slur holds each note a quarter longer, the last to its own end.
      {kE4, 0, 150}, {kF4, 120, 270}, {kG4, 240, 360}, {kA4, 360, 480}};
  // The trill: four pairs of 15 ticks, the written note first.
  for (int k = 0; k < 8; ++k) expected.push_back({k % 2 ? kC5 : kB4, 480 + 15 * k, 495 + 15 * k});
  for (TExpected e : std::vector<TExpected>{{kD5, 600, 720}, {kE5, 720, 840}, {kF5, 840, 960},
                                            // Swing: 80 + 40 ticks a pair.
                                            {kE4, 960, 1040}, {kF4, 1040, 1080}, {kG4, 1080, 1160}, {kA4, 1160, 1200},
                                            {kB4, 1200, 1440}, {kC5, 1440, 1560}}) {
    expected.push_back(e);
  }
  ASSERT_EQ(sounded.size(), expected.size());
  const int64_t micros = midi.GetTempoEvent()->GetMicrosecondsPerQuarter() / 120;
  for (size_t k = 0; k < expected.size(); ++k) {
    const TSounded& got = sounded[k];
    const TExpected& want = expected[k];
    EXPECT_EQ(got.key, kKeys.at(want.position)) << k;
    EXPECT_GE(got.on, want.on) << k;
    EXPECT_LE(got.on, want.on + 1) << k;
    EXPECT_GE(got.off, want.off) << k;
    EXPECT_LE(got.off, want.off + 1) << k;
    // The fermata's half the tempo: its 240 ticks take twice as long.
    const int64_t at = int64_t{want.on} * micros + std::clamp(want.on - 1200, 0, 240) * micros;
    EXPECT_LE(std::abs(got.onMicros - at), kStepMicros) << k;
  }
  // The crescendo: 40, 70, 100 over D5, E5, F5.
  const auto velocityOf = [&](int32_t key, int32_t on) {
    for (const TSounded& n : sounded) {
      if (n.key == key && n.on >= on && n.on <= on + 1) return n.velocity;
    }
    return -1;
  };
  EXPECT_EQ(velocityOf(74, 600), 40);
  EXPECT_EQ(velocityOf(76, 720), 70);
  EXPECT_EQ(velocityOf(77, 840), 100);
}
