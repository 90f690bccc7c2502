#pragma once
// The recognisers of the signs pass that are built on their own: the pass
// reaches each through one function.

#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"

class TLateStemLists;
using CLocNewStems = TLateStemLists;
class CLocPage;

// The rest kind of the box on stave s, 0 when it is no rest; an accepted
// box may be narrowed to the rest.
int ClassifyRestBox(CLocPage& page, RECT& box, int s);
// The rest the rest net sees in the box on stave s: its box (empty for
// none), kind and net class.
TLocRect CheckRestByNet(CLocPage& page, const TLocRect& box, int s, int& kind, int& netClass);
// True when the box on stave s holds whole notes; they go to the collector
// when there is one.
bool RecognizeWholeNoteBox(CLocPage& page, RECT& box, int s, CLocNewStems* collector);
// True when the left-over box on stave s is to leave the candidates in the
// extra rest pass.
bool CheckRestRegionCandidate(CLocPage& page, const RECT& box, int s);
