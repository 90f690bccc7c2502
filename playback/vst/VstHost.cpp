#include "playback/vst/VstHost.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"

namespace {

constexpr int32_t kPluginChainSetting = 1824;
constexpr int32_t kInitialBlockSize = 11025;

std::atomic<CVstHost*> g_currentHost = nullptr;
thread_local CVstEffect* t_currentEffect = nullptr;

const char* const kCanDoTexts[] = {
    "sendVstEvents",   "sendVstMidiEvent", "sendVstTimeInfo",        "receiveVstEvents",  "receiveVstMidiEvent",
    "receiveVstTimeInfo", "reportConnectionChanges", "acceptIOChanges", "sizeWindow",   "asyncProcessing",
    "supplyIdle",      "supportShell",     "offline",                "openFileSelector", "editFile",
    "closeFileSelector", "startStopProcess", "shellCategory",        "sendVstMidiEventFlagIsRealtime"};

bool IsCanDoText(const std::string& text) {
  return std::any_of(std::begin(kCanDoTexts), std::end(kCanDoTexts), [&](const char* t) { return text == t; });
}

void CopyText(void* to, const char* text) {
  if (!to) return;
  // Texts of the interface fill 64-byte buffers, the end mark included.
  std::strncpy(static_cast<char*>(to), text, 63);
  static_cast<char*>(to)[63] = '\0';
}

}  // namespace

CVstHost* GetCurrentVstHost() { return g_currentHost; }

CVstEffect* CVstHost::GetCurrentEffect() { return t_currentEffect; }

TVstIntPtr VstHostCallback(TVstEffectRecord* effect, int32_t opcode, int32_t index, TVstIntPtr value, void* ptr,
                           float opt) {
  CVstHost* host = g_currentHost;
  if (!host) return 0;
  if (opcode == 5 || opcode > kHostLastOpcode || opcode < 0) return 1;
  t_currentEffect = CVstEffect::Lookup(effect);
  const TVstIntPtr answer = host->Answer(opcode, index, value, ptr, opt);
  t_currentEffect = nullptr;
  return answer;
}

std::vector<std::string> SplitPluginChain(const std::string& chain) {
  std::vector<std::string> paths;
  size_t from = 0;
  for (size_t end = chain.find('\n'); end != std::string::npos; end = chain.find('\n', from)) {
    paths.push_back(chain.substr(from, end - from));
    from = end + 1;
  }
  return paths;
}

CVstHost::CVstHost(std::unique_ptr<CVstOutWaveDevice> device, std::shared_ptr<IPlayerEngineClock> clock)
    : m_engine(std::move(device), std::move(clock)) {
  g_currentHost = this;
}

CVstHost::~CVstHost() {
  // A host let go while open still closes its plug-ins, which frees them.
  CVstHost::Close();
  CVstHost* self = this;
  g_currentHost.compare_exchange_strong(self, nullptr);
}

CVstPlugin* CVstHost::AddPlugin() {
  m_plugins.push_back(new CVstPlugin);
  return m_plugins.back();
}

bool CVstHost::Open() {
  if (!LoadPlugins()) {
    Close();
    return false;
  }
  for (CVstPlugin* plugin : m_plugins) {
    if (!plugin || !plugin->Instantiate()) {
      Close();
      return false;
    }
  }
  if (!InitialisePlugins() || !m_engine.Start(this)) {
    Close();
    return false;
  }
  return true;
}

bool CVstHost::InitialisePlugins() {
  for (CVstPlugin* plugin : m_plugins) {
    if (!plugin) break;
    CVstEffect& e = plugin->GetEffect();
    if (e.Open() && e.SetSampleRate(kSampleRate) && e.SetBlockSize(kInitialBlockSize) && e.Resume() && e.Suspend() &&
        e.SetBlockSize(kBlockSize) && e.Resume()) {
      continue;
    }
    SuspendAndClosePlugins();
    return false;
  }
  return std::none_of(m_plugins.begin(), m_plugins.end(), [](CVstPlugin* p) { return p == nullptr; });
}

bool CVstHost::SuspendAndClosePlugins() {
  bool ok = true;
  for (CVstPlugin* plugin : m_plugins) {
    if (!plugin) {
      ok = false;
      continue;
    }
    ok = plugin->GetEffect().Suspend() && ok;
    ok = plugin->GetEffect().Close() && ok;
  }
  return ok;
}

bool CVstHost::UnloadPlugins() {
  bool ok = true;
  while (!m_plugins.empty()) {
    CVstPlugin* plugin = m_plugins.front();
    m_plugins.erase(m_plugins.begin());
    if (!plugin) {
      ok = false;
      continue;
    }
    ok = plugin->Unload() && ok;
    delete plugin;
  }
  return ok;
}

bool CVstHost::Close() {
  bool ok = m_engine.StopTimer();
  ok = m_engine.Stop() && ok;
  ok = SuspendAndClosePlugins() && ok;
  return UnloadPlugins() && ok;
}

bool CVstHost::CanDo(const std::string& text) { return text == "sendVstTimeInfo" || text == "sizeWindow"; }

void CVstHost::AnswerAutomation(int32_t, float) {
  // Finding a plug-in's bypass parameter comes with the plug-in windows.
}

TVstIntPtr CVstHost::Answer(int32_t opcode, int32_t index, TVstIntPtr, void* ptr, float opt) {
  switch (opcode) {
    case kHostAutomate: AnswerAutomation(index, opt); return 1;
    case 3: case 6: case 8: case 9: case 14: case 25: case 26: case 27: case 30: case 32: case 33: case 36: case 40:
    case 42: case 43: case 44: case 47: case 48:
      return 1;
    case kHostCanDo: {
      const std::string text = ptr ? static_cast<const char*>(ptr) : "";
      return IsCanDoText(text) && CanDo(text) ? 1 : 0;
    }
    case 38: return 1;
    default: return 0;
  }
}

bool CNativeSoundsPlayer::CanDo(const std::string& text) {
  return text == "sendVstEvents" || text == "sendVstMidiEvent" || text == "sendVstTimeInfo" || text == "sizeWindow" ||
         text == "openFileSelector" || text == "closeFileSelector";
}

TVstIntPtr CNativeSoundsPlayer::Answer(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case kHostVersion: return 2400;
    case 4: return 1;
    case kHostGetTime: return reinterpret_cast<TVstIntPtr>(GetEngine().GetTimeInfo());
    case kHostGetSampleRate: return static_cast<TVstIntPtr>(kSampleRate);
    case kHostGetBlockSize: return kBlockSize;
    case kHostGetVendorString: CopyText(ptr, "Dravoni Corporation"); return 1;
    case kHostGetProductString: CopyText(ptr, "Varentolio"); return 1;
    case kHostGetVendorVersion: return 1058;
    default: return CVstHost::Answer(opcode, index, value, ptr, opt);
  }
}

bool CNativeSoundsPlayer::LoadPlugins() {
  const IPropertiesOwner* settings = GetAppSettings();
  const std::string chain = settings ? settings->GetSettingString(kPluginChainSetting) : std::string();
  const std::vector<std::string> paths = SplitPluginChain(chain);
  if (paths.empty()) return false;
  for (const std::string& path : paths) {
    // A failed load stays in the chain, so that the close unloads it.
    if (!AddPlugin()->Load(path)) return false;
  }
  return true;
}
