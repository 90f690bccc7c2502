// Stand-in for the symbol recognition sequence: the localiser page's steps
// built so far run, then the installed function (which sees the page as the
// steps left it); the sequence succeeds unless the run was cancelled or the
// function says otherwise, and resets the localiser page as the sequence does
// at its end.

#include "app/progress/JobProgress.h"
#include "recognition/localise/LocPage.h"
#include "recognition/localise/LocPageSequence.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"

namespace {

SymbolSequenceFunction g_recognise;

}  // namespace

SymbolSequenceFunction SetSymbolSequence(SymbolSequenceFunction recognise) {
  SymbolSequenceFunction previous = std::move(g_recognise);
  g_recognise = std::move(recognise);
  return previous;
}

int16_t CPageRecognizer::RecognizeSymbols(TStaveTable& staves, TBarlineTable& staveBarlines, TRecogJob& job,
                                          CJobProgress progress) {
  (void)staveBarlines;
  // Every stage of the sequence ends the page once the run is cancelled.
  const bool cancelled = progress.IsCancelled() || !RunLocPageSteps(*this, staves, GetPageBuilder(), progress);
  const int result = cancelled ? 0 : g_recognise ? g_recognise(*this, job) : 1;
  m_locPage->Reset();
  return static_cast<int16_t>(result != 0 ? 1 : 0);
}
