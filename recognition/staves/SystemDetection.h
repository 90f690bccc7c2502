#pragma once
// The staves of a page grouped into systems, inside stave detection: the
// strokes that join staves at their starts, ends and in the gaps between
// them, and the systems split where a gap holds none. It works on the page's
// state handed to it and keeps nothing of its own.

#include "app/progress/JobProgress.h"
#include "recognition/page/StepResult.h"
#include "recognition/page/StrokeVerdicts.h"

class CColumnProfiler;
struct TPageState;
struct TRleRect;
struct TStaveRecord;

class CSystemDetection {
 public:
  explicit CSystemDetection(TPageState& page) : m_page(page) {}

  const TPageState& Page() const { return m_page; }

  // The system grouping of the stave table.
  EStepResult DetectSystems(CJobProgress progress = {});
  // A stave whose lines run on into a dark margin (the faded edge of a
  // photographed page) starts where the margin ends.
  void StartOutsideDarkMargin(TStaveRecord& stave, CColumnProfiler& profile) const;
  // Failed when its work memory cannot be had.
  EStepResult SplitSystemsAtGaps();
  // Whether the stroke in the probe rectangle is a barline piece (one at an
  // end of the stave is taken as one).
  EStrokeSides TestStaveConnection(const TStaveRecord& lower, const TRleRect& probe, int meanSpacing) const;

 private:
  TPageState& m_page;
};
