// The steps of barline detection that come later: the trace of system
// barlines through the staves of a system, and the repeat dots, braces and
// brackets. Until they are built every stave is searched on its own and no
// dot or brace is marked.

#include "recognition/pipeline/PageRecognizer.h"

void CPageRecognizer::TraceAllSystems() {}

void CPageRecognizer::FindAllRepeatDots() {}

void CPageRecognizer::FindBracesAndBrackets() {}
