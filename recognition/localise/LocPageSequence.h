#pragma once
// The localiser page's steps in the order the symbol driver runs them on a
// page with staves: the per-stave steps stave by stave, then the page steps,
// the progress asked for cancellation after each checked step, and the
// emission into the page builder. Steps whose finders are not built stand
// in and find nothing.

#include <string>

#include "app/progress/JobProgress.h"

class CLocPage;
class CPageRecognizer;
class CScoreCursor;
struct TStaveRecord;
struct TStaveTable;

// The two head-width seeds of a stave from its first sample.
struct TStaveSeeds {
  int w1 = 0;
  int w2 = 0;
};
TStaveSeeds StaveSeedWidths(const TStaveRecord& stave);

// False when the run was cancelled; the page is not reset here.
bool RunLocPageSteps(CPageRecognizer& recogniser, TStaveTable& staves, CScoreCursor* builder, CJobProgress progress);

// What the page holds, a line a stave and a line a manager that holds items.
std::string DescribeLocPage(CLocPage& page);

