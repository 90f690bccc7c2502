// The score objects that MIDI objects are twins of, each by its class: a
// twin of another class answers as none.

#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "notation/NoteBaseChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

CPart* CMidiPart::GetScorePart() const { return dynamic_cast<CPart*>(GetScoreObject()); }

CStaff* CMidiTrack::GetScoreStaff() const { return dynamic_cast<CStaff*>(GetScoreObject()); }

CSystem* CMidiSystem::GetScoreSystem() const { return dynamic_cast<CSystem*>(GetScoreObject()); }

CMeasure* CMidiMeasure::GetScoreMeasure() const { return dynamic_cast<CMeasure*>(GetScoreObject()); }

CNoteBaseChunk* CMidiTrackEvent::GetScoreNote() const { return dynamic_cast<CNoteBaseChunk*>(GetScoreObject()); }
