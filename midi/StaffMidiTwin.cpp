#include "midi/StaffMidiTwin.h"

#include <memory>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "score/model/Staff.h"

CMidiTrack* CreateStaffMidiTwin(CStaff* staff, CMidiPart* partTwin) {
  if (!staff || !partTwin) return nullptr;
  const int32_t index = staff->GetRegularIndex();
  if (index < 0) return nullptr;
  CMidiTrack* track = partTwin->GetFirstTrack();
  // The empty track that a new part starts with becomes its first staff's.
  if (track && track->IsFirstTrack() && !track->GetScoreStaff()) {
    track->SetFirstTrackFlag(false);
  } else {
    CMidi* root = partTwin->GetMidi();
    auto owned = std::make_unique<CMidiTrack>(root ? root->NewObjectId() : 0, partTwin);
    track = owned.get();
    partTwin->InsertTrack(index, std::move(owned));
  }
  track->SetScoreObject(staff);
  for (CMidiSystem* bar = partTwin->GetFirstSystem(); bar; bar = bar->GetNext()) {
    if (bar->GetTrackMeasure(track)) continue;
    CMidi* root = partTwin->GetMidi();
    track->InsertMeasure(partTwin->GetBarIndex(bar), new CMidiMeasure(root ? root->NewObjectId() : 0), bar);
  }
  return track;
}

void RemoveStaffMidiTwin(CStaff* staff, CMidiPart* partTwin) {
  if (!staff) return;
  CMidiTrack* track = staff->GetMidiTrack();
  staff->UnlinkTwin();
  if (partTwin && track) partTwin->RemoveTrack(track, true);
}
