// Stand-in for the geometric whole-note recogniser until it is built: no
// box holds a whole note.

#include "recognition/recognisers/SignsPassSeams.h"

bool RecognizeWholeNoteBox(CLocPage&, RECT&, int, CLocNewStems*) { return false; }
