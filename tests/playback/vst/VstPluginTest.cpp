#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "playback/vst/LevelKeeper.h"
#include "playback/vst/WavFileWaveOutput.h"
#include "VstTestSupport.h"

namespace {

constexpr int32_t kAskPlugin = 50;  // the test plug-ins' question opcode
constexpr uint32_t kNoteOnA4 = 0x7F4590;

std::string PluginPath(const std::string& name) { return std::string(TEST_PLUGIN_DIR) + "/" + name + ".so"; }

bool IsLibraryLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

TVstIntPtr Ask(CVstEffect& effect, int32_t index) {
  TVstIntPtr answer = -1;
  effect.Dispatch(kAskPlugin, index, 0, nullptr, 0.0f, &answer);
  return answer;
}

// What a block of rendered sound comes to, from its left channel.
struct TSound {
  double frequency = 0;
  int peak = 0;
  bool channelsEqual = true;
};

// The built-in player over the chain of setting 1824, on a stepped clock,
// writing to a WAV file.
class LoadedPlugins : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.CreateSettingsSet(false);
    settings.DeclareString(1824, false, "", false);
    m_previous = SetAppSettings(&settings);
  }
  void TearDown() override {
    player.reset();
    SetAppSettings(m_previous);
  }

  void MakePlayer(const std::string& wavName = "player.wav") {
    wavPath = TestWavPath(wavName);
    player = std::make_unique<CNativeSoundsPlayer>(
        std::make_unique<CVstOutWaveDevice>(std::make_unique<CWavFileWaveOutput>(wavPath)), clock);
  }

  bool OpenChain(const std::vector<std::string>& names) {
    std::string chain;
    for (const std::string& name : names) chain += PluginPath(name) + "\n";
    EXPECT_TRUE(settings.SetSettingString(1824, chain));
    if (!player) MakePlayer();
    return player->Open();
  }

  CVstEffect& Effect(size_t k) { return player->GetPlugins().at(k)->GetEffect(); }

  // Plays A4 for twenty blocks through the chain and reads back the sound.
  TSound PlayA4(const std::vector<std::string>& names, const std::function<void()>& beforeNote = {}) {
    MakePlayer(std::to_string(++m_renders) + ".wav");
    EXPECT_TRUE(OpenChain(names));
    if (beforeNote) beforeNote();
    CPlayerEngine& engine = player->GetEngine();
    EXPECT_TRUE(engine.StartTimer());
    EXPECT_TRUE(engine.Push(kNoteOnA4));
    for (int k = 0; k < 20; ++k) {
      clock->Advance(21);
      engine.GetTimer().Tick();
      for (int w = 0; w < 5000 && engine.GetThread().IsBusy(); ++w) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    EXPECT_TRUE(player->Close());
    player.reset();
    const TWavFile wav = ReadWav(wavPath);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.samples.size(), 20u * 882 * 2);
    TSound sound;
    std::vector<double> left;
    for (size_t k = 0; k + 1 < wav.samples.size(); k += 2) {
      left.push_back(wav.samples[k]);
      sound.peak = std::max(sound.peak, std::abs(int{wav.samples[k]}));
      sound.channelsEqual = sound.channelsEqual && wav.samples[k] == wav.samples[k + 1];
    }
    sound.frequency = StrongestFrequency(left, 44100);
    return sound;
  }

  IPropertiesOwner settings;
  std::shared_ptr<CSteppedEngineClock> clock = std::make_shared<CSteppedEngineClock>();
  std::unique_ptr<CNativeSoundsPlayer> player;
  std::string wavPath;

 private:
  IPropertiesOwner* m_previous = nullptr;
  int m_renders = 0;
};

}  // namespace

TEST_F(LoadedPlugins, ASineInstrumentPlaysA4At440HertzOnBothChannels) {
  const TSound sound = PlayA4({"test_sine"});
  EXPECT_NEAR(sound.frequency, 440.0, 4.4);
  // Gain 0.5, a chain of one is not scaled: a sine at -9 dBFS, which the
  // output brings down to its top level. Twenty milliseconds hold 8.8 of
  // its periods, so a block measures its level to half a percent.
  EXPECT_NEAR(sound.peak, CVstOutWaveDevice::ToSample(static_cast<float>(CLevelKeeper::kTopLevel * std::sqrt(2.0))),
              60);
  // One output only: the spare entry shares its buffer.
  EXPECT_TRUE(sound.channelsEqual);
}

