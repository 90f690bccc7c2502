#pragma once
// The host side of the plug-ins: the chain in playing order, the answers to
// the plug-ins' host callback, and the render engine.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "playback/vst/PlayerEngine.h"
#include "playback/vst/VstPlugin.h"

class CVstHost {
 public:
  static constexpr float kSampleRate = 44100.0f;
  static constexpr int32_t kBlockSize = 4410;

  explicit CVstHost(std::unique_ptr<CVstOutWaveDevice> device = nullptr,
                    std::shared_ptr<IPlayerEngineClock> clock = nullptr);
  virtual ~CVstHost();
  CVstHost(const CVstHost&) = delete;
  CVstHost& operator=(const CVstHost&) = delete;

  // Loads, instantiates and initialises the chain and starts the engine;
  // on any failure the host is left closed with an empty chain.
  [[nodiscard]] virtual bool Open();
  // Every step is taken even when one fails; true when all succeeded.
  virtual bool Close();
  [[nodiscard]] virtual bool LoadPlugins() = 0;

  // The answer to one call of a plug-in (the current effect is set).
  virtual TVstIntPtr Answer(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt);
  virtual bool CanDo(const std::string& text);

  // Idles every editor open in a window; true when at least one was.
  bool IdleEditors();

  // The path of the plug-in that made the last Open fail; empty when it
  // succeeded, or when no plug-in was to blame (an empty chain, the engine).
  const std::string& GetFailedPlugin() const { return m_failedPlugin; }

  const std::vector<std::unique_ptr<CVstPlugin>>& GetPlugins() const { return m_plugins; }
  CPlayerEngine& GetEngine() { return m_engine; }
  // The effect whose call is being answered on this thread; null outside one.
  static CVstEffect* GetCurrentEffect();

 protected:
  // Appends a plug-in; the host owns it.
  CVstPlugin* AddPlugin();
  // Gives the current effect's editor window a client area of this size.
  virtual bool ResizeEditorWindow(int32_t width, int32_t height);
  virtual void AnswerAutomation(int32_t index, float value);

 private:
  bool InitialisePlugins();
  bool SuspendAndClosePlugins();
  bool UnloadPlugins();

  // Blames the plug-in for a failed Open.
  void SetFailedPlugin(const CVstPlugin* plugin);

  std::vector<std::unique_ptr<CVstPlugin>> m_plugins;
  CPlayerEngine m_engine;
  std::string m_failedPlugin;
};

// The host callback handed to every plug-in's entry point.
TVstIntPtr VstHostCallback(TVstEffectRecord* effect, int32_t opcode, int32_t index, TVstIntPtr value, void* ptr,
                           float opt);
// The host that exists; null when none.
CVstHost* GetCurrentVstHost();

