#pragma once
// The localiser page's steps in the order the symbol driver runs them on a
// page with staves: the ossia check and the measure table first, the
// per-stave steps stave by stave, then the page steps, the net symbol pass
// and the emission of what they found, the progress asked for cancellation
// after each step. Steps whose finders are not built are rows of their own
// that stand in and find nothing.

#include <functional>
#include <string>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/pipeline/LocRect.h"
#include "recognition/pipeline/MeasureTable.h"

class CLocPage;
struct TMeasureColumnBuffers;
class CPageRecognizer;
struct TStaveRecord;
struct TStaveTable;

// The two head-width seeds of a stave from its first sample.
struct TStaveSeeds {
  int w1 = 0;
  int w2 = 0;
};
TStaveSeeds StaveSeedWidths(const TStaveRecord& stave);

// What the symbol sequence lends its steps and takes back from them.
struct TSequenceWork {
  // Looks for the ossia staves of every measure and inserts them into the
  // stave table, before the measure table is laid out over the staves.
  std::function<void()> findOssias;
  // Lays out the stave-to-block map and the measure table over the staves
  // the ossia check left.
  std::function<void()> prepareMeasures;
  // The measure table, slot 0 of which receives every stave's start clef and
  // key; null when the caller keeps none.
  std::vector<TMeasureSlot>* measures = nullptr;
  const std::vector<TStaveBlock>* map = nullptr;
  // The symbol columns of the measures, as the division left them.
  TMeasureColumnBuffers* columns = nullptr;
  // Divides the staves into measures once slot 0 is filled; false when the
  // run was cancelled.
  std::function<bool()> divideMeasures;
  // The boxes the signs pass left unplaced.
  std::vector<TLocRect> leftovers;
  // Shows the leftovers to the music-symbol net once the localiser steps
  // ran, and emits what the page found into the page builder.
  std::function<void()> passNetSymbols;
  std::function<void()> emit;
};

// False when the run was cancelled; the page is not reset here. Each
// step's time goes to the recogniser's symbol step times; a step that throws,
// or that notes a fault on the localiser page, is named as the recogniser's
// failed step and the exception goes on to fail the page.
bool RunLocPageSteps(CPageRecognizer& recogniser, TStaveTable& staves, TSequenceWork& work, CJobProgress progress);

// The names of the page's steps in their order; only those that stand in
// and find nothing yet when asked.
std::vector<std::string> SymbolStepNames(bool standInsOnly = false);

// What the page holds, a line a stave and a line a manager that holds items.
std::string DescribeLocPage(CLocPage& page);

