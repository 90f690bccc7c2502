#pragma once
// The recognition harness: a truth page is handed to a worker's page
// recogniser as a 1-bit page, recognised through every stage built so far
// (run-length page, staves, systems, barlines, then the localiser page's
// steps in the symbol driver's order), and what the localiser page holds at
// the end of its steps is kept: each stave slot with its line table and
// parameters, and the symbols of every manager. Found symbols are scored
// against the drawn ones: a found symbol is right when a drawn one of the
// same stave and kind shares at least half of the smaller box with it, and
// has the same staff step where the found symbol has one.

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageRec.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStages.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/symbols/LocPage.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "support/TruthPage.h"

// A symbol the localiser page holds, in the truth page's terms.
struct TFoundSymbol {
  ETruthKind kind = ETruthKind::kClef;
  int stave = 0;
  std::optional<int> step;  // half spaces above the bottom line
  TInkBox box;               // inclusive
};

// A stave slot of the localiser page after its steps.
struct TFoundStave {
  int number = -1;
  bool hasLines = false;
  TStaveRecord lines{};
  bool valid = false;
  int height = 0;
  double slope = 0;
  int average1 = 0;
  int average2 = 0;
  int beam = 0;
  // The stave's stem table, in its order.
  std::vector<RECT> stems;
  // The same stems whole, their beams and heads with them; bound to no page.
  std::vector<CLocStem> stemRecords;
};

struct THarnessScore {
  int drawn = 0;
  int found = 0;
  int right = 0;
  // Drawn symbols found, and found symbols that match nothing drawn.
  double FoundShare() const { return drawn ? static_cast<double>(right) / drawn : 1.0; }
  double FalseShare() const { return found ? static_cast<double>(found - right) / found : 0.0; }
};

class CRecognitionHarness {
 public:
  // inspect, when given, sees the localiser page as its steps left it,
  // before the page is reset. With lastStage named, the page's stages end
  // after that one, and the localiser page is kept and inspected as it left
  // it; the page then counts as not recognised.
  explicit CRecognitionHarness(const CTruthPage& truth,
                               std::function<void(TPageState&, CLocPage&)> inspect = {},
                               std::string_view lastStage = {})
      : m_truth(truth) {
    m_doc.SetScore(std::make_unique<CScore>());
    m_driver = std::make_unique<CRecognitionDriver>(m_doc.GetScore(), &m_list, 0);
    m_worker = std::make_unique<CRecogThread>(m_driver.get(), 0);
    m_builder = m_driver->GetResults().NewPage();
    m_builder->NewPart();
    m_worker->SetPageBuilder(m_builder);
    MakePage();
    const auto keep = [this, &inspect](TPageState& page) {
      Keep(*page.locPage);
      if (inspect) inspect(page, *page.locPage);
    };
    SymbolSequenceFunction previous = SetSymbolSequence([&keep](TPageState& page, TRecogJob&) {
      keep(page);
      return 1;
    });
    CProgressTask task(nullptr, nullptr, 0);
    SymbolStepSeam previousSeam;
    if (!lastStage.empty()) {
      const std::string next = StageAfter(lastStage);
      previousSeam = SetSymbolStepSeam([&keep, &task, next](std::string_view stage, TPageState& page) {
        if (stage != next) return;
        keep(page);
        task.Cancel();
      });
    }
    m_result = m_worker->GetRecognizer().RecognizePage(m_job, lastStage.empty() ? nullptr : &task);
    if (!lastStage.empty()) SetSymbolStepSeam(std::move(previousSeam));
    SetSymbolSequence(std::move(previous));
  }
  CRecognitionHarness(const CRecognitionHarness&) = delete;
  CRecognitionHarness& operator=(const CRecognitionHarness&) = delete;

