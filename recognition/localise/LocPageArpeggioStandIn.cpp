// Stand-in for the page's arpeggio table until it stands: the signs pass
// hands its arpeggio strokes to the page, which has nowhere to keep them
// yet, so none is added.

#include "recognition/localise/LocPage.h"

int CLocPage::AddArpeggioCandidate(int, int, int, int, int) { return 0; }
