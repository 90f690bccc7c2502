#pragma once
// The pointer's questions and menus answered by the test: the auto-tuplet
// question is recorded and answered as set; zooms are recorded.

#include <string>
#include <vector>

#include "editing/controller/PointerHost.h"

struct TestPointerHost : IPointerHost {
  void Ask(TCheckedQuestion& question) override {
    questions.push_back(question.message);
    question.yes = answerYes;
    question.ticked = tick;
  }
  int32_t ChooseTextStyle(bool lyric, int32_t current) override {
    styleMenus.push_back(lyric);
    shownStyles.push_back(current);
    return style;
  }
  void ZoomToRect(const TGfxRect& band) override { zoomBands.push_back(band); }
  void ZoomAbout(int32_t x100, int32_t y100, double factor) override {
    (void)x100, (void)y100;
    zoomFactors.push_back(factor);
  }
  int32_t UpdateStatusTexts(int32_t, int32_t) override { return 0; }

  std::vector<std::string> questions;
  bool answerYes = false;
  bool tick = false;
  int32_t style = -1;
  std::vector<bool> styleMenus;
  std::vector<int32_t> shownStyles;
  std::vector<TGfxRect> zoomBands;
  std::vector<double> zoomFactors;
};