TEST_F(LoadedPlugins, TheEffectHalvesTheInstrumentAndPassesItThroughWhenBypassed) {
  const TSound halved = PlayA4({"test_sine", "test_half"});
  bool canBypass = false;
  const TSound bypassed = PlayA4({"test_sine", "test_half"}, [&] {
    canBypass = Effect(1).CanBypass();
    EXPECT_TRUE(Effect(1).SetBypass(true));
    EXPECT_EQ(Ask(Effect(1), 0), 1);
  });
  EXPECT_TRUE(canBypass);
  EXPECT_NEAR(halved.frequency, 440.0, 4.4);
  EXPECT_NEAR(bypassed.frequency, 440.0, 4.4);
  // Two plug-ins: the chain is scaled by the square root of one half. The
  // whole sine (-12 dBFS) comes out at the output's top level and the halved
  // one (-18 dBFS) is lifted to its floor, 2.5 dB below it; without the
  // halving both would stand at the top.
  EXPECT_NEAR(bypassed.peak, CVstOutWaveDevice::ToSample(static_cast<float>(CLevelKeeper::kTopLevel * std::sqrt(2.0))),
              60);
  EXPECT_NEAR(static_cast<double>(halved.peak) / bypassed.peak, CLevelKeeper::kFloorLevel / CLevelKeeper::kTopLevel,
              0.01);
}

TEST_F(LoadedPlugins, AnAutomatedParameterNamedBypassBypassesThePlugin) {
  ASSERT_TRUE(OpenChain({"test_sine", "test_half"}));
  CVstEffect& half = Effect(1);
  EXPECT_EQ(half.GetBypassParameter(), -1);
  ASSERT_TRUE(half.SetParameter(0, 1.0f));  // the plug-in tells the host
  EXPECT_EQ(half.GetBypassParameter(), 0);
  EXPECT_EQ(Ask(half, 0), 1);
  EXPECT_FALSE(half.IsBypassed());  // the plug-in bypasses itself
  ASSERT_TRUE(half.SetParameter(0, 0.5f));
  EXPECT_EQ(Ask(half, 0), 0);
}

TEST_F(LoadedPlugins, ThePluginsHearTheHostWhenOpened) {
  ASSERT_TRUE(OpenChain({"test_sine"}));
  EXPECT_EQ(Ask(Effect(0), 1), 2400);
  EXPECT_EQ(Ask(Effect(0), 2), 44100);
}

TEST_F(LoadedPlugins, WrongLibrariesFailAndAreLetGo) {
  const std::string notALibrary = TestWavPath("not-a-library.so");
  std::ofstream(notALibrary) << "plain text, not a shared object";
  // A working plug-in stays registered through every failure beside it.
  CVstPlugin sine;
  ASSERT_TRUE(sine.Load(PluginPath("test_sine")));
  ASSERT_TRUE(sine.Instantiate());
  const TVstEffectRecord* sineRecord = sine.GetEffect().GetRecord();

  const struct {
    std::string path;
    bool loads;  // the library loads and has an entry point
  } cases[] = {
      {notALibrary, false},
      {PluginPath("test_no_entry"), false},
      {PluginPath("test_null_entry"), true},
      {PluginPath("test_bad_magic"), true},
      {"/no/such/plugin.so", false},
  };
  for (const auto& c : cases) {
    CVstPlugin plugin;
    EXPECT_EQ(plugin.Load(c.path), c.loads) << c.path;
    EXPECT_FALSE(plugin.Instantiate()) << c.path;
    EXPECT_EQ(plugin.GetEffect().GetRecord(), nullptr) << c.path;
    EXPECT_TRUE(plugin.Unload());
    EXPECT_FALSE(IsLibraryLoaded(c.path)) << c.path;
    EXPECT_EQ(CVstEffect::Lookup(sineRecord), &sine.GetEffect()) << c.path;
  }
  EXPECT_TRUE(sine.GetEffect().Open());
  EXPECT_TRUE(sine.GetEffect().Close());  // the plug-in frees itself
  EXPECT_TRUE(sine.Unload());
  EXPECT_EQ(CVstEffect::Lookup(sineRecord), nullptr);
}

TEST_F(LoadedPlugins, AChainWithABrokenEntryFailsWholeAndTheHostOpensAgain) {
  for (const char* broken : {"test_no_entry", "test_null_entry", "test_bad_magic"}) {
    EXPECT_FALSE(OpenChain({"test_sine", broken})) << broken;
    EXPECT_TRUE(player->GetPlugins().empty());
    EXPECT_FALSE(IsLibraryLoaded(PluginPath("test_sine"))) << broken;
    EXPECT_FALSE(IsLibraryLoaded(PluginPath(broken))) << broken;
  }
  ASSERT_TRUE(OpenChain({"test_sine", "test_half"}));
  EXPECT_EQ(player->GetPlugins().size(), 2u);
}

