#include "playback/vst/ui/VstWindowMaker.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/weakref.h>

#include <optional>

#include "app/ui/MainFrameServices.h"
#include "playback/vst/NativePlaybackSetup.h"
#include "playback/vst/NativeSoundsPlayer.h"
#include "playback/vst/VstEditor.h"
#include "playback/vst/VstPluginWindow.h"
#include "playback/vst/ui/NativeEffectParamsDialog.h"
#include "playback/vst/ui/NativePlaybackSetupDialog.h"
#include "playback/vst/ui/VstEditorWnd.h"

namespace {

// The player owns its windows through these; the toolkit may have taken a
// window with its parent already, which the reference then knows.
class CEditorWindowHandle : public CVstPluginWindow {
 public:
  explicit CEditorWindowHandle(CVstEditorWnd* window) : m_window(window) {}
  ~CEditorWindowHandle() override {
    if (!m_window) return;
    // The plug-in's editor closes while its window still exists.
    if (CVstEditor* editor = m_window->GetEditor()) editor->Close();
    m_window->SetEditor(nullptr);
    (void)m_window->Destroy();  // a top-level window goes at the next idle time
  }
  CVstEditor* GetEditor() const override { return m_window ? m_window->GetEditor() : nullptr; }
  void SetEditor(CVstEditor* editor) override {
    if (m_window) m_window->SetEditor(editor);
  }
  void* GetNativeWindow() override { return m_window ? m_window->GetEditorWindow() : nullptr; }
  bool ResizeClient(int32_t width, int32_t height) override {
    if (!m_window) return false;
    // A plug-in may ask from the render thread: the window changes on its own.
    if (!wxIsMainThread()) {
      m_window->CallAfter([window = m_window.get(), width, height] { window->ResizeClient(width, height); });
      return true;
    }
    m_window->ResizeClient(width, height);
    return true;
  }
  void PlaceAtRight(int32_t top) override {
    if (m_window) m_window->PlaceAtRight(top);
  }
  void OnParameterAutomated(int32_t, float) override {}
  bool IsVisible() const override { return m_window && m_window->IsShown(); }
  void Show(bool show) override {
    if (m_window) m_window->Show(show);
  }

 private:
  wxWeakRef<CVstEditorWnd> m_window;
};

class CParametersWindowHandle : public CVstPluginWindow {
 public:
  explicit CParametersWindowHandle(CNativeEffectParamsDialog* window) : m_window(window) {}
  ~CParametersWindowHandle() override {
    if (m_window) (void)m_window->Destroy();  // a top-level window goes at the next idle time
  }
  bool ResizeClient(int32_t, int32_t) override { return false; }
  void OnParameterAutomated(int32_t index, float value) override {
    if (!m_window) return;
    // A plug-in may automate from the render thread: the rows change on the
    // window's own thread.
    if (!wxIsMainThread()) {
      m_window->CallAfter([window = m_window.get(), index, value] { window->OnParameterAutomated(index, value); });
      return;
    }
    m_window->OnParameterAutomated(index, value);
  }
  bool IsVisible() const override { return m_window && m_window->IsShown(); }
  void Show(bool show) override {
    if (m_window) m_window->Show(show);
  }

 private:
  wxWeakRef<CNativeEffectParamsDialog> m_window;
};

wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

class CProgramVstWindowMaker : public IVstWindowMaker {
 public:
  std::unique_ptr<CVstPluginWindow> MakeEditorWindow(CVstWndListener& listener) override {
    return std::make_unique<CEditorWindowHandle>(new CVstEditorWnd(MainWindow(), listener));
  }
  std::unique_ptr<CVstPluginWindow> MakeParametersWindow(CVstPlugin* plugin, CVstWndListener& listener) override {
    return std::make_unique<CParametersWindowHandle>(new CNativeEffectParamsDialog(MainWindow(), plugin, listener));
  }
};

class CNativePluginSetup : public IPluginSetup {
 public:
  bool RunSetup(wxWindow* parent, bool& useForAll) override { return RunNativePlaybackSetup(parent, useForAll); }
};

class CNativePluginEditor : public IPluginEditor {
 public:
  bool HasSoundHost() const override { return GetNativeSoundsPlayer() != nullptr; }
  bool IsEditorVisible(int plugin) const override {
    const CNativeSoundsPlayer* player = GetNativeSoundsPlayer();
    return player && player->IsEditorVisible(plugin);
  }
  void ShowEditor(int plugin, std::optional<int> top) override {
    // A plug-in without an editor shows nothing; the command stays unchecked.
    if (CNativeSoundsPlayer* player = GetNativeSoundsPlayer()) (void)player->ShowEditor(plugin, top);
  }
  void HideEditor(int plugin) override {
    if (CNativeSoundsPlayer* player = GetNativeSoundsPlayer()) (void)player->HideEditor(plugin);  // none: nothing to hide
  }
};

}  // namespace

IVstWindowMaker& GetProgramVstWindowMaker() {
  static CProgramVstWindowMaker maker;
  return maker;
}

std::unique_ptr<IPluginSetup> MakeNativePluginSetup() { return std::make_unique<CNativePluginSetup>(); }

std::unique_ptr<IPluginEditor> MakeNativePluginEditor() { return std::make_unique<CNativePluginEditor>(); }
