#pragma once
// One page's run: it makes the page's state, with the localiser page over
// it and the page builder of the recogniser's worker, and releases it whole
// when the run ends, so that nothing of one page is left for the next. The
// stage table's rows get the state by reference. Tools and tests that call
// the steps one at a time open a run for as long as they work on their page.

#include "recognition/page/PageState.h"

class CPageRecognizer;

class CPageRun {
 public:
  explicit CPageRun(CPageRecognizer& recogniser);
  CPageRun(const CPageRun&) = delete;
  CPageRun& operator=(const CPageRun&) = delete;

  TPageState& State() { return m_state; }
  const TPageState& State() const { return m_state; }

 private:
  TPageState m_state;
};
