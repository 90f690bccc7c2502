#pragma once
// One page's run: it makes the page's state, with the localiser page that
// reports to the recogniser, lends it to the recogniser whose stages work on
// it, and releases it whole when the run ends, so that nothing of one page
// is left for the next. The stage table's rows get the state by reference.
// Tools and tests that call the recogniser's steps one at a time open a run
// for as long as they work on their page.

#include "recognition/page/PageState.h"

class CPageRecognizer;

class CPageRun {
 public:
  explicit CPageRun(CPageRecognizer& recogniser);
  ~CPageRun();
  CPageRun(const CPageRun&) = delete;
  CPageRun& operator=(const CPageRun&) = delete;

  TPageState& State() { return m_state; }

 private:
  CPageRecognizer& m_recogniser;
  TPageState m_state;
  // The run this one interrupts on the same recogniser, lent again when this
  // one ends; null for none.
  TPageState* m_interrupted;
};
