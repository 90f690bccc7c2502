#include "platform/keyboard/KeyCodes.h"

#include <cctype>

namespace {
constexpr uint16_t kCommaKey = 0xBC;
constexpr uint16_t kShift = 0x100;
constexpr uint16_t kNoKey = 0xFFFF;
}  // namespace

uint16_t KeyCodeOfCharacter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // Letters and digits: the key is the upper-case letter or the digit itself.
  if (std::islower(u)) return static_cast<uint16_t>(std::toupper(u));
  if (std::isupper(u)) return static_cast<uint16_t>(kShift | u);
  if (std::isdigit(u) || c == ' ') return u;
  if (c == ',') return kCommaKey;
  return kNoKey;
}
