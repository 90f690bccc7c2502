// An effect that halves its two inputs, unless bypassed through opcode 44
// (built with TEST_PLUGIN_LEFT_ONLY, one that passes the left input and
// silences the right).
// Its one parameter, "Bypass", tells the host when it is changed. It exports
// its entry point under the older name "main" only.

#include "TestPluginSupport.h"

#ifndef TEST_PLUGIN_LEFT_ONLY
#define TEST_PLUGIN_LEFT_ONLY 0
#endif

namespace {

struct THalf {
  TVstEffectRecord record;
  TVstHostCallback host = nullptr;
  bool bypassed = false;
  float bypassParameter = 0.0f;
};

THalf* Of(TVstEffectRecord* effect) { return static_cast<THalf*>(effect->object); }

TVstIntPtr Dispatcher(TVstEffectRecord* effect, int32_t opcode, int32_t, TVstIntPtr value, void* ptr, float) {
  THalf* half = Of(effect);
  switch (opcode) {
    case kEffClose: delete half; return 1;
    case kEffSetBypass: half->bypassed = value != 0; return 1;
    case kEffCanDo: return IsText(ptr, "bypass") ? kVstCanDoYes : 0;
    case kEffGetParamName: WriteText(ptr, "Bypass"); return 0;
    case kEffGetVendorString: WriteText(ptr, "Test Tones"); return 1;
    case kEffGetProductString: WriteText(ptr, "Half"); return 1;
    case kTestAskPlugin: return half->bypassed ? 1 : 0;
    default: return 0;
  }
}

// As a plug-in's own controls do: the host hears of every change.
void SetParameter(TVstEffectRecord* effect, int32_t index, float value) {
  THalf* half = Of(effect);
  half->bypassParameter = value;
  half->host(effect, kHostAutomate, index, 0, nullptr, value);
}

float GetParameter(TVstEffectRecord* effect, int32_t) { return Of(effect)->bypassParameter; }

void ProcessReplacing(TVstEffectRecord* effect, float** inputs, float** outputs, int32_t frames) {
  const float gain = Of(effect)->bypassed ? 1.0f : 0.5f;
  for (int c = 0; c < 2; ++c) {
    // The variant that keeps the left channel whole and silences the right.
    const float channelGain = TEST_PLUGIN_LEFT_ONLY ? (c == 0 ? 1.0f : 0.0f) : gain;
    for (int32_t i = 0; i < frames; ++i) outputs[c][i] = channelGain * inputs[c][i];
  }
}

}  // namespace

TEST_PLUGIN_EXPORT TVstEffectRecord* HalfMain(TVstHostCallback host) __asm__("main");

TVstEffectRecord* HalfMain(TVstHostCallback host) {
  auto* half = new THalf;
  half->host = host;
  TVstEffectRecord& record = half->record;
  record.magic = kVstMagic;
  record.dispatcher = Dispatcher;
  record.setParameter = SetParameter;
  record.getParameter = GetParameter;
  record.processReplacing = ProcessReplacing;
  record.numParams = 1;
  record.numInputs = 2;
  record.numOutputs = 2;
  record.flags = kVstFlagCanReplacing;
  record.object = half;
  return &record;
}
