#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "playback/vst/WavFileWaveOutput.h"
#include "VstTestSupport.h"

namespace {

std::string WindowsPluginPath(const std::string& name) { return std::string(TEST_PLUGIN_DIR) + "/" + name + ".so"; }

// Stands for the user interface's windows: keeps what the player asked.
struct TMadeWindow : public CVstPluginWindow {
  CVstEditor* editor = nullptr;
  // A top of -1 means PlaceAtRight has not been called.
  int32_t width = 0, height = 0, top = -1;
  bool visible = false;
  int handle = 0;
  // Points into the object itself, which gives each window a distinct handle that is not null. A
  // copied window would point into the one it was copied from.
  void* native = &handle;
  CVstEditor* GetEditor() const override { return editor; }
  void SetEditor(CVstEditor* e) override { editor = e; }
  void* GetNativeWindow() override { return native; }
  bool ResizeClient(int32_t w, int32_t h) override {
    width = w;
    height = h;
    return true;
  }
  void PlaceAtRight(int32_t t) override { top = t; }
  void OnParameterAutomated(int32_t, float) override {}
  bool IsVisible() const override { return visible; }
  void Show(bool show) override { visible = show; }
};

class CTestWindowMaker : public IVstWindowMaker {
 public:
  // Not owned: the windows belong to whoever asked for them, so an entry may be read only while
  // that owner still holds its window.
  std::vector<TMadeWindow*> made;
  std::vector<CVstPlugin*> dialogsFor;
  // The next editor window has no native window to hand over.
  bool noNativeWindow = false;
  std::unique_ptr<CVstPluginWindow> MakeEditorWindow(CVstWndListener&) override {
    auto window = std::make_unique<TMadeWindow>();
    if (noNativeWindow) window->native = nullptr;
    made.push_back(window.get());
    return window;
  }
  std::unique_ptr<CVstPluginWindow> MakeParametersWindow(CVstPlugin* plugin, CVstWndListener&) override {
    // Recorded even when null, which is what the player passes for a place past the end of the
    // chain.
    dialogsFor.push_back(plugin);
    auto window = std::make_unique<TMadeWindow>();
    made.push_back(window.get());
    return window;
  }
};

class NativeSoundsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.CreateSettingsSet(false);
    settings.DeclareString(1824, false, "", false);
    m_previous = SetAppSettings(&settings);
    SetVstWindowMaker(&maker);
  }
  void TearDown() override {
    // The player owns windows that came from the maker, so it is destroyed while maker and
    // settings are still installed.
    player.reset();
    SetVstWindowMaker(nullptr);
    SetAppSettings(m_previous);
  }
  void Open(const std::vector<std::string>& names) {
    std::string chain;
    for (const std::string& name : names) chain += WindowsPluginPath(name) + "\n";
    ASSERT_TRUE(settings.SetSettingString(1824, chain));
    player = std::make_unique<CNativeSoundsPlayer>(
        std::make_unique<CVstOutWaveDevice>(std::make_unique<CWavFileWaveOutput>(TestWavPath("w.wav"))),
        std::make_shared<CSteppedEngineClock>());
    ASSERT_TRUE(player->Open());
  }

  IPropertiesOwner settings;
  CTestWindowMaker maker;
  std::unique_ptr<CNativeSoundsPlayer> player;

 private:
  IPropertiesOwner* m_previous = nullptr;
};

}  // namespace

TEST_F(NativeSoundsWindows, AnEditorWindowTakesTheEditorsRectangleOr800By400) {
  ASSERT_NO_FATAL_FAILURE(Open({"test_sine", "test_sine_zero"}));
  ASSERT_TRUE(player->ShowEditor(0));
  // The second argument is the top at which the window is placed; without it, as for the first
  // editor, no placing takes place.
  ASSERT_TRUE(player->ShowEditor(1, 120));
  ASSERT_EQ(maker.made.size(), 2u);
  EXPECT_EQ(maker.made[0]->width, 300);
  EXPECT_EQ(maker.made[0]->height, 200);
  EXPECT_EQ(maker.made[0]->top, -1);
  // This editor gives no usable rectangle, so the default size applies.
  EXPECT_EQ(maker.made[1]->width, 800);
  EXPECT_EQ(maker.made[1]->height, 400);
  EXPECT_EQ(maker.made[1]->top, 120);
  // The editor opened in the window it was handed.
  CVstEditor* editor = player->GetPlugins()[0]->GetEffect().GetEditor();
  EXPECT_EQ(maker.made[0]->GetEditor(), editor);
  EXPECT_EQ(editor->GetWindow(), maker.made[0]->native);
  EXPECT_TRUE(player->IsEditorVisible(0));
  // Hidden and shown again: the same window.
  EXPECT_TRUE(player->HideEditor(0));
  EXPECT_FALSE(player->IsEditorVisible(0));
  EXPECT_TRUE(player->ShowEditor(0));
  // Hiding keeps the window, so showing it again does not ask the maker for a third.
  EXPECT_EQ(maker.made.size(), 2u);
  EXPECT_TRUE(player->Close());
  EXPECT_FALSE(player->IsEditorVisible(0));
}

TEST_F(NativeSoundsWindows, WithoutAnEditorOrAWindowToOpenItInNoEditorWindowRemains) {
  ASSERT_NO_FATAL_FAILURE(Open({"test_sine", "test_half"}));
  EXPECT_FALSE(player->ShowEditor(1));  // the effect has no editor
  EXPECT_FALSE(player->ShowEditor(2));  // past the chain's end
  EXPECT_FALSE(player->HideEditor(1));
  maker.noNativeWindow = true;  // as under Wayland without X11
  EXPECT_FALSE(player->ShowEditor(0));
  // The maker did return a window, but without a native handle the editor has nowhere to open, so
  // the player lets that window go and leaves the editor closed.
  EXPECT_EQ(player->GetEditorWindow(0), nullptr);
  EXPECT_FALSE(player->GetPlugins()[0]->GetEffect().GetEditor()->IsOpen());
  EXPECT_FALSE(player->IsEditorVisible(0));
}

TEST_F(NativeSoundsWindows, ParameterDialogsAreMadeOnceAndPastTheEndAreEmpty) {
  ASSERT_NO_FATAL_FAILURE(Open({"test_sine"}));
  // Nothing to hide yet: a dialog is made by the first show, not by a hide.
  EXPECT_FALSE(player->HideParameters(0));
  ASSERT_TRUE(player->ShowParameters(0));
  // Place 3 lies past a chain of one, yet a dialog is made, for no plug-in. An editor is refused
  // in the same case.
  ASSERT_TRUE(player->ShowParameters(3));
  EXPECT_TRUE(player->AreParametersVisible(0));
  EXPECT_TRUE(player->HideParameters(0));
  EXPECT_FALSE(player->AreParametersVisible(0));
  ASSERT_TRUE(player->ShowParameters(0));
  // Three shows but two dialogs made, since the second show of place 0 reuses the first dialog.
  EXPECT_EQ(maker.dialogsFor, (std::vector<CVstPlugin*>{player->GetPlugins()[0].get(), nullptr}));
}
