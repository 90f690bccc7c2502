#pragma once
// What the test plug-ins share: a record of the interface filled in for one
// instance, and exporting the entry point under either name.

#include <cstring>

#include "playback/vst/VstInterface.h"

#define TEST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Copies a text with its end mark into a plug-in's answer buffer.
inline void WriteText(void* to, const char* text) {
  if (to) std::memcpy(to, text, std::strlen(text) + 1);
}

inline bool IsText(const void* ptr, const char* text) {
  return ptr && std::strcmp(static_cast<const char*>(ptr), text) == 0;
}

// The opcode the test plug-ins answer questions about themselves on.
constexpr int32_t kTestAskPlugin = 50;
