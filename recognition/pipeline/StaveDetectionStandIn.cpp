// Stand-in for stave detection: the run-length page is built and the page's
// tables made ready as the real analysis does, and the staves come from the
// installed function.

#include <algorithm>

#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/StaveTable.h"

namespace {

StaveDetectionFunction g_detect;

}  // namespace

StaveDetectionFunction SetStaveDetection(StaveDetectionFunction detect) {
  StaveDetectionFunction previous = std::move(g_detect);
  g_detect = std::move(detect);
  return previous;
}

int CPageRecognizer::AnalysePage(std::span<const uint8_t> bits) {
  m_rleImage.Init(m_pageBitmap, m_sixth, m_unit);
  if (!m_rleImage.Build(m_pageBitmap, bits)) return 0;
  AllocatePageTables();
  if (!g_detect) return 1;
  const int result = g_detect(*this, *m_staveTable);
  // However the staves were found, the table holds no more than it can.
  m_staveTable->count = std::clamp(m_staveTable->count, 0, kMaxStaves);
  return result;
}
