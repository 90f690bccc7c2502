#pragma once
// The host side of the plug-ins: the chain in playing order, the answers to
// the plug-ins' host callback, and the render engine; and the built-in
// player, the one concrete host, whose chain comes from setting 1824.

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
  virtual bool Open();
  // Every step is taken even when one fails; true when all succeeded.
  virtual bool Close();
  virtual bool LoadPlugins() = 0;

  // The answer to one call of a plug-in (the current effect is set).
  virtual TVstIntPtr Answer(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt);
  virtual bool CanDo(const std::string& text);

  const std::vector<CVstPlugin*>& GetPlugins() const { return m_plugins; }
  CPlayerEngine& GetEngine() { return m_engine; }
  // The effect whose call is being answered on this thread; null outside one.
  static CVstEffect* GetCurrentEffect();

 protected:
  // Appends a plug-in; the host owns it.
  CVstPlugin* AddPlugin();

 private:
  bool InitialisePlugins();
  bool SuspendAndClosePlugins();
  bool UnloadPlugins();
  void AnswerAutomation(int32_t index, float value);

  std::vector<CVstPlugin*> m_plugins;
  CPlayerEngine m_engine;
};

// The host callback handed to every plug-in's entry point.
TVstIntPtr VstHostCallback(TVstEffectRecord* effect, int32_t opcode, int32_t index, TVstIntPtr value, void* ptr,
                           float opt);
// The host that exists; null when none.
CVstHost* GetCurrentVstHost();

class CNativeSoundsPlayer : public CVstHost {
 public:
  using CVstHost::CVstHost;
  bool LoadPlugins() override;
  TVstIntPtr Answer(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) override;
  bool CanDo(const std::string& text) override;
};

// The chain of setting 1824: each entry ended by a newline; text after the
// last newline is not part of it.
std::vector<std::string> SplitPluginChain(const std::string& chain);
