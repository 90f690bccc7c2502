#pragma once
// What the steps of a command leave pending is worked off once, where the
// command, an undo or a redo ends: the MIDI twin that playback uses is
// brought up to date and the instrument list takes its order. A state the
// history returns to is then the same state the command ended in.

class CVarentolio4Doc;

void FlushAtCommandEnd(CVarentolio4Doc* document);
