#pragma once
// The text-styles command: the dialog of the score's text styles run on a
// copy of them, whose outcome goes into the score as one undo step.

#include <cstdint>

class CEditTransaction;
class CScore;

struct TTextStylesCommand {
  CScore* score = nullptr;
  CEditTransaction* transaction = nullptr;

  // The style chosen, or -1 when the dialog was cancelled. fixed keeps the
  // caller's style: it cannot be changed to another one.
  int32_t Run(int32_t current, bool fixed);
};
