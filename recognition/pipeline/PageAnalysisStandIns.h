#pragma once
// Until the page analysis stands, its steps are stand-ins whose outcome comes
// from functions the caller installs: stave detection fills the stave table
// (and may report a skew), barline detection the two barline tables, system
// detection checks them, and the symbol sequence emits into the page builder.
// A step without a function finds nothing and succeeds. Each setter returns
// the function it replaces; none is to be changed while pages are recognised.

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

using SystemDetectionFunction =
    std::function<int(CPageRecognizer& recognizer, TStaveTable& staves, TBarlineTable& staveBarlines)>;
SystemDetectionFunction SetSystemDetection(SystemDetectionFunction detect);

using SymbolSequenceFunction = std::function<int(CPageRecognizer& recognizer, TRecogJob& job)>;
SymbolSequenceFunction SetSymbolSequence(SymbolSequenceFunction recognise);
