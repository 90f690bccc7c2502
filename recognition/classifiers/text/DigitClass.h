#pragma once
// Character classes of the text reader: 17 to 26 are the digits "0" to "9".

inline bool IsDigitClass(int characterClass) { return characterClass >= 17 && characterClass <= 26; }
