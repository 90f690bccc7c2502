#pragma once
// The ossia pass of a page (the "ossia check" step, when the ossia option is
// set): every measure of every stave is checked for an ossia above it, and
// the staves found join the stave table and the page builder. It hands its
// staves to the page builder, so it stands with the emission.

#include "recognition/page/BarlineTable.h"

struct TPageState;
struct TStaveTable;

class COssiaCheck {
 public:
  // The page's localiser page inserts the ossias; the page's builder (null
  // outside a worker, and then nothing is looked for) takes them.
  explicit COssiaCheck(TPageState& page) : m_page(&page) {}

  // The ossia staves of the page, looked for measure by measure and
  // inserted into the stave table and the page builder, when the ossia
  // option is set. Always 0.
  int FindOssias(TStaveTable& staves, TBarlineTable& staveBarlines);

 private:
  TPageState* m_page;
};
