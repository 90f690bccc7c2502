// The whole build of a score's MIDI twin and the twins of the score's parts,
// bar columns, staves and measures.

#include "midi/MidiBuilder.h"

#include <memory>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "notation/DurationChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

uint32_t NewId(const CMidiPart* part) {
  CMidi* root = part ? part->GetMidi() : nullptr;
  return root ? root->NewObjectId() : 0;
}

// The column's multi-bar rest count and metre flag, which SetSystemMetre and
// every measure's build give the bar.
void SetBarRepeatsAndFlag(const CSystem* column, CMidiSystem* bar) {
  bar->SetRepeatCount(column->GetMultiRestCount());
  bar->SetOwnMetre(column->GetMidiFlag() != 0);
}

// The notes of the column's voices, then each voice's own chunk.
void BuildColumnVoices(CVerticalEventChunk* column, CMidiMeasure* midiMeasure) {
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    CDurationChunk* voice = column->GetVoiceChunk(slot);
    if (!voice) continue;
    // A tablature chord is a chord too, so both keep their heads alike.
    if (voice->GetTag() == tags::kStem || voice->GetTag() == tags::kTabStem) {
      for (CNoteBaseChunk* head : static_cast<CStemChunk*>(voice)->GetSoundingHeads()) BuildNote(head, midiMeasure, nullptr);
    }
    BuildChunk(voice, midiMeasure, nullptr);
  }
}

// The measure's events and its spans' groups, for a rebuild that follows.
void BuildMeasureEvents(CMeasure* measure, CMidiMeasure* midiMeasure);

}  // namespace

bool IsTwinSyncOn(const CMidiMeasure* measure) {
  const CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
  const CMidiPart* part = track ? track->GetPart() : nullptr;
  const CMidi* root = part ? part->GetMidi() : nullptr;
  return root && root->IsTwinSyncOn();
}

CTwinSyncOff::CTwinSyncOff(CMidi* midi) : m_midi(midi), m_wasOn(midi && midi->IsTwinSyncOn()) {
  if (m_midi) m_midi->SetTwinSync(false);
}

CTwinSyncOff::~CTwinSyncOff() {
  if (m_midi) m_midi->SetTwinSync(m_wasOn);
}

bool BuildMidiFromScore(CScore* score, CMidi* midi) {
  if (!midi) return false;
  midi->RemoveAllParts();
  if (CMidiTempo* tempo = midi->GetTempoEvent(); tempo && score) tempo->SetBeatsPerMinute(score->GetDefaultTempoRate());
  bool built = score && score->GetPartCount() > 0;
  for (int i = 0; built && i < score->GetPartCount(); ++i) {
    CPart* part = score->GetPartAt(i);
    auto owned = std::make_unique<CMidiPart>(part->GetId(), midi);
    CMidiPart* midiPart = owned.get();
    built = midi->InsertPart(i, std::move(owned)) && BuildPart(part, midiPart);
    if (built && part == score->GetDrumPart() && score->PlaysDrumTrack()) {
      midi->SetDrumTrackPart(midiPart);
    }
  }
  if (!built) {
    midi->RemoveAllParts();
    return false;
  }
  midi->EnsureTempoEvent();
  return true;
}

bool BuildPart(CPart* part, CMidiPart* midiPart) {
  if (!part || !midiPart) return false;
  midiPart->Reset();
  midiPart->SetScoreObject(part);
  CSystemManager* grid = part->GetGrid();
  if (!grid) return false;
  for (CSystem* column = grid->GetFirstSystem(); column; column = column->GetNextSystem()) {
    const int32_t index = grid->IndexOfSystem(column);
    if (index == CSystem::kAbsent) continue;
    CMidiSystem* bar = midiPart->InsertSystem(column->GetId(), index, false);
    bar->SetScoreObject(column);
    // The bar's metre is its column's, in a part without staves too.
    SetSystemMetre(column, bar);
  }
  for (int32_t i = 0; i < grid->GetStaffCount(); ++i) {
    CStaff* staff = grid->GetStaff(i);
    if (!staff || staff->IsOssia()) continue;
    auto owned = std::make_unique<CMidiTrack>(staff->GetId(), midiPart, false);
    CMidiTrack* track = owned.get();
    if (!midiPart->AppendTrack(std::move(owned)) || !BuildTrack(staff, track)) return false;
  }
  // The part's own track took its measures before the bars had their
  // metres.
  if (CMidiTrack* first = midiPart->GetFirstTrack()) first->SetEndOfTrack();
  return true;
}

bool BuildTrack(CStaff* staff, CMidiTrack* track) {
  if (!staff || !track) return false;
  track->SetScoreObject(staff);
  CMidiPart* part = track->GetPart();
  for (int32_t i = 0; i < staff->GetMeasureCount(); ++i) {
    CMeasure* measure = staff->GetMeasure(i);
    CMidiMeasure* midiMeasure =
        track->AppendMeasure(std::make_unique<CMidiMeasure>(measure ? measure->GetId() : NewId(part)), nullptr);
    if (!midiMeasure) return false;
    if (!measure) continue;
    CMidiSystem* bar = midiMeasure->GetSystem();
    if (bar && measure->GetSystem() && bar->GetScoreObject() != measure->GetSystem()) {
      bar->SetScoreObject(measure->GetSystem());
    }
    midiMeasure->SetScoreObject(measure);
    SetSystemMetre(measure->GetSystem(), bar);
  }
  // Bars beyond the staff's last measure still get one of the track's.
  if (part) {
    for (CMidiSystem* bar = part->GetSystem(track->GetMeasureCount()); bar; bar = bar->GetNext()) {
      // The track is found again by its bars; the new measure is not needed here.
      (void)track->AppendMeasure(std::make_unique<CMidiMeasure>(NewId(part)), bar);
    }
  }
  CMidiMeasure* midiMeasure = track->GetFirstMeasure();
  for (int32_t i = 0; i < staff->GetMeasureCount() && midiMeasure; ++i, midiMeasure = midiMeasure->GetNext()) {
    if (CMeasure* measure = staff->GetMeasure(i)) BuildMeasureEvents(measure, midiMeasure);
  }
  // A span over several bars finds the notes of all of them only now, and
  // the bars are rebuilt once, with the spans' groups.
  staff->UpdateSpanMidiTwins();
  track->FlushPendingUpdates(true);
  if (const CMidiMeasure* last = track->GetLastMeasure(); last && last->GetSystem()) {
    track->SetEndTick(last->GetSystem()->GetStartTick() + last->GetSystem()->GetLengthTicks());
  }
  return true;
}

