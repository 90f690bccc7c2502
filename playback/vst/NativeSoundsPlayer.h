#pragma once
// The built-in player, the one concrete host: its chain comes from setting
// 1824, it tells the plug-ins who the host is, and it owns the windows the
// user interface makes for the plug-ins of its chain.

#include <cstdint>
#include <map>
#include <memory>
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

  // True when the chain starts with the program's own General MIDI
  // instrument (a SoundFont) rather than an outside plug-in.
  bool PlaysBuiltInInstrument() const { return m_builtInInstrument; }

  // The set-up dialog while it is open, told when a plug-in window is hidden.
  void SetSetupDialog(CVstWndListener* dialog) { m_setupDialog = dialog; }
  void OnVstWndHidden() override;

 protected:
  bool ResizeEditorWindow(int32_t width, int32_t height) override;
  void AnswerAutomation(int32_t index, float value) override;

 private:
  // The chain index whose editor window shows the current effect's editor; -1 when none.
  int32_t FindCurrentEditorWindow() const;

  std::map<int32_t, std::unique_ptr<CVstPluginWindow>> m_editorWindows;
  std::map<int32_t, std::unique_ptr<CVstPluginWindow>> m_parameterWindows;
  CVstWndListener* m_setupDialog = nullptr;
  bool m_builtInInstrument = false;
};

// The chain of setting 1824: each entry ended by a newline; text after the
// last newline is not part of it.
std::vector<std::string> SplitPluginChain(const std::string& chain);
