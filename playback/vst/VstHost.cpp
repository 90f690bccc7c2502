/*
 * Brings the plug-in chain up, takes it down, and answers the calls the plug-ins make back into
 * the host. Open loads, instantiates and initialises the chain and then starts the engine; a step
 * that fails ends in Close, which empties the chain. VstHostCallback gets no host argument, so it
 * finds the host through g_currentHost and hands the calling effect to Answer through
 * t_currentEffect, which is kept per thread.
 */
#include "playback/vst/VstHost.h"

#include <algorithm>
#include <atomic>
#include <cctype>


namespace {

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

}  // namespace

CVstHost* GetCurrentVstHost() { return g_currentHost; }

CVstEffect* CVstHost::GetCurrentEffect() { return t_currentEffect; }

TVstIntPtr VstHostCallback(TVstEffectRecord* effect, int32_t opcode, int32_t index, TVstIntPtr value, void* ptr,
                           float opt) {
  CVstHost* host = g_currentHost;
  if (!host) return 0;
  // Opcode 5 and those outside 0 to 49 get 1 here, so an override of Answer does not see them.
  if (opcode == 5 || opcode > kHostLastOpcode || opcode < 0) return 1;
  // A plug-in may call back while it answers the host inside a callback:
  // the outer call keeps its own current effect.
  CVstEffect* const outer = t_currentEffect;
  // A record without an effect gives null here and the call is still answered, which is why
  // AnswerAutomation checks for null.
  t_currentEffect = CVstEffect::Lookup(effect);
  const TVstIntPtr answer = host->Answer(opcode, index, value, ptr, opt);
  t_currentEffect = outer;
  return answer;
}

CVstHost::CVstHost(std::unique_ptr<CVstOutWaveDevice> device, std::shared_ptr<IPlayerEngineClock> clock)
    : m_engine(std::move(device), std::move(clock)) {
  g_currentHost = this;
}

CVstHost::~CVstHost() {
  // A host let go while open still closes its plug-ins, which frees them.
  CVstHost::Close();
  // The global is cleared only while it still points to this host, so a host created later stays
  // current. A failed exchange writes to its first argument, hence the local copy of this.
  CVstHost* self = this;
  g_currentHost.compare_exchange_strong(self, nullptr);
}

CVstPlugin* CVstHost::AddPlugin() {
  return m_plugins.emplace_back(std::make_unique<CVstPlugin>()).get();
}

// Copies the path, since Open goes on to call Close, which frees the plug-in.
void CVstHost::SetFailedPlugin(const CVstPlugin* plugin) {
  m_failedPlugin = plugin ? plugin->GetPath() : std::string();
}

bool CVstHost::Open() {
  m_failedPlugin.clear();
  if (!LoadPlugins()) {
    // The plug-in that did not load is the last of the chain so far.
    SetFailedPlugin(m_plugins.empty() ? nullptr : m_plugins.back().get());
    Close();
    return false;
  }
  for (const std::unique_ptr<CVstPlugin>& plugin : m_plugins) {
    if (!plugin || !plugin->Instantiate()) {
      SetFailedPlugin(plugin.get());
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
  for (const std::unique_ptr<CVstPlugin>& plugin : m_plugins) {
    if (!plugin) break;
    CVstEffect& e = plugin->GetEffect();
    // The first refusal ends the sequence. The plug-in is resumed and suspended once at 11025
    // frames, then left resumed at 4410; the block size changes only while it is not resumed.
    if (e.Open() && e.SetSampleRate(kSampleRate) && e.SetBlockSize(kInitialBlockSize) && e.Resume() && e.Suspend() &&
        e.SetBlockSize(kBlockSize) && e.Resume()) {
      continue;
    }
    SetFailedPlugin(plugin.get());
    SuspendAndClosePlugins();
    return false;
  }
  // A null entry breaks off the loop above and becomes a failure here, with no plug-in blamed.
  return std::none_of(m_plugins.begin(), m_plugins.end(), [](const std::unique_ptr<CVstPlugin>& p) { return p == nullptr; });
}

bool CVstHost::SuspendAndClosePlugins() {
  bool ok = true;
  for (const std::unique_ptr<CVstPlugin>& plugin : m_plugins) {
    if (!plugin) {
      ok = false;
      continue;
    }
    // The call stands left of && so that it is made even when ok is already false; swapped, one
    // failure would leave the later plug-ins running.
    ok = plugin->GetEffect().Suspend() && ok;
    ok = plugin->GetEffect().Close() && ok;
  }
  return ok;
}

bool CVstHost::UnloadPlugins() {
  bool ok = true;
  while (!m_plugins.empty()) {
    // Out of the chain before it unloads, and freed once it has.
    std::unique_ptr<CVstPlugin> plugin = std::move(m_plugins.front());
    m_plugins.erase(m_plugins.begin());
    if (!plugin) {
      ok = false;
      continue;
    }
    ok = plugin->Unload() && ok;
  }
  return ok;
}

bool CVstHost::Close() {
  // The engine was started on this host, so it stops before the plug-ins are suspended and freed.
  bool ok = m_engine.StopTimer();
  ok = m_engine.Stop() && ok;
  ok = SuspendAndClosePlugins() && ok;
  return UnloadPlugins() && ok;
}

bool CVstHost::CanDo(const std::string& text) { return text == "sendVstTimeInfo" || text == "sizeWindow"; }

bool CVstHost::IdleEditors() {
  bool idled = false;
  for (const std::unique_ptr<CVstPlugin>& plugin : m_plugins) {
    CVstEditor* editor = plugin ? plugin->GetEffect().GetEditor() : nullptr;
    // Idle comes before || so that each open editor gets its call, not just those up to the first
    // that idled.
    if (editor && editor->IsOpen()) idled = editor->Idle() || idled;
  }
  return idled;
}

bool CVstHost::ResizeEditorWindow(int32_t, int32_t) { return false; }

// A plug-in that has a parameter named "bypass" is bypassed through it: by
// the plug-in itself when it can, else by skipping it while rendering.
void CVstHost::AnswerAutomation(int32_t index, float value) {
  CVstEffect* effect = GetCurrentEffect();
  if (!effect) return;
  // The name is asked for only until the bypass parameter is found; after that its stored index is
  // compared. Lower-casing lets "Bypass" match too.
  if (effect->GetBypassParameter() == -1) {
    std::string name;
    if (!effect->GetParameterName(index, name)) return;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name != "bypass") return;
    effect->SetBypassParameter(index);
  }
  if (index != effect->GetBypassParameter()) return;
  // Only exactly 1.0 turns bypass on; 0.99 turns it off.
  const bool on = value == 1.0f;
  if (effect->CanBypass()) {
    effect->SetBypass(on);
  } else {
    effect->SetBypassed(on);
  }
}

TVstIntPtr CVstHost::Answer(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case kHostAutomate: AnswerAutomation(index, opt); return 1;
    case kHostSizeWindow: return ResizeEditorWindow(index, static_cast<int32_t>(value)) ? 1 : 0;
    case 3: case 6: case 8: case 9: case 14: case 25: case 26: case 27: case 30: case 32: case 33: case 36: case 40:
    case 42: case 43: case 44: case 47: case 48:
      return 1;
    case kHostCanDo: {
      const std::string text = ptr ? static_cast<const char*>(ptr) : "";
      // Both tests must pass: "sizeWindow" gives 1, while "offline" is in the table but refused by
      // CanDo and gives 0. A text outside the table gives 0 even if an override of CanDo accepts
      // it.
      return IsCanDoText(text) && CanDo(text) ? 1 : 0;
    }
    case 38: return 1;
    default: return 0;
  }
}

