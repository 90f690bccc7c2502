#pragma once
// Opening a Standard MIDI File as a MIDI document: the document keeps no
// score and its MIDI model is filled from the file.

#include <string>

#include "platform/io/LoadResult.h"

class CVarentolio4Doc;

// "mid", "midi" and "rmi", in any case.
bool IsMidiFilePath(const std::string& path);

// On failure the message holds what the user is told (caption: string 314)
// and the result says what and where; on success the message holds a warning
// when a track had to be cut short, else it is empty.
TLoadResult OpenMidiDocument(CVarentolio4Doc& document, const std::string& path, std::string& message);
