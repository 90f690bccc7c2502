#pragma once
// The page builder of a document's score over one stave from x 100 to 1000,
// five lines 20 apart with the top one at row 200, on a 300-dpi letter page:
// the page score a recognised page's emission writes into, as the
// recognition driver makes it.

#include <cstdint>
#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "score/layout/PageSetup.h"
#include "score/model/Score.h"

struct TOneStavePageScore {
  TOneStavePageScore() {
    doc.SetScore(std::make_unique<CScore>());
    results = std::make_unique<CRecogResults>(doc.GetScore(), 0);
    cursor = results->NewPage();
    cursor->NewPart();
    TPageSetup setup;
    setup.Width = 2550 * 9144 / 300;
    setup.Height = 3300 * 9144 / 300;
    cursor->SetUpPage(nullptr, 1, setup, 300);
    TStaveTable table{};
    fixtures::FillSystems(table, {1});
    cursor->TakeStaves(table);
  }
  // The score's next object id: what the emission makes comes after it.
  uint32_t Counter() const { return *doc.GetScore()->GetIdCounter(); }

  CVarentolio4Doc doc;
  std::unique_ptr<CRecogResults> results;
  CScoreCursor* cursor = nullptr;
};