TEST_F(LoadedPlugins, ParameterTextsAreCutToTheirBuffers) {
  ASSERT_TRUE(OpenChain({"test_sine"}));
  CVstEffect& sine = Effect(0);
  std::string text;
  // The plug-in writes 200 letters without an end mark.
  ASSERT_TRUE(sine.GetParameterName(0, text));
  EXPECT_EQ(text, std::string(107, 'g'));
  ASSERT_TRUE(sine.GetParameterLabel(0, text));
  EXPECT_EQ(text, "decibels be");
  ASSERT_TRUE(sine.GetParameterDisplay(0, text));
  EXPECT_EQ(text, "0.500000000");
  ASSERT_TRUE(sine.GetParameterName(1, text));
  EXPECT_EQ(text, "Octave");
  ASSERT_TRUE(sine.GetParameterLabel(1, text));
  EXPECT_EQ(text, "oct");
  ASSERT_TRUE(sine.SetParameter(1, 1.0f));
  float value = 0;
  ASSERT_TRUE(sine.GetParameter(1, value));
  EXPECT_EQ(value, 1.0f);
  ASSERT_TRUE(sine.GetParameterDisplay(1, text));
  EXPECT_EQ(text, "2");
  ASSERT_TRUE(sine.GetProductString(text));
  EXPECT_EQ(text, "Sine");
  ASSERT_TRUE(sine.GetVendorString(text));
  EXPECT_EQ(text, "Test Tones");
}

TEST_F(LoadedPlugins, IntegerBoundsComeOnlyWithTheirFlag) {
  ASSERT_TRUE(OpenChain({"test_sine"}));
  TVstParameterProperties properties;
  EXPECT_FALSE(Effect(0).GetParameterProperties(0, properties));
  ASSERT_TRUE(Effect(0).GetParameterProperties(1, properties));
  EXPECT_TRUE(properties.flags & kVstParameterUsesIntegerMinMax);
  EXPECT_EQ(properties.minInteger, -2);
  EXPECT_EQ(properties.maxInteger, 2);
}

namespace {

// Stands for a window of the user interface: keeps what it was asked.
class CFakePluginWindow : public CVstPluginWindow {
 public:
  struct TLog {
    int32_t width = 0, height = 0, parameter = -1;
    float value = 0;
    bool deleted = false;
  };
  CFakePluginWindow(CVstEditor* editor, std::shared_ptr<TLog> log) : m_editor(editor), m_log(std::move(log)) {}
  ~CFakePluginWindow() override { m_log->deleted = true; }
  CVstEditor* GetEditor() const override { return m_editor; }
  bool ResizeClient(int32_t width, int32_t height) override {
    m_log->width = width;
    m_log->height = height;
    return true;
  }
  void OnParameterAutomated(int32_t index, float value) override {
    m_log->parameter = index;
    m_log->value = value;
  }

 private:
  CVstEditor* m_editor;
  std::shared_ptr<TLog> m_log;
};

}  // namespace

TEST_F(LoadedPlugins, EditorsOpenInWindowsAreIdledResizedAndClosedWithTheChain) {
  ASSERT_TRUE(OpenChain({"test_sine", "test_half"}));
  EXPECT_EQ(Effect(1).GetEditor(), nullptr);  // the effect has none
  CVstEditor* editor = Effect(0).GetEditor();
  ASSERT_NE(editor, nullptr);
  TGfxRect rect;
  ASSERT_TRUE(editor->GetRect(rect));
  EXPECT_EQ(rect, (TGfxRect{0, 0, 300, 200}));
  EXPECT_FALSE(player->IdleEditors());
  EXPECT_FALSE(editor->Open(nullptr));
  int nativeWindow = 0;
  ASSERT_TRUE(editor->Open(&nativeWindow));
  EXPECT_TRUE(player->IdleEditors());
  EXPECT_EQ(Ask(Effect(0), 0), 1);

  TVstEffectRecord* record = Effect(0).GetRecord();
  // Without a window of the player the editor cannot be resized.
  EXPECT_EQ(VstHostCallback(record, kHostSizeWindow, 640, 480, nullptr, 0.0f), 0);
  auto editorLog = std::make_shared<CFakePluginWindow::TLog>();
  auto dialogLog = std::make_shared<CFakePluginWindow::TLog>();
  player->SetEditorWindow(0, std::make_unique<CFakePluginWindow>(editor, editorLog));
  player->SetParametersWindow(0, std::make_unique<CFakePluginWindow>(nullptr, dialogLog));
  EXPECT_EQ(VstHostCallback(record, kHostSizeWindow, 640, 480, nullptr, 0.0f), 1);
  EXPECT_EQ(editorLog->width, 640);
  EXPECT_EQ(editorLog->height, 480);
  // The host reads the parameter's name, and the sine calls back meanwhile:
  // the update still reaches the dialog of the plug-in that automated.
  EXPECT_EQ(VstHostCallback(record, kHostAutomate, 1, 0, nullptr, 0.25f), 1);
  EXPECT_EQ(dialogLog->parameter, 1);
  EXPECT_EQ(dialogLog->value, 0.25f);

  EXPECT_TRUE(player->Close());
  EXPECT_TRUE(editorLog->deleted);
  EXPECT_TRUE(dialogLog->deleted);
  EXPECT_EQ(player->GetEditorWindow(0), nullptr);
}
