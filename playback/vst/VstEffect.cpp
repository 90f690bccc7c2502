/*
 * Wraps a plug-in's record, turning calls into dispatcher opcodes or calls of the record's
 * function pointers. Attach checks and registers the record, allocates the channel buffers and
 * makes the editor; Detach undoes this. The registry, shared by all effects under one lock, lets
 * Lookup find the effect that belongs to a record. Close has to come before Detach, because
 * Dispatch needs the record that Detach clears.
 */
#include "playback/vst/VstEffect.h"

#include <array>
#include <cstring>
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
    // Found by the effect's address, so the record itself is never read.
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
  // Only detaches: the plug-in gets no close opcode unless Close was called before.
  if (m_record) Detach();
}

bool CVstEffect::Attach(TVstEffectRecord* record) {
  if (!record || record->magic != kVstMagic) return false;
  Register(record, this);
  // Set before the allocation, because Detach returns early without a record and could not undo
  // the registration.
  m_record = record;
  if (!m_buffers.Allocate(*record)) {
    Detach();
    return false;
  }
  if (HasEditor()) m_editor = std::make_unique<CVstEditor>(*this);
  return true;
}

void CVstEffect::DeleteEditor() {
  if (!m_editor) return;
  m_editor->Close();
  m_editor.reset();
}

bool CVstEffect::Detach() {
  if (!m_record) return false;
  // After Close the editor is already gone, and nothing is sent to a record the plug-in may have
  // freed. Without Close, an open editor is closed here while m_record still lets Dispatch
  // through.
  DeleteEditor();
  const bool freed = m_buffers.Free();
  const bool found = Unregister(this);
  m_record = nullptr;
  m_bypassParameter = -1;
  return freed && found;
}

// True means that the plug-in was called, not that it agreed; its own result goes to answer. Open,
// Resume and the other plain calls therefore report only that the opcode was sent.
bool CVstEffect::Dispatch(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt, TVstIntPtr* answer) {
  if (!m_record || !m_record->dispatcher) return false;
  const TVstIntPtr result = m_record->dispatcher(m_record, opcode, index, value, ptr, opt);
  if (answer) *answer = result;
  return true;
}

bool CVstEffect::Open() { return Dispatch(kEffOpen, 0, 0, nullptr, 0.0f); }

// A plug-in may free its record when closed; only Detach follows, and it does
// not touch the record.
bool CVstEffect::Close() {
  if (!m_record) return false;
  DeleteEditor();
  return Dispatch(kEffClose, 0, 0, nullptr, 0.0f);
}

bool CVstEffect::Resume() { return Dispatch(kEffMainsChanged, 0, 1, nullptr, 0.0f); }
// Uses the opcode of Resume with value 0 instead of 1. The result tells only whether a record is
// attached, even when it has no dispatcher.
bool CVstEffect::Suspend() {
  Dispatch(kEffMainsChanged, 0, 0, nullptr, 0.0f);
  return m_record != nullptr;
}
bool CVstEffect::SetSampleRate(float rate) { return Dispatch(kEffSetSampleRate, 0, 0, nullptr, rate); }
bool CVstEffect::SetBlockSize(int32_t frames) { return Dispatch(kEffSetBlockSize, 0, frames, nullptr, 0.0f); }
bool CVstEffect::ProcessEvents(TVstEvents* events) { return Dispatch(kEffProcessEvents, 0, 0, events, 0.0f); }

// In the VST 2 interface this call adds to what the outputs hold, while ProcessReplacing
// overwrites them, so the outputs need clearing first. The frame count is not checked: with tables
// from CVstAudioBuffers it must not exceed kOutputFrames.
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

bool CVstEffect::SetBypass(bool on) { return Dispatch(kEffSetBypass, 0, on ? 1 : 0, nullptr, 0.0f); }

bool CVstEffect::CanBypass() {
  char text[] = "bypass";
  TVstIntPtr answer = 0;
  // Any answer other than a plain yes, such as the 0 of a plug-in that does not know the question,
  // counts as no.
  return Dispatch(kEffCanDo, 0, 0, text, 0.0f, &answer) && answer == kVstCanDoYes;
}

// Plug-ins often write longer texts than the interface allows, and some
// leave them unended: the plug-in writes into a roomy zeroed buffer, and the
// text is read up to its first end mark within the host's buffer size, whose
// last byte is kept for the end mark.
bool CVstEffect::ReadText(int32_t opcode, int32_t index, size_t size, std::string& text) {
  static constexpr size_t kScratchSize = 512;
  static_assert(kScratchSize > kParameterNameSize && kScratchSize > kProductTextSize);
  std::array<char, kScratchSize> scratch{};
  if (!Dispatch(opcode, index, 0, scratch.data(), 0.0f)) return false;
  // With a size of 8, "Resonance" becomes "Resonan". The size must be at least 1, or the
  // subtraction wraps. A plug-in that writes nothing gives an empty text and still true.
  text.assign(scratch.data(), strnlen(scratch.data(), size - 1));
  return true;
}

bool CVstEffect::GetParameterName(int32_t index, std::string& text) {
  return ReadText(kEffGetParamName, index, kParameterNameSize, text);
}
bool CVstEffect::GetParameterLabel(int32_t index, std::string& text) {
  return ReadText(kEffGetParamLabel, index, kParameterLabelSize, text);
}
bool CVstEffect::GetParameterDisplay(int32_t index, std::string& text) {
  return ReadText(kEffGetParamDisplay, index, kParameterDisplaySize, text);
}
bool CVstEffect::GetProductString(std::string& text) {
  return ReadText(kEffGetProductString, 0, kProductTextSize, text);
}
bool CVstEffect::GetVendorString(std::string& text) { return ReadText(kEffGetVendorString, 0, kProductTextSize, text); }

bool CVstEffect::GetParameterProperties(int32_t index, TVstParameterProperties& properties) {
  TVstIntPtr answer = 0;
  // The properties are to be used only on true: a plug-in that does not support the opcode is
  // called as well, but does not answer 1.
  return Dispatch(kEffGetParameterProperties, index, 0, &properties, 0.0f, &answer) && answer == 1;
}

bool CVstEffect::SetParameter(int32_t index, float value) {
  if (!m_record || !m_record->setParameter) return false;
  m_record->setParameter(m_record, index, value);
  return true;
}

bool CVstEffect::GetParameter(int32_t index, float& value) {
  // On false the caller's value is left as it was.
  if (!m_record || !m_record->getParameter) return false;
  value = m_record->getParameter(m_record, index);
  return true;
}
