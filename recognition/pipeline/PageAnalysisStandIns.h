#pragma once
// Until the page analysis stands, its later steps are stand-ins whose outcome
// comes from functions the caller installs: barline detection fills the two
// barline tables and the symbol sequence emits into the page builder. A step
// without a function finds nothing and succeeds.
// Stave detection is real; a function installed for it replaces it and fills
// the stave table itself (and may report a skew). Each setter returns the
// function it replaces; none is to be changed while pages are recognised.

#include <functional>

#include "recognition/pipeline/BarlineTable.h"

class CPageRecognizer;
class CProgressTask;
struct TRecogJob;
struct TStaveTable;

using StaveDetectionFunction = std::function<int(CPageRecognizer& recognizer, TStaveTable& staves)>;
StaveDetectionFunction SetStaveDetection(StaveDetectionFunction detect);

using BarlineDetectionFunction =
    std::function<int(CPageRecognizer& recognizer, TBarlineTable& staveBarlines, TBarlineTable& gapBarlines)>;
BarlineDetectionFunction SetBarlineDetection(BarlineDetectionFunction detect);

using SymbolSequenceFunction = std::function<int(CPageRecognizer& recognizer, TRecogJob& job)>;
SymbolSequenceFunction SetSymbolSequence(SymbolSequenceFunction recognise);
