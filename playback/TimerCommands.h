#pragma once
// Packing of the timer library's command words: the command in the top byte,
// its fields below, each masked to its width.

#include <cstdint>

constexpr uint32_t MakeCommand24(uint32_t command, uint32_t value) { return command << 24 | (value & 0xFFFFFFu); }

constexpr uint32_t MakeCommand16(uint32_t command, uint32_t value) { return command << 24 | (value & 0xFFFFu) << 8; }

constexpr uint32_t MakePortCommand16(uint32_t command, uint32_t port, uint32_t value) {
  return command << 24 | (port & 0x7Fu) << 16 | (value & 0xFFFFu);
}

constexpr uint32_t MakeChannelCommand(uint32_t command, uint32_t port, uint32_t channel, uint32_t value) {
  return command << 24 | (port & 0x7Fu) << 16 | (channel & 0xFu) << 12 | (value & 0xFFFu);
}

constexpr uint32_t MakeCommand12x12(uint32_t command, uint32_t high, uint32_t low) {
  return command << 24 | (high & 0xFFFu) << 12 | (low & 0xFFFu);
}

// The 11-bit target (port, channel) that MakeCommand12x12 carries.
constexpr uint32_t PackPortChannel(uint32_t port, uint32_t channel) { return (port & 0x7Fu) << 4 | (channel & 0xFu); }

// The word of the record target command (port and channel of the drum kit).
constexpr uint32_t MakeRecordTarget(uint32_t port, uint32_t channel) {
  return 0x97u << 24 | (port & 0x7Fu) << 16 | (channel & 0xFu) << 12;
}
