#pragma once
// A drawn page whose run-length tables and stave table are built for the
// system and barline passes: either by stave detection itself or from a
// table the test gives.

#include <functional>
#include <optional>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/TestPage.h"

struct SystemPage {
  explicit SystemPage(int width = 2550, int height = 3300, int dpi = 300)
      : page(width, height), drawer(page, dpi) {
    const auto ppm = static_cast<int32_t>(dpi * 10000 / 254.023) + 2;
    pageRun.State().SetResolution(ppm, ppm);
  }
  ~SystemPage() { SetStaveDetection({}); }

  // Stave detection (with system detection) on what is drawn.
  TStaveTable& Analyse() {
    pageRun.State().bitmap = page.Bitmap();
    result = CPageAnalysis(pageRun.State()).AnalysePage(page.Bits());
    return *pageRun.State().staveTable;
  }
  // The run-length page of what is drawn, with the given stave table.
  TStaveTable& Load(const TStaveTable& given) {
    SetStaveDetection([&given](TPageState&, TStaveTable& staves) {
      staves = given;
      return 1;
    });
    TStaveTable& table = Analyse();
    SetStaveDetection({});
    return table;
  }

  CTestPage page;
  CPageDrawer drawer;
  CPageRecognizer recogniser;
  CPageRun pageRun{recogniser};
  EStepResult result = EStepResult::kFailed;
};
