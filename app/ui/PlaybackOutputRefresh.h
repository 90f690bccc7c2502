#pragma once
// A score document's part of a change of the playback devices.

class CVarentolio4Doc;

// Every instrument of the document is checked for its channel at the next
// play, and the MIDI model plays through the built-in sounds player when
// that is the program's sound host; whether it is.
[[nodiscard]] bool RefreshPlaybackOutput(CVarentolio4Doc& document);
