#include "recognition/systems/StaveStartStandIns.h"

// Stand-ins: nothing is examined or traced yet.
void CStaveStartStandIns::AnalyseBarlineColumn(TMeasureSlot&, const TStaveTable&) const {}

void CStaveStartStandIns::PrepareStaveStart(const TStaveRefs&, int) const {}

void CStaveStartStandIns::TraceStaveStartVerticals(const TStaveRefs&, int) const {}
