#pragma once
// The records and calls of the version 2.4 plug-in interface that the host
// uses: the effect record a plug-in's entry point returns, the host callback,
// MIDI events and their list, the time information, the editor's rectangle
// and a parameter's properties.

#include <cstdint>

struct TVstEffectRecord;

using TVstIntPtr = intptr_t;
using TVstHostCallback = TVstIntPtr (*)(TVstEffectRecord* effect, int32_t opcode, int32_t index, TVstIntPtr value,
                                        void* ptr, float opt);
using TVstDispatcher = TVstIntPtr (*)(TVstEffectRecord* effect, int32_t opcode, int32_t index, TVstIntPtr value,
                                      void* ptr, float opt);
using TVstProcess = void (*)(TVstEffectRecord* effect, float** inputs, float** outputs, int32_t frames);
using TVstSetParameter = void (*)(TVstEffectRecord* effect, int32_t index, float value);
using TVstGetParameter = float (*)(TVstEffectRecord* effect, int32_t index);
using TVstEntry = TVstEffectRecord* (*)(TVstHostCallback host);

constexpr int32_t kVstMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';
constexpr int32_t kVstFlagHasEditor = 1 << 0;
constexpr int32_t kVstFlagCanReplacing = 1 << 4;
// The entry points a plug-in library exports, the first one preferred.
constexpr const char* kVstEntryName = "VSTPluginMain";
constexpr const char* kVstLegacyEntryName = "main";

// The layout every plug-in of the interface shares.
struct TVstEffectRecord {
  int32_t magic = 0;
  TVstDispatcher dispatcher = nullptr;
  TVstProcess process = nullptr;
  TVstSetParameter setParameter = nullptr;
  TVstGetParameter getParameter = nullptr;
  int32_t numPrograms = 0;
  int32_t numParams = 0;
  int32_t numInputs = 0;
  int32_t numOutputs = 0;
  int32_t flags = 0;
  TVstIntPtr resvd1 = 0;
  TVstIntPtr resvd2 = 0;
  int32_t initialDelay = 0;
  int32_t realQualities = 0;
  int32_t offQualities = 0;
  float ioRatio = 0.0f;
  void* object = nullptr;
  void* user = nullptr;
  int32_t uniqueID = 0;
  int32_t version = 0;
  TVstProcess processReplacing = nullptr;
  void* processDoubleReplacing = nullptr;
  char future[56] = {};
};

// Plug-in operations (dispatcher opcodes).
enum : int32_t {
  kEffOpen = 0,
  kEffClose = 1,
  kEffGetParamLabel = 6,
  kEffGetParamDisplay = 7,
  kEffGetParamName = 8,
  kEffSetSampleRate = 10,
  kEffSetBlockSize = 11,
  kEffMainsChanged = 12,
  kEffEditGetRect = 13,
  kEffEditOpen = 14,
  kEffEditClose = 15,
  kEffEditIdle = 19,
  kEffProcessEvents = 25,
  kEffSetBypass = 44,
  kEffGetVendorString = 47,
  kEffGetProductString = 48,
  kEffCanDo = 51,
  kEffGetParameterProperties = 56,
};

// What a plug-in answers to the can-do question.
constexpr TVstIntPtr kVstCanDoYes = 1;

// Host operations (host callback opcodes) the built-in player answers.
enum : int32_t {
  kHostAutomate = 0,
  kHostVersion = 1,
  kHostCurrentId = 2,
  kHostIdle = 3,
  kHostPinConnected = 4,
  kHostWantMidi = 6,
  kHostGetTime = 7,
  kHostSizeWindow = 15,
  kHostGetSampleRate = 16,
  kHostGetBlockSize = 17,
  kHostGetVendorString = 32,
  kHostGetProductString = 33,
  kHostGetVendorVersion = 34,
  kHostCanDo = 37,
  kHostLastOpcode = 49,
};

constexpr int32_t kVstMidiType = 1;
constexpr int32_t kVstSysExType = 6;
constexpr int32_t kVstMidiEventIsRealtime = 1;

struct TVstEvent {
  int32_t type = 0;
  int32_t byteSize = 0;
  int32_t deltaFrames = 0;
  int32_t flags = 0;
  char data[16] = {};
};

struct TVstMidiEvent {
  int32_t type = kVstMidiType;
  int32_t byteSize = 32;
  int32_t deltaFrames = 0;
  int32_t flags = 0;
  int32_t noteLength = 0;
  int32_t noteOffset = 0;
  char midiData[4] = {};
  char detune = 0;
  char noteOffVelocity = 0;
  char reserved1 = 0;
  char reserved2 = 0;
};
static_assert(sizeof(TVstMidiEvent) == 32);

// A list of events: the count, a reserved word, then the count's pointers
// (the record declares two; a list of more is allocated larger).
struct TVstEvents {
  int32_t numEvents = 0;
  TVstIntPtr reserved = 0;
  TVstEvent* events[2] = {};
};

struct TVstTimeInfo {
  double samplePos = 0;
  double sampleRate = 0;
  double nanoSeconds = 0;
  double ppqPos = 0;
  double tempo = 0;
  double barStartPos = 0;
  double cycleStartPos = 0;
  double cycleEndPos = 0;
  int32_t timeSigNumerator = 0;
  int32_t timeSigDenominator = 0;
  int32_t smpteOffset = 0;
  int32_t smpteFrameRate = 0;
  int32_t samplesToNextClock = 0;
  int32_t flags = 0;
};
static_assert(sizeof(TVstTimeInfo) == 88);

// The editor's rectangle, as the plug-in stores it.
struct TVstEditorRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};
static_assert(sizeof(TVstEditorRect) == 8);

// Bit 1 of a parameter's property flags: its integer minimum and maximum hold.
constexpr int32_t kVstParameterUsesIntegerMinMax = 1 << 1;

struct TVstParameterProperties {
  float stepFloat = 0;
  float smallStepFloat = 0;
  float largeStepFloat = 0;
  char label[64] = {};
  int32_t flags = 0;
  int32_t minInteger = 0;
  int32_t maxInteger = 0;
  int32_t stepInteger = 0;
  int32_t largeStepInteger = 0;
  char shortLabel[8] = {};
  int16_t displayIndex = 0;
  int16_t category = 0;
  int16_t numParametersInCategory = 0;
  int16_t reserved = 0;
  char categoryLabel[24] = {};
  char future[16] = {};
};
static_assert(sizeof(TVstParameterProperties) == 152);
