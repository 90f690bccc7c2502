/*
 * Drives the model behind an editable plug-in list against a real player that renders into a WAV
 * file. A setup object loads the list from the setting and edits it in memory; Apply writes it
 * back and reopens the player if one runs. Which buttons are enabled depends on the selection, on
 * whether the list has unapplied edits and on whether a player is open. Settings and player are
 * found through process-wide state, so the fixture installs its own settings first and takes both
 * down after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "playback/vst/NativeEffectParamsLayout.h"
#include "playback/vst/NativePlaybackSetup.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/WavFileWaveOutput.h"
#include "VstTestSupport.h"

namespace {

std::string SetupPluginPath(const std::string& name) { return std::string(TEST_PLUGIN_DIR) + "/" + name + ".so"; }

// Setting 1824 of the test's own, and a built-in player (the current host)
// writing to a WAV file on a stepped clock when the test makes one.
class NativePlaybackSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.CreateSettingsSet(false);
    settings.DeclareString(CNativePlaybackSetup::kPluginChainSetting, false, "", false);
    m_previous = SetAppSettings(&settings);
  }
  void TearDown() override {
    // The player goes first, while the settings it was opened from are still installed.
    player.reset();
    SetAppSettings(m_previous);
  }

  void SetChain(const std::vector<std::string>& names) {
    std::string chain;
    // The newline ends an entry rather than separating two, so the last path needs one as well or
    // it would not be read back.
    for (const std::string& name : names) chain += SetupPluginPath(name) + "\n";
    ASSERT_TRUE(settings.SetSettingString(CNativePlaybackSetup::kPluginChainSetting, chain));
  }
  std::string Chain() const { return settings.GetSettingString(CNativePlaybackSetup::kPluginChainSetting); }

  void StartPlayer(const std::vector<std::string>& names) {
    // The setting must be written before Open, which takes its chain from there. A failed ASSERT
    // returns from this helper alone, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    SetChain(names);
    wavPath = TestWavPath("setup.wav");
    player = std::make_unique<CNativeSoundsPlayer>(
        std::make_unique<CVstOutWaveDevice>(std::make_unique<CWavFileWaveOutput>(wavPath)), clock);
    ASSERT_TRUE(player->Open());
    ASSERT_TRUE(player->GetEngine().StartTimer());
  }

  void RenderBlocks(int count) {
    CPlayerEngine& engine = player->GetEngine();
    for (int k = 0; k < count; ++k) {
      // A block covers 20 ms and is due once more than that has passed, hence 21. The tick hands
      // the work to the engine's thread, and a tick that finds it busy is dropped, so each block
      // is waited for, with a limit of 5000 naps of a millisecond.
      clock->Advance(21);
      engine.GetTimer().Tick();
      for (int w = 0; w < 5000 && engine.GetThread().IsBusy(); ++w) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }

  IPropertiesOwner settings;
  std::shared_ptr<CSteppedEngineClock> clock = std::make_shared<CSteppedEngineClock>();
  std::unique_ptr<CNativeSoundsPlayer> player;
  std::string wavPath;

 private:
  IPropertiesOwner* m_previous = nullptr;
};

}  // namespace

TEST_F(NativePlaybackSetupTest, TheListIsStoredAsPathsEachEndedByANewline) {
  CNativePlaybackSetup inUse;
  inUse.Load();
  // Nothing kept: the list shows the chain the player plays, the built-in
  // instrument alone, and says what it is.
  const std::string soundFont = FindDefaultPluginPath();
  // The expected list is empty where no default instrument is found, so the test holds on machines
  // with and without one.
  EXPECT_EQ(inUse.GetPaths(), soundFont.empty() ? std::vector<std::string>{} : std::vector<std::string>{soundFont});
  EXPECT_FALSE(inUse.IsChanged());
  if (!soundFont.empty()) {
    EXPECT_EQ(PluginChainLabel(soundFont), soundFont + "  (built-in General MIDI instrument)");
  }
  EXPECT_EQ(PluginChainLabel("/p1.so"), "/p1.so");
  CNativePlaybackSetup setup;
  setup.Add("/p1.so");
  // An empty path is not added: the stored text below has two entries, with no blank line between
  // them.
  setup.Add("");
  setup.Add("/p2.so");
  EXPECT_TRUE(setup.Apply().reopened);  // no player runs: only the setting
  EXPECT_EQ(Chain(), "/p1.so\n/p2.so\n");
  EXPECT_FALSE(setup.IsChanged());
  // Each removal gets a selection of its own, so nothing here rests on where Remove leaves it.
  setup.Select(1);
  setup.Remove();
  setup.Select(0);
  setup.Remove();
  setup.Apply();
  EXPECT_EQ(Chain(), "");
  // Text after the last newline is no entry.
  ASSERT_TRUE(settings.SetSettingString(CNativePlaybackSetup::kPluginChainSetting, "/a.so\n/b.so"));
  setup.Load();
  EXPECT_EQ(setup.GetPaths(), (std::vector<std::string>{"/a.so"}));
}

TEST_F(NativePlaybackSetupTest, TheFirstEntryNeverMovesAndNothingMovesAboveIt) {
  CNativePlaybackSetup setup;
  for (const char* path : {"a", "b", "c"}) setup.Add(path);
  struct {
    int32_t selection;
    // With three entries, entry 1 may go down but not up, since that would displace the first.
    // Entry 0 may not go down either, because entry 1 would then come above it.
    bool up, down;
  } const cases[] = {{-1, false, false}, {0, false, false}, {1, false, true}, {2, true, false}};
  for (const auto& c : cases) {
    setup.Select(c.selection);
    const TSetupButtons buttons = setup.GetButtons();
    EXPECT_EQ(buttons.moveUp, c.up) << c.selection;
    EXPECT_EQ(buttons.moveDown, c.down) << c.selection;
    EXPECT_EQ(buttons.change, c.selection != -1) << c.selection;
    EXPECT_EQ(buttons.remove, c.selection >= 0) << c.selection;
  }
  setup.Select(1);
  // The selection follows the moved entry: "b" goes from 1 to 2 and stays selected, so MoveUp
  // without a new Select brings it back.
  setup.MoveDown();
  EXPECT_EQ(setup.GetPaths(), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(setup.GetSelection(), 2);
  setup.MoveUp();
  EXPECT_EQ(setup.GetPaths(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(setup.GetSelection(), 1);
  setup.MoveUp();  // refused: it would go above the first
  EXPECT_EQ(setup.GetPaths(), (std::vector<std::string>{"a", "b", "c"}));
  setup.Change("z");
  EXPECT_EQ(setup.GetPaths(), (std::vector<std::string>{"a", "z", "c"}));
  // The whole list is replaced by the one path given, edits included; an empty path leaves an
  // empty list.
  setup.DefaultPlugins("/found.sf2");
  EXPECT_EQ(setup.GetPaths(), (std::vector<std::string>{"/found.sf2"}));
  setup.DefaultPlugins("");
  EXPECT_TRUE(setup.GetPaths().empty());
}

TEST_F(NativePlaybackSetupTest, WindowButtonsActOnlyOnTheRunningChain) {
  CNativePlaybackSetup setup;
  ASSERT_NO_FATAL_FAILURE(SetChain({"test_sine"}));
  setup.Load();
  setup.Select(0);
  // Without a player there is nothing to show or apply to.
  EXPECT_FALSE(setup.GetButtons().editor);
  setup.Add("/x.so");
  EXPECT_FALSE(setup.GetButtons().apply);

  ASSERT_NO_FATAL_FAILURE(StartPlayer({"test_sine"}));
  // Loading again discards the unapplied "/x.so" and takes the chain the player was opened with.
  setup.Load();
  setup.Select(0);
  TSetupButtons buttons = setup.GetButtons();
  EXPECT_TRUE(buttons.editor && buttons.parameters);
  EXPECT_FALSE(buttons.apply);
  setup.Add(SetupPluginPath("test_half"));
  buttons = setup.GetButtons();
  // With an edit pending, a row of the list need not match the plug-in at that place in the
  // running chain, so both window buttons go off until Apply brings the two together.
  EXPECT_FALSE(buttons.editor || buttons.parameters);
  EXPECT_TRUE(buttons.apply);
  ASSERT_TRUE(setup.Apply().reopened);
  buttons = setup.GetButtons();
  EXPECT_TRUE(buttons.editor && buttons.parameters);
  EXPECT_FALSE(buttons.apply);
  EXPECT_FALSE(buttons.editorShown);  // no window was made
}

TEST_F(NativePlaybackSetupTest, ApplyReopensTheChainAndANoteSoundsThroughTheNewOne) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer({"test_sine"}));
  CNativePlaybackSetup setup;
  setup.Load();
  setup.Add(SetupPluginPath("test_half"));
  ASSERT_TRUE(setup.Apply().reopened);
  ASSERT_EQ(player->GetPlugins().size(), 2u);
  // The status is in the low byte: 0x90 is a note-on, 0x45 the note, 0x7F the full velocity. The
  // test does not start the timer again after Apply, yet the blocks below still render.
  ASSERT_TRUE(player->GetEngine().Push(0x7F4590));
  RenderBlocks(10);
  ASSERT_TRUE(player->Close());
  const TWavFile wav = ReadWav(wavPath);
  ASSERT_FALSE(wav.samples.empty());
  int peak = 0;
  // Samples alternate left and right, so a step of two reads the left channel. Widening to int
  // first keeps the absolute value of -32768 in range.
  for (size_t k = 0; k < wav.samples.size(); k += 2) peak = std::max(peak, std::abs(int{wav.samples[k]}));
  // The sine's gain of one half, halved again by the effect after it.
  EXPECT_NEAR(peak, 32767 / 4, 400);
}

// A chain that does not open after Apply names the plug-in, and the list
// stays changed, so the window buttons stay off rather than acting on a
// player without plug-ins.
TEST_F(NativePlaybackSetupTest, AChainThatFailsToOpenNamesThePluginAndKeepsTheWindowButtonsOff) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer({"test_sine"}));
  CNativePlaybackSetup setup;
  setup.Load();
  setup.Add(SetupPluginPath("test_bad_magic"));
  const TSetupApplyResult result = setup.Apply();
  EXPECT_FALSE(result.reopened);
  EXPECT_EQ(result.failedPlugin, SetupPluginPath("test_bad_magic"));
  // The failure empties the whole chain, including test_sine, which opens well by itself.
  EXPECT_TRUE(player->GetPlugins().empty());
  setup.Select(0);
  const TSetupButtons buttons = setup.GetButtons();
  EXPECT_FALSE(buttons.editor || buttons.parameters);
  EXPECT_TRUE(buttons.apply);
  // Mended, the list opens again.
  setup.Select(1);
  setup.Remove();
  EXPECT_TRUE(setup.Apply().reopened);
  EXPECT_EQ(player->GetPlugins().size(), 1u);
  EXPECT_EQ(player->GetFailedPlugin(), "");
}

TEST_F(NativePlaybackSetupTest, ARowShowsIntegerBoundsOrTheDisplayTextsAtZeroAndOne) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer({"test_sine_ten"}));
  CVstEffect& effect = player->GetPlugins()[0]->GetEffect();
  ASSERT_TRUE(effect.SetParameter(4, 0.37f));
  // The display texts at the bounds are read by moving the parameter to 0 and to 1, which is why
  // the value must be put back afterwards. The slider counts in hundredths: 0.37 gives 37.
  const TParamRowTexts level = ReadParamRow(effect, 4);
  EXPECT_EQ(level.name, "Level 4");
  EXPECT_EQ(level.minimum, "0.00");
  EXPECT_EQ(level.maximum, "1.00");
  EXPECT_EQ(level.display, "0.37");
  EXPECT_EQ(level.sliderPosition, 37);
  float value = 0;
  ASSERT_TRUE(effect.GetParameter(4, value));
  EXPECT_EQ(value, 0.37f);  // set back after the bounds were read
  // This parameter has integer bounds of its own, which are shown instead of texts displayed at 0
  // and 1.
  const TParamRowTexts octave = ReadParamRow(effect, 1);
  EXPECT_EQ(octave.name, "Octave");
  EXPECT_EQ(octave.minimum, "-2");
  EXPECT_EQ(octave.maximum, "2");
  EXPECT_EQ(octave.label, "oct");
  // A value beyond 0 .. 1 puts the slider at its end.
  ASSERT_TRUE(effect.SetParameter(5, 1.7f));
  EXPECT_EQ(ReadParamRow(effect, 5).sliderPosition, 100);
}
