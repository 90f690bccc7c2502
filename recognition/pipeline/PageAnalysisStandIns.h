#pragma once
// Until the page analysis stands, the symbol sequence is a stand-in whose
// outcome comes from a function the caller installs; it emits into the page
// builder, and without a function it finds nothing and succeeds.
// Stave detection is real; a function installed for it replaces it and fills
// the stave table itself (and may report a skew). Each setter returns the
// function it replaces; none is to be changed while pages are recognised.

#include <functional>

class CPageRecognizer;
struct TRecogJob;
struct TStaveTable;

using StaveDetectionFunction = std::function<int(CPageRecognizer& recognizer, TStaveTable& staves)>;
StaveDetectionFunction SetStaveDetection(StaveDetectionFunction detect);

using SymbolSequenceFunction = std::function<int(CPageRecognizer& recognizer, TRecogJob& job)>;
SymbolSequenceFunction SetSymbolSequence(SymbolSequenceFunction recognise);