  EPageResult Result() const { return m_result; }
  // Whether the localiser page's steps ran (a page with staves).
  bool StepsRan() const { return m_stepsRan; }
  const std::vector<TFoundStave>& Staves() const { return m_staves; }
  int StaveCount() const { return m_staveCount; }
  const std::vector<TFoundSymbol>& Found() const { return m_found; }
  // What the localiser page's emission handed the page builder: the chunks
  // its store operations put into the measures of the page.
  std::vector<CMeasureChunk*> Stored() const {
    std::vector<CMeasureChunk*> chunks;
    for (CSystem* system : m_builder->GetPageSystems()) {
      for (; system; system = system->GetNextSystem()) {
        for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
          const auto& held = system->GetMeasure(k)->GetChunks();
          chunks.insert(chunks.end(), held.begin(), held.end());
        }
        if (m_builder->NextIsPageSystem(system)) break;
      }
    }
    return chunks;
  }

  // The page builder, with the page score the emission stored into.
  const CScoreCursor& Builder() const { return *m_builder; }

  THarnessScore Score(ETruthKind kind) const {
    THarnessScore score;
    std::vector<const TTruthSymbol*> drawn;
    for (const TTruthSymbol& symbol : m_truth.Symbols()) {
      if (symbol.kind == kind) drawn.push_back(&symbol);
    }
    score.drawn = static_cast<int>(drawn.size());
    std::vector<bool> taken(drawn.size(), false);
    for (const TFoundSymbol& found : m_found) {
      if (found.kind != kind) continue;
      ++score.found;
      for (size_t i = 0; i < drawn.size(); ++i) {
        if (taken[i] || !Matches(found, *drawn[i])) continue;
        taken[i] = true;
        ++score.right;
        break;
      }
    }
    return score;
  }

  // The truth page as the image library holds a 1-bit page; null when it
  // cannot be made.
  // The stage the table runs after the one named; the last stage has none.
  static std::string StageAfter(std::string_view stage) {
    const std::vector<std::string> names = PageStageNames();
    const auto at = std::find(names.begin(), names.end(), stage);
    EXPECT_NE(at, names.end()) << stage;
    return at == names.end() || at + 1 == names.end() ? std::string() : *(at + 1);
  }

  static TImageRecPtr MakePageRecord(const CTruthPage& truth) {
    CTestPage page(truth.Width(), truth.Height());
    truth.CopyTo(page);
    TImageRecPtr record(ImageNew());
    if (!record || ImageCreate(record.get(), page.Height(), page.Width(), kPixelBilevel) != 0) return nullptr;
    // Both are bottom-up rows padded to 4 bytes, a clear bit ink.
    std::memcpy(record->bits, page.Bits().data(), page.Bits().size());
    record->header->biXPelsPerMeter = truth.PixelsPerMetre();
    record->header->biYPelsPerMeter = truth.PixelsPerMetre();
    return record;
  }

  static bool Matches(const TFoundSymbol& found, const TTruthSymbol& drawn) {
    if (found.stave != drawn.stave || found.kind != drawn.kind) return false;
    if (found.step && *found.step != drawn.step) return false;
    const TInkBox& a = found.box;
    const TInkBox& b = drawn.box;
    const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
    const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
    if (w <= 0 || h <= 0) return false;
    const int64_t smaller = std::min(int64_t{a.Width()} * a.Height(), int64_t{b.Width()} * b.Height());
    return 2 * w * h >= smaller;
  }

  // The document the page score belongs to, and the results that merge the
  // page into it.
  CVarentolio4Doc& Document() { return m_doc; }
  CRecogResults& Results() { return m_driver->GetResults(); }

 private:
  void MakePage() {
    m_record = MakePageRecord(m_truth);
    if (!m_record) return;
    m_job = TRecogJob{};
    SetJobPath(m_job, "truth.tif");
    m_job.pageNumber = 1;
    m_job.pageHeader = m_record->header;
    m_job.firstAttempt = 1;
    // The tuplet search as the driver sets it from the settings' default.
    m_job.option517 = 1;
    // The grey page the nets read, made as the driver makes it from a 1-bit
    // page: ink 0, paper 255.
    m_grey.reset(ImageNew());
    if (m_grey && ImageCopy(m_grey.get(), m_record.get()) == kImageOk && GearImageToGrey(&m_grey) == kImageOk &&
        GearImageInvert(&m_grey) == kImageOk) {
      m_job.greyRecord = m_grey.get();
    }
  }

  static TInkBox BoxOf(const RECT& r) { return TInkBox{r.left, r.top, r.right - 1, r.bottom - 1}; }

  void Add(ETruthKind kind, const CLocMgr::TLocMgrData& item, std::optional<int> step = {}) {
    m_found.push_back({kind, item.stave, step, BoxOf(item.rect)});
  }

  void Keep(CLocPage& page) {
    m_stepsRan = true;
    m_staveCount = page.GetStaveCount();
    for (int n = 0; n < CLocPage::kStaveSlots; ++n) {
      const CLocStave* stave = page.GetStave(n);
      if (!stave) continue;
      TFoundStave kept;
      kept.number = stave->GetNumber();
      const CStaveParams& params = stave->GetParams();
      if (params.GetStaveRecord()) kept.hasLines = true, kept.lines = *params.GetStaveRecord();
      kept.valid = params.IsValid();
      kept.height = params.GetStaveHeight();
      kept.slope = params.GetSlope();
      kept.average1 = params.GetAverage1();
      kept.average2 = params.GetAverage2();
      kept.beam = params.GetWeighted();
      for (int i = 0; i < stave->GetStemCount(); ++i) kept.stems.push_back(stave->GetStem(i)->stemRect);
      for (int i = 0; i < stave->GetStemCount(); ++i) {
        kept.stemRecords.push_back(*stave->GetStem(i));
        kept.stemRecords.back().BindPage(nullptr);
      }
      m_staves.push_back(kept);
    }
    for (const auto& barline : page.GetBarlineManager().GetBarlines()) {
      m_found.push_back({ETruthKind::kBarline, barline.stave, {},
                         TInkBox{barline.left, barline.top, barline.right - 1, barline.bottom - 1}});
    }
    for (int i = 0; i < page.clefs.GetCount(); ++i) Add(ETruthKind::kClef, *page.clefs.GetItem(i));
    for (int i = 0; i < page.timeSigns.GetCount(); ++i) Add(ETruthKind::kTimeSignature, *page.timeSigns.GetItem(i));
    for (int i = 0; i < page.rests.GetCount(); ++i) Add(ETruthKind::kRest, *page.rests.GetItem(i));
    for (int i = 0; i < page.trills.GetCount(); ++i) Add(ETruthKind::kTrill, *page.trills.GetItem(i));
    for (int i = 0; i < page.measureRepeats.GetCount(); ++i) {
      Add(ETruthKind::kSimileMark, *page.measureRepeats.GetItem(i));
    }
    for (int i = 0; i < page.jumps.GetCount(); ++i) Add(ETruthKind::kJump, *page.jumps.GetItem(i));
    for (CLocMgr* pedal : {static_cast<CLocMgr*>(&page.pedalPed), static_cast<CLocMgr*>(&page.pedalStar)}) {
      for (int i = 0; i < pedal->GetCount(); ++i) Add(ETruthKind::kPedalMark, *pedal->GetItem(i));
    }
    for (int i = 0; i < page.graceNotes.GetCount(); ++i) {
      const CLocMgrGraceNotes::TGraceNoteData& grace = page.graceNotes.GetGraceNote(i);
      std::optional<int> step;
      // Step codes count from 128 on the bottom line.
      if (!grace.stems.empty() && !grace.stems.front().headSteps.empty()) {
        step = grace.stems.front().headSteps.front() - 128;
      }
      Add(ETruthKind::kGraceNote, grace, step);
    }
  }

  const CTruthPage& m_truth;
  CVarentolio4Doc m_doc;
  CRecogList m_list;
  std::unique_ptr<CRecognitionDriver> m_driver;
  std::unique_ptr<CRecogThread> m_worker;
  CScoreCursor* m_builder = nullptr;
  TImageRecPtr m_record;
  TImageRecPtr m_grey;
  TRecogJob m_job{};
  EPageResult m_result = EPageResult::kFailed;
  bool m_stepsRan = false;
  int m_staveCount = 0;
  std::vector<TFoundStave> m_staves;
  std::vector<TFoundSymbol> m_found;
};
