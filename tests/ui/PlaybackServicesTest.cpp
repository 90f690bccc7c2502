// The playback services that start-up makes: the playback window bound to
// the timer library, the user's instrument names, the channel allocator and
// MIDI echo, reached by the model through the installed engine; a score
// plays through them, and they are gone again at exit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/ProgramPlayback.h"
#include "app/ui/ScoreDocument.h"
#include "instruments/templates/NameBanks.h"
#include "instruments/templates/NamesIni.h"
#include "midi/Midi.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlaybackEngine.h"
#include "playback/TimerLibraryBinding.h"
#include "support/RunningApp.h"

namespace {

class PlaybackServicesTest : public RunningAppTest {
 protected:
  CMidi* SampleModel() {
    const auto documents = App().GetDocManager()->GetDocumentsVector();
    if (documents.size() != 1) return nullptr;
    auto* document = dynamic_cast<CScoreDocument*>(documents[0]);
    return document ? document->GetDoc().GetMidi() : nullptr;
  }
  static int32_t PlayTime(CMidi& model) {
    auto* player = dynamic_cast<CMidiPlayerEngine*>(model.GetPlayer(false));
    return player ? player->GetPlayTime() : -1;
  }
};

TEST_F(PlaybackServicesTest, TheSampleScorePlaysThroughTheServicesStartUpMade) {
  // The second start in one process finds the library loaded and binds it
  // to its own window.
  for (int start = 0; start < 2; ++start) {
    ASSERT_TRUE(Start(SampleScore())) << start;
    CProgramPlayback* playback = App().GetPlayback();
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(GetMidiPlaybackEngine(), &playback->GetEngine());
    EXPECT_TRUE(GetTimerLibraryBinding().IsLoaded());
    EXPECT_EQ(GetMidiPlayback(false), playback->GetWindow());
    ASSERT_NE(GetMidiChannelAllocator(), nullptr);
    EXPECT_NE(GetMidiChannelAllocator()->GetDeviceMask(), 0u) << "the MIDI Mapper heads the outputs";

    CMidi* model = SampleModel();
    ASSERT_NE(model, nullptr);
    model->StartPlayback();
    PumpUntil([&] { return playback->GetWindow()->IsPlayingFor(model->GetPlayer(false)); });
    ASSERT_TRUE(playback->GetWindow()->IsPlayingFor(model->GetPlayer(false))) << start;
    // The clock's notices reach the player on the window's thread; a busy
    // machine may take a while to deliver the first.
    int32_t early = PlayTime(*model);
    PumpUntil([&] { return (early = PlayTime(*model)) > 0; });
    EXPECT_GT(early, 0) << start;
    int32_t later = early;
    PumpUntil([&] { return (later = PlayTime(*model)) > early; });
    EXPECT_GT(later, early) << start;
    Stop();
    EXPECT_EQ(GetMidiPlaybackEngine(), nullptr);
    EXPECT_EQ(GetMidiChannelAllocator(), nullptr);
  }
}

TEST_F(PlaybackServicesTest, InstrumentNamesFromTheRememberedFileElseGeneralMidi) {
  const std::filesystem::path names = std::filesystem::path(Folder("names")) / "names.ini";
  std::ofstream(names) << "[InstrumentNames]\n0=  Hall Piano  \n[DrumNames]\n35=Kick\n";
  PresetSettingString(kCustomNamesPathOption, names.string());
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), "Hall Piano");
  EXPECT_EQ(LoadInstrumentName(1, kCustomInstrumentBank), "") << "a name the file lacks is empty";
  EXPECT_EQ(LoadInstrumentName(35, kCustomDrumBank), "Kick");
  Stop();

  std::filesystem::remove(names);
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), LoadInstrumentName(0, 0)) << "the General MIDI names";
  EXPECT_FALSE(LoadInstrumentName(0, kCustomInstrumentBank).empty());
}

}  // namespace
