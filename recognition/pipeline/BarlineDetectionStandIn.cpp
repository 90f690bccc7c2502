// Stand-in for barline detection: the barline tables come from the installed
// function.

#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"

namespace {

BarlineDetectionFunction g_detect;

}  // namespace

BarlineDetectionFunction SetBarlineDetection(BarlineDetectionFunction detect) {
  BarlineDetectionFunction previous = std::move(g_detect);
  g_detect = std::move(detect);
  return previous;
}

int CPageRecognizer::GetBarlines() {
  if (!m_staveTable) return 0;
  return g_detect ? g_detect(*this, m_staveBarlines, m_gapBarlines) : 1;
}
