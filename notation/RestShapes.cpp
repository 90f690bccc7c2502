/*
 * Answers the layout's questions about a rest's size and dots from its duration code alone.
 */
#include "notation/RestShapes.h"

namespace {

constexpr TRestShape kShapes[] = {
    {6, 2, 2, 16422},  // 2/1
    {8, 2, 0, 16423},  // 1/1
    {8, 2, 0, 16424},  // 1/2
    {4, 3, 2, 16425},  // 1/4
    {4, 2, 2, 16426},  // 1/8
    {4, 2, 3, 16427},  // 1/16
    {6, 4, 3, 16428},  // 1/32
    {6, 4, 3, 16429},  // 1/64
    {6, 4, 5, 16430},  // 1/128
};
constexpr TRestShape kFallback = {2, 2, 2, 16403};

}  // namespace

const TRestShape& RestShape(int32_t code) {
  if (code < 1 || code > 9) return kFallback;
  // Codes start at 1 and the table at 0, so code 4 reads entry 3, the quarter rest.
  return kShapes[code - 1];
}

int32_t RestDotsRaise(int32_t code) { return code < 7 ? 1 : 3; }

int32_t RestDotsDistance(int32_t code, int32_t headSize) {
  if (code >= 1 && code <= 3) return headSize * 3 / 4;
  if (code >= 4 && code <= 6) return headSize * 2 / 4;
  if (code == 7) return 0;
  // Codes 8 and 9 end here, as do codes outside the table.
  return headSize / 4;
}
