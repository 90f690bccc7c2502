// zidtool --edit's clicks with palette tools on a bar of the current row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CVarentolio4Doc;

namespace zidtool {

struct TClickRequest {
  std::string action;
  int32_t bar = 0;
  int32_t row = 0;
  std::vector<int> tools;
  // Staff steps above the middle line.
  int32_t step = 0;
  // Per cent of the bar's width from its left edge.
  int32_t percent = 50;
  // A drag's end in per cent of the same bar's width (past 100 into the
  // bars after it on the row), and the tempo at the height it is drawn.
  int32_t toPercent = -1;
  int32_t tempo = 120;
  // What the dialogs answer besides the values they show: NAME=VALUE.
  std::vector<std::string> answers;
};

// Whether the text is an answer that a click's dialog knows.
bool IsClickAnswer(const std::string& answer);

bool IsClickAction(const std::string& action);
// The click as the score view makes it; false when it changed nothing.
bool RunClick(CVarentolio4Doc& doc, const TClickRequest& request);

}  // namespace zidtool
