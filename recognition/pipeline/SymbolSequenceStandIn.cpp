// Stand-in for the symbol recognition sequence: the page's engine is built
// over its grey page with every net loaded and lent to the localiser page,
// the localiser page's steps built so far run, then the installed function
// (which sees the page as the steps left it); the sequence succeeds unless
// the run was cancelled or the function says otherwise, and resets the
// localiser page as the sequence does at its end. The engine lives for the
// page alone.

#include "app/progress/JobProgress.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/localise/LocPage.h"
#include "recognition/localise/LocPageSequence.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"

namespace {

SymbolSequenceFunction g_recognise;

// Lends the page's engine to the localiser page for the page's run only.
class CEngineLoan {
 public:
  CEngineLoan(CLocPage& page, morvane::Morvane* engine) : m_page(page) { m_page.SetEngine(engine); }
  ~CEngineLoan() { m_page.SetEngine(nullptr); }
  CEngineLoan(const CEngineLoan&) = delete;
  CEngineLoan& operator=(const CEngineLoan&) = delete;

 private:
  CLocPage& m_page;
};

}  // namespace

SymbolSequenceFunction SetSymbolSequence(SymbolSequenceFunction recognise) {
  SymbolSequenceFunction previous = std::move(g_recognise);
  g_recognise = std::move(recognise);
  return previous;
}

int16_t CPageRecognizer::RecognizeSymbols(TStaveTable& staves, TBarlineTable& staveBarlines, TRecogJob& job,
                                          CJobProgress progress) {
  (void)staveBarlines;
  // A job without a grey page gets no engine: nets that see no page would
  // refuse every candidate they are asked about, where the recognisers
  // without an engine judge by the ink alone.
  morvane::Morvane engine;
  morvane::ImagePtr grey = MakeGreyImage(job);
  const bool withNets = grey != nullptr;
  if (withNets) {
    engine.SetPageImage(std::move(grey));
    engine.LoadAll();
  }
  const CEngineLoan loan(*m_locPage, withNets ? &engine : nullptr);
  // Every stage of the sequence ends the page once the run is cancelled.
  const bool cancelled = progress.IsCancelled() || !RunLocPageSteps(*this, staves, GetPageBuilder(), progress);
  const int result = cancelled ? 0 : g_recognise ? g_recognise(*this, job) : 1;
  m_locPage->Reset();
  return static_cast<int16_t>(result != 0 ? 1 : 0);
}
