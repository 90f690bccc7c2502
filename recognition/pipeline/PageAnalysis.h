#pragma once
// The page's analysis, the first stage of a page: the run-length page built
// from the page's bits, the stave and barline tables allocated, and the
// staves found into the stave table (by stave detection, or by the function
// installed in its place). It works on the page's state handed to it.

#include <cstdint>
#include <span>

#include "app/progress/JobProgress.h"
#include "recognition/page/StepResult.h"

struct TPageState;

class CPageAnalysis {
 public:
  explicit CPageAnalysis(TPageState& page) : m_page(page) {}

  // Finds the staves of the page from its bits into the stave table, with
  // the run-length page built first: done when the page could be analysed
  // (with no stave, possibly). A first attempt that asks for the page to be
  // turned before the search is done too, with no staves looked for. A
  // failure that is a fault (no run lengths, no memory) is noted on the
  // page.
  EStepResult AnalysePage(std::span<const uint8_t> bits, CJobProgress progress = {});

 private:
  TPageState& m_page;
};
