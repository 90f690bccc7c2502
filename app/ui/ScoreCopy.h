#pragma once
// A score document made as a copy of another: the source's score (one part
// of it, or every part), its options and a MIDI twin of the copy.

class CPart;
class CVarentolio4Doc;

// False, with the document left without a score, when the source has none
// or its options cannot be carried over.
[[nodiscard]] bool InitScoreCopy(CVarentolio4Doc& document, const CVarentolio4Doc& source, const CPart* part);
