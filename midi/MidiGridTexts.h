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

std::string GridTitle(EMidiGridTitle title);
// The base titles of columns 0 to 9 ("Status" ... "P5"); empty outside.
std::string BaseColumnTitle(int column, bool voice);
// The status without channel; empty for an unknown one.
std::string StatusName(int32_t status);
std::string MetaTypeName(int32_t type);
std::string SystemMessageName(int32_t type);
// Numbers outside 0..127 take the nearest.
std::string ControllerName(int32_t controller);
