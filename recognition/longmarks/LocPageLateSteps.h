#pragma once
// The page steps after the second signs pass, before the hand-over: the
// barline groups that are arpeggio strokes dropped, the long marks, and
// the fingerings sorted out from the tuplet numbers.

class CLocPage;

void RunLatePageSteps(CLocPage& page);
