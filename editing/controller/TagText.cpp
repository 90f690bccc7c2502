/*
 * Unpacks a score object's 32-bit tag into four characters: 0x6D656173 gives "meas".
 */
#include "editing/controller/TagText.h"

#include "score/model/ScoreObject.h"

std::string GetTagText(const CScoreObject& object) {
  const uint32_t tag = object.GetTag();
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((tag >> (24 - 8 * i)) & 0xff);
  return text;
}
