// A sine instrument: no inputs, one output, one voice. Parameter 0 is the
// gain, parameter 1 an octave shift of -2 to 2. It has an editor of 300 by
// 200 pixels that counts its idle calls and opens a child window in the
// window it is given; it asks the host for its version and sample rate when
// opened, and for the block size inside the question for a parameter's name.
// Built with TEST_PLUGIN_EDITOR_ZERO its editor reports a zero rectangle;
// with TEST_PLUGIN_PARAMETERS=N it has N parameters, those after the first
// two named "Level 2", "Level 3" ... and shown with two decimals.

#include <cmath>
#include <cstdio>
#include <numbers>

#include "TestPluginEditor.h"
#include "TestPluginSupport.h"

namespace {

#ifdef TEST_PLUGIN_PARAMETERS
constexpr int32_t kParameterCount = TEST_PLUGIN_PARAMETERS;
#else
constexpr int32_t kParameterCount = 2;
#endif
#ifdef TEST_PLUGIN_EDITOR_ZERO
constexpr TVstEditorRect kEditorRect{0, 0, 0, 0};
#else
constexpr TVstEditorRect kEditorRect{0, 0, 200, 300};
#endif

// The test's own call: the plug-in changes parameter index to opt and tells
// the host, as when the user turns a knob of its editor.
constexpr int32_t kTestAutomate = 51;

struct TSine {
  TVstEffectRecord record;
  TVstHostCallback host = nullptr;
  float gain = 0.5f;
  float octave = 0.5f;  // 0 .. 1 over -2 .. 2
  double rate = 44100.0;
  double phase = 0.0;
  int note = -1;
  // Events of the block to come: frame offset and the three MIDI bytes.
  struct TEvent {
    int32_t frame;
    unsigned char bytes[3];
  };
  TEvent events[64] = {};
  int32_t eventCount = 0;
  float levels[kParameterCount] = {};
  TVstEditorRect rect = kEditorRect;
  void* window = nullptr;
  CTestPluginEditor editor;
  int idles = 0;
  TVstIntPtr hostVersion = 0;
  TVstIntPtr hostRate = 0;
};

TSine* Of(TVstEffectRecord* effect) { return static_cast<TSine*>(effect->object); }

int OctaveShift(float value) { return static_cast<int>(std::lround(value * 4.0f)) - 2; }

void Apply(TSine& sine, const TSine::TEvent& event) {
  const int status = event.bytes[0] & 0xF0;
  if (status == 0x90 && event.bytes[2] > 0) {
    sine.note = event.bytes[1];
  } else if ((status == 0x80 || status == 0x90) && event.bytes[1] == sine.note) {
    sine.note = -1;
  }
}

void TakeEvents(TSine& sine, const TVstEvents* list) {
  sine.eventCount = 0;
  TVstEvent* const* table = list->events;
  for (int32_t k = 0; k < list->numEvents && sine.eventCount < 64; ++k) {
    if (table[k]->type != kVstMidiType) continue;
    const auto* midi = reinterpret_cast<const TVstMidiEvent*>(table[k]);
    TSine::TEvent& event = sine.events[sine.eventCount++];
    event.frame = midi->deltaFrames;
    for (int b = 0; b < 3; ++b) event.bytes[b] = static_cast<unsigned char>(midi->midiData[b]);
  }
}

TVstIntPtr Ask(const TSine& sine, int32_t index) {
  switch (index) {
    case 0: return sine.idles;
    case 1: return sine.hostVersion;
    case 2: return sine.hostRate;
    case 3: return static_cast<TVstIntPtr>(sine.editor.Child());
    case 4: return reinterpret_cast<TVstIntPtr>(sine.window);
    default: return 0;
  }
}

TVstIntPtr LevelText(const TSine& sine, int32_t opcode, int32_t index, void* ptr) {
  char text[32];
  switch (opcode) {
    case kEffGetParamName: std::snprintf(text, sizeof text, "Level %d", index); break;
    case kEffGetParamLabel: text[0] = '\0'; break;
    default: std::snprintf(text, sizeof text, "%.2f", static_cast<double>(sine.levels[index])); break;
  }
  WriteText(ptr, text);
  return 0;
}

TVstIntPtr ParameterText(const TSine& sine, int32_t opcode, int32_t index, void* ptr) {
  char text[32];
  if (index >= 2 && index < kParameterCount) return LevelText(sine, opcode, index, ptr);
  switch (opcode) {
    case kEffGetParamName:
      if (index == 0) {
        // Longer than any host buffer, and without an end mark.
        std::memset(ptr, 'g', 200);
        return 0;
      }
      WriteText(ptr, "Octave");
      return 0;
    case kEffGetParamLabel: WriteText(ptr, index == 0 ? "decibels below full" : "oct"); return 0;
    default:
      if (index == 0) {
        std::snprintf(text, sizeof text, "%.12f", static_cast<double>(sine.gain));
      } else {
        std::snprintf(text, sizeof text, "%d", OctaveShift(sine.octave));
      }
      WriteText(ptr, text);
      return 0;
  }
}

TVstIntPtr Dispatcher(TVstEffectRecord* effect, int32_t opcode, int32_t index, TVstIntPtr, void* ptr,
                      float opt) {
  TSine* sine = Of(effect);
  switch (opcode) {
    case kEffOpen:
      sine->hostVersion = sine->host(effect, kHostVersion, 0, 0, nullptr, 0.0f);
      sine->hostRate = sine->host(effect, kHostGetSampleRate, 0, 0, nullptr, 0.0f);
      return 0;
    case kEffClose: delete sine; return 1;
    case kEffSetSampleRate: sine->rate = opt; return 0;
    case kEffProcessEvents: TakeEvents(*sine, static_cast<const TVstEvents*>(ptr)); return 1;
    case kEffGetParamName:
      // Some plug-ins ask the host while they answer it.
      sine->host(effect, kHostGetBlockSize, 0, 0, nullptr, 0.0f);
      return ParameterText(*sine, opcode, index, ptr);
    case kEffGetParamLabel:
    case kEffGetParamDisplay: return ParameterText(*sine, opcode, index, ptr);
    case kEffGetParameterProperties: {
      if (index != 1) return 0;
      auto* properties = static_cast<TVstParameterProperties*>(ptr);
      properties->flags = kVstParameterUsesIntegerMinMax;
      properties->minInteger = -2;
      properties->maxInteger = 2;
      return 1;
    }
    case kEffEditGetRect: *static_cast<TVstEditorRect**>(ptr) = &sine->rect; return 1;
    case kEffEditOpen:
      sine->window = ptr;
      sine->editor.Open(ptr, sine->rect.right - sine->rect.left, sine->rect.bottom - sine->rect.top);
      return 1;
    case kEffEditClose:
      sine->window = nullptr;
      sine->editor.Close();
      return 0;
    case kEffEditIdle: ++sine->idles; return 0;
    case kEffGetVendorString: WriteText(ptr, "Test Tones"); return 1;
    case kEffGetProductString: WriteText(ptr, "Sine"); return 1;
    case kTestAskPlugin: return Ask(*sine, index);
    case kTestAutomate:
      effect->setParameter(effect, index, opt);
      return sine->host(effect, kHostAutomate, index, 0, nullptr, opt);
    default: return 0;
  }
}

float* ParameterOf(TSine& sine, int32_t index) {
  if (index == 0) return &sine.gain;
  if (index == 1) return &sine.octave;
  return index < kParameterCount && index >= 0 ? &sine.levels[index] : nullptr;
}

void SetParameter(TVstEffectRecord* effect, int32_t index, float value) {
  if (float* parameter = ParameterOf(*Of(effect), index)) *parameter = value;
}

float GetParameter(TVstEffectRecord* effect, int32_t index) {
  const float* parameter = ParameterOf(*Of(effect), index);
  return parameter ? *parameter : 0.0f;
}

void ProcessReplacing(TVstEffectRecord* effect, float**, float** outputs, int32_t frames) {
  TSine& sine = *Of(effect);
  int32_t next = 0;
  for (int32_t i = 0; i < frames; ++i) {
    while (next < sine.eventCount && sine.events[next].frame <= i) Apply(sine, sine.events[next++]);
    float sample = 0.0f;
    if (sine.note >= 0) {
      const double frequency = 440.0 * std::pow(2.0, (sine.note - 69) / 12.0 + OctaveShift(sine.octave));
      sample = sine.gain * static_cast<float>(std::sin(sine.phase));
      sine.phase = std::fmod(sine.phase + 2 * std::numbers::pi * frequency / sine.rate, 2 * std::numbers::pi);
    }
    outputs[0][i] = sample;
  }
  while (next < sine.eventCount) Apply(sine, sine.events[next++]);
  sine.eventCount = 0;
}

}  // namespace

TEST_PLUGIN_EXPORT TVstEffectRecord* VSTPluginMain(TVstHostCallback host) {
  auto* sine = new TSine;
  sine->host = host;
  TVstEffectRecord& record = sine->record;
  record.magic = kVstMagic;
  record.dispatcher = Dispatcher;
  record.setParameter = SetParameter;
  record.getParameter = GetParameter;
  record.processReplacing = ProcessReplacing;
  record.numParams = kParameterCount;
  record.numInputs = 0;
  record.numOutputs = 1;
  record.flags = kVstFlagHasEditor | kVstFlagCanReplacing;
  record.object = sine;
  return &record;
}
