// Until the tuplet finders stand, no tuplet is found: no number over a
// beam, no bracket, and no arc is a bracket.

#include "recognition/recognisers/LocLongMarks.h"

void CLocLongMarks::FindBeamTuplets() {}
bool CLocLongMarks::TryTupletBracket(const RECT&) { return false; }
void CLocLongMarks::FindBracketHalvesBesideDigits() {}
void CLocLongMarks::CompleteBracketTuplets() {}
bool CLocLongMarks::IsTupletArc(CArcheInfo) { return false; }
