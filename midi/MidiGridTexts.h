#pragma once
// The texts of the MIDI event grid: column titles, the names of statuses,
// meta types, system messages and controllers, and the labels of the grid's
// own edit steps.

#include <cstdint>
#include <string>

enum EMidiGridTitle : int32_t {
  kTitleStatus = 24800,
  kTitleChannel,
  kTitleVoice,
  kTitleTime,
  kTitleDuration,
  kTitlePitch,
  kTitleP1,
  kTitleP2,
  kTitleP3,
  kTitleP4,
  kTitleP5,
  kTitleVelocity,
  kTitlePressure,
  kTitleMsb,
  kTitleLsb,
  kTitleValue,
  kTitleInstrument,
  kTitlePitchBend,
  kTitleTempo,
  kTitleHours,
  kTitleMinutes,
  kTitleSeconds,
  kTitleFrames,
  kTitleFractionalFrames,
  kTitleNumerator,
  kTitleDenominator,
  kTitleMidiClocks,
  kTitleNotated32nds,
  kTitleKey,
  kTitleTonality,
  kTitleSysExData,
};

// Labels of the edit steps that the grid's columns make.
enum EMidiGridStep : uint32_t {
  kStepChangeNoteStartTime = 24890,
  kStepChangeNoteDuration = 24891,
  kStepEditNotePitch = 24892,
  kStepChangeNoteVelocity = 24893,
  kStepChangeVoice = 44095,
  kStepChangeTempo = 44111,
  kStepChangeText = 44126,
  kStepChangeMidiChannel = 44140,
  kStepChangeInstrument = 44144,
  kStepChangeChannelPressure = 44145,
  kStepChangeKeyPressure = 44146,
  kStepChangeControllerValue = 44147,
  kStepChangePitchBend = 44148,
  kStepChangeMidiEvent = 44149,
  kStepChangeSmpte = 44150,
  kStepChangeTimeSignature = 44068,
  kStepChangeKeySignature = 44069,
};

std::string GridTitle(EMidiGridTitle title);
// The base titles of columns 0 to 9 ("Status" ... "P5"); empty outside.
std::string BaseColumnTitle(int column, bool voice);
// The status without channel; empty for an unknown one.
std::string StatusName(int32_t status);
std::string MetaTypeName(int32_t type);
std::string SystemMessageName(int32_t type);
// Numbers outside 0..127 take the nearest.
std::string ControllerName(int32_t controller);
