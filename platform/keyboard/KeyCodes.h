#pragma once
// Key codes as the settings store keeps them: the virtual-key code of the key
// that types a character on a US keyboard, with the shift state in the high
// byte (0x100 for shift).

#include <cstdint>

// 0xFFFF for a character that no key types.
uint16_t KeyCodeOfCharacter(char c);
