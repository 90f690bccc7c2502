// Stand-in for the system barline pass of system detection: its outcome
// comes from the installed function.

#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"

namespace {

SystemDetectionFunction g_detect;

}  // namespace

SystemDetectionFunction SetSystemDetection(SystemDetectionFunction detect) {
  SystemDetectionFunction previous = std::move(g_detect);
  g_detect = std::move(detect);
  return previous;
}

int CPageRecognizer::EmitSystemBarlines(TStaveTable& staves, TBarlineTable& staveBarlines, int32_t flag) {
  (void)flag;
  return g_detect ? g_detect(*this, staves, staveBarlines) : 1;
}
