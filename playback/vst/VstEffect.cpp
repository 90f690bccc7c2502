#include "playback/vst/VstEffect.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Created on the first registration and deleted with its last entry.
std::unique_ptr<std::map<const TVstEffectRecord*, CVstEffect*>> g_registry;
std::mutex g_registryLock;

void Register(const TVstEffectRecord* record, CVstEffect* effect) {
  std::lock_guard lock(g_registryLock);
  if (!g_registry) g_registry = std::make_unique<std::map<const TVstEffectRecord*, CVstEffect*>>();
  (*g_registry)[record] = effect;
}

bool Unregister(const CVstEffect* effect) {
  std::lock_guard lock(g_registryLock);
  if (!g_registry) return false;
  for (auto it = g_registry->begin(); it != g_registry->end(); ++it) {
    if (it->second != effect) continue;
    g_registry->erase(it);
    if (g_registry->empty()) g_registry.reset();
    return true;
  }
  return false;
}

}  // namespace

CVstEffect* CVstEffect::Lookup(const TVstEffectRecord* record) {
  std::lock_guard lock(g_registryLock);
  if (!g_registry) return nullptr;
  const auto it = g_registry->find(record);
  return it == g_registry->end() ? nullptr : it->second;
}

CVstEffect::~CVstEffect() {
  if (m_record) Detach();
}

bool CVstEffect::Attach(TVstEffectRecord* record) {
  if (!record || record->magic != kVstMagic) return false;
  Register(record, this);
  m_record = record;
  if (!m_buffers.Allocate(*record)) {
    Detach();
    return false;
  }
  return true;
}

bool CVstEffect::Detach() {
  if (!m_record) return false;
  const bool freed = m_buffers.Free();
  const bool found = Unregister(this);
  m_record = nullptr;
  m_bypassParameter = -1;
  return freed && found;
}

bool CVstEffect::Dispatch(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt, TVstIntPtr* answer) {
  if (!m_record || !m_record->dispatcher) return false;
  const TVstIntPtr result = m_record->dispatcher(m_record, opcode, index, value, ptr, opt);
  if (answer) *answer = result;
  return true;
}

bool CVstEffect::Open() { return Dispatch(kEffOpen, 0, 0, nullptr, 0.0f); }

// A plug-in may free its record when closed; only Detach follows, and it does
// not touch the record.
bool CVstEffect::Close() { return Dispatch(kEffClose, 0, 0, nullptr, 0.0f); }

bool CVstEffect::Resume() { return Dispatch(kEffMainsChanged, 0, 1, nullptr, 0.0f); }
bool CVstEffect::Suspend() {
  Dispatch(kEffMainsChanged, 0, 0, nullptr, 0.0f);
  return m_record != nullptr;
}
bool CVstEffect::SetSampleRate(float rate) { return Dispatch(kEffSetSampleRate, 0, 0, nullptr, rate); }
bool CVstEffect::SetBlockSize(int32_t frames) { return Dispatch(kEffSetBlockSize, 0, frames, nullptr, 0.0f); }
bool CVstEffect::ProcessEvents(TVstEvents* events) { return Dispatch(kEffProcessEvents, 0, 0, events, 0.0f); }

bool CVstEffect::Process(float** inputs, float** outputs, int32_t frames) {
  if (!m_record || !m_record->process) return false;
  m_record->process(m_record, inputs, outputs, frames);
  return true;
}

bool CVstEffect::ProcessReplacing(float** inputs, float** outputs, int32_t frames) {
  if (!m_record || !m_record->processReplacing) return false;
  m_record->processReplacing(m_record, inputs, outputs, frames);
  return true;
}

bool CVstEffect::CanReplace() const { return m_record && (m_record->flags & kVstFlagCanReplacing) != 0; }
bool CVstEffect::HasEditor() const { return m_record && (m_record->flags & kVstFlagHasEditor) != 0; }
