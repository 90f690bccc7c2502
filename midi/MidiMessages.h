#pragma once
// Packing of the words that go to the output: MIDI short messages and the
// output library's device commands.

#include <cstdint>

enum EMidiMessageStatus : int {
  kMidiStatusControl = 0xB0,
  kMidiStatusProgram = 0xC0,
};

enum EMidiMessageController : int {
  kControllerVolume = 7,
  kControllerPan = 10,
  kControllerSustain = 64,
  kControllerResetAll = 121,
  kControllerAllNotesOff = 123,
};

enum EDeviceCommand : int {
  kDeviceCommandChannelState = 129,
  kDeviceCommandTransposition = 130,
};

// Status and channel in bits 0-7, the data bytes in bits 8-15 and 16-23, the
// port in bits 24-31.
constexpr uint32_t PackShortMessage(int status, int channel, int data1, int data2, int port) {
  return (static_cast<uint32_t>((status & 0xF0) | (channel & 0x0F))) |
         (static_cast<uint32_t>(data1 & 0x7F) << 8) | (static_cast<uint32_t>(data2 & 0x7F) << 16) |
         (static_cast<uint32_t>(port & 0xFF) << 24);
}

// Command in bits 24-31, port in bits 16-22, channel in bits 12-15, value in
// bits 0-11.
constexpr uint32_t PackDeviceCommand(int command, int port, int channel, int value) {
  return (static_cast<uint32_t>(command & 0xFF) << 24) | (static_cast<uint32_t>(port & 0x7F) << 16) |
         (static_cast<uint32_t>(channel & 0x0F) << 12) | static_cast<uint32_t>(value & 0xFFF);
}
