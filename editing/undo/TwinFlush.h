#pragma once
// The end of a command, an abort, an undo and a redo work off the measures of
// the document's MIDI twin that the steps left pending, so that the twin that
// playback uses equals a build of the score again.

class CVarentolio4Doc;

void FlushDocumentMidiTwin(CVarentolio4Doc* document);