void SetSystemMetre(CSystem* column, CMidiSystem* bar) {
  if (!column || !bar) return;
  int32_t numerator = 4;
  int32_t denominator = 4;
  if (const CTimeSignatureChunk* signature = column->GetTimeSignature()) {
    numerator = signature->GetNumerator();
    denominator = signature->GetStoredDenominator();
    if (denominator < 1) denominator = numerator;
  }
  bar->SetMetre(numerator, denominator, 120, 8);
  SetBarRepeatsAndFlag(column, bar);
}

void PushSystemMetre(CSystem* column) {
  CMidiSystem* bar = column ? column->GetMidiSystem() : nullptr;
  if (!bar) return;
  SetSystemMetre(column, bar);
  bar->MarkMeasuresModified();
  if (CMidiPart* part = bar->GetPart()) {
    for (int i = 0; i < part->GetTrackCount(); ++i) part->GetTrack(i)->SetEndOfTrack();
  }
}

void SetMeasureKeySignature(CMeasure* measure, CMidiMeasure* midiMeasure) {
  if (!measure || !midiMeasure) return;
  const CKeySignatureChunk* key = measure->GetKeySignature();
  if (key && measure->OwnsKeySignature()) midiMeasure->SetKeySignature(key->GetSignedKey(), 0);
}

bool BuildMeasure(CMeasure* measure, CMidiMeasure* midiMeasure) {
  if (!measure || !midiMeasure) return true;
  BuildMeasureEvents(measure, midiMeasure);
  if (CMidiTrack* track = midiMeasure->GetTrack()) track->FlushPendingUpdates(true);
  return true;
}

namespace {

void BuildMeasureEvents(CMeasure* measure, CMidiMeasure* midiMeasure) {
  CSystem* column = measure->GetSystem();
  CMidiSystem* bar = midiMeasure->GetSystem();
  SetSystemMetre(column, bar);
  SetMeasureKeySignature(measure, midiMeasure);
  if (column && bar) SetBarRepeatsAndFlag(column, bar);
  // The measure's repeat-previous flag stays on the score measure, where the
  // player reads it through the twin link.
  for (CMeasureChunk* chunk : std::vector<CMeasureChunk*>(measure->GetChunks())) {
    if (chunk->GetTag() == tags::kVertical) BuildColumnVoices(static_cast<CVerticalEventChunk*>(chunk), midiMeasure);
    BuildChunk(chunk, midiMeasure, nullptr);
  }
  // The spans' groups last, once the notes they act on exist.
  for (CMeasureChunk* chunk : std::vector<CMeasureChunk*>(measure->GetChunks())) {
    if (auto* segment = chunk->IsSpanSegment() ? dynamic_cast<CLongChunk*>(chunk) : nullptr) {
      BuildSpanGroup(segment->GetSpan());
    }
  }
  const CMidiTrack* track = midiMeasure->GetTrack();
  if (CMidiPart* part = track ? track->GetPart() : nullptr) part->MarkFreshlyBuilt(midiMeasure);
}

}  // namespace

CMidiPart* CreatePartTwin(CPart* part, CMidi* midi) {
  if (!part || !midi) return nullptr;
  CMidiPart* twin = midi->CreatePart(part->GetIndex());
  if (!twin) return nullptr;
  twin->SetScoreObject(part);
  // What could not be built is left out; the part twin still plays the rest.
  (void)BuildPart(part, twin);
  return twin;
}

CMidiMeasure* CreateMeasureTwin(CMeasure* measure, CMidiSystem* bar) {
  if (!measure || !bar) return nullptr;
  CStaff* staff = measure->GetStaff();
  CMidiTrack* track = staff ? staff->GetMidiTrack() : nullptr;
  CMidiPart* part = track ? track->GetPart() : nullptr;
  const int32_t index = part ? part->GetBarIndex(bar) : -1;
  if (index < 0 || bar->GetPart() != part) return nullptr;
  CMidiMeasure* midiMeasure = bar->GetTrackMeasure(track);
  // The bar may already hold an empty measure of the track, made with the
  // bar; it becomes the twin.
  if (midiMeasure && midiMeasure->GetScoreObject() && midiMeasure->GetScoreObject() != measure) return nullptr;
  if (!midiMeasure) {
    midiMeasure = track->InsertMeasure(index, std::make_unique<CMidiMeasure>(measure->GetId()), bar);
    if (!midiMeasure) return nullptr;
  }
  midiMeasure->SetScoreObject(measure);
  BuildMeasure(measure, midiMeasure);
  return midiMeasure;
}
