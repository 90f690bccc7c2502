#pragma once
// The built-in player, the one concrete host: its chain comes from setting
// 1824, it tells the plug-ins who the host is, and it owns the windows the
// user interface makes for the plug-ins of its chain.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "playback/vst/VstHost.h"
#include "playback/vst/VstPluginWindow.h"

class CNativeSoundsPlayer : public CVstHost, public CVstWndListener {
 public:
  using CVstHost::CVstHost;

  bool Close() override;
  [[nodiscard]] bool LoadPlugins() override;
  TVstIntPtr Answer(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) override;
  bool CanDo(const std::string& text) override;

  // The windows of the plug-in at a chain index, kept until the chain closes.
  void SetEditorWindow(int32_t index, std::unique_ptr<CVstPluginWindow> window);
  void SetParametersWindow(int32_t index, std::unique_ptr<CVstPluginWindow> window);
  CVstPluginWindow* GetEditorWindow(int32_t index) const;
  CVstPluginWindow* GetParametersWindow(int32_t index) const;

  // The editor window of the plug-in at a chain index, made on first use
  // in the window maker's window; with a top, placed at the desktop's
  // right edge. False when the plug-in has no editor, gives no rectangle
  // or the window cannot be made (no window then remains).
  bool ShowEditor(int32_t index, std::optional<int32_t> top = std::nullopt);
  // False when the plug-in has no editor window.
  bool HideEditor(int32_t index);
  bool IsEditorVisible(int32_t index) const;
  // The parameter dialog of the plug-in at a chain index (an empty one past
  // the chain's end), made on first use.
  bool ShowParameters(int32_t index);
  bool HideParameters(int32_t index);
  bool AreParametersVisible(int32_t index) const;

  // True when the chain starts with the program's own General MIDI
  // instrument (a SoundFont) rather than an outside plug-in.
  bool PlaysBuiltInInstrument() const { return m_builtInInstrument; }

  // Tells the open set-up dialog, if any, that a plug-in window was hidden.
  void OnVstWndHidden() override;

 protected:
  bool ResizeEditorWindow(int32_t width, int32_t height) override;
  void AnswerAutomation(int32_t index, float value) override;

 private:
  std::unique_ptr<CVstPluginWindow> MakeEditorWindow(int32_t index);

  // The chain index whose editor window shows the current effect's editor; -1 when none.
  int32_t FindCurrentEditorWindow() const;

  std::map<int32_t, std::unique_ptr<CVstPluginWindow>> m_editorWindows;
  std::map<int32_t, std::unique_ptr<CVstPluginWindow>> m_parameterWindows;
  bool m_builtInInstrument = false;
};

// The built-in sounds player when it runs, else null.
CNativeSoundsPlayer* GetNativeSoundsPlayer();

// The chain of setting 1824: each entry ended by a newline; text after the
// last newline is not part of it.
std::vector<std::string> SplitPluginChain(const std::string& chain);
