#include "import/midi/MidiMeasureReconverter.h"

#include <algorithm>
#include <map>
#include <memory>

#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "import/midi/MidiMeasureWriter.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"

namespace {

// One edited MIDI measure, the score measure it is written into, and that
// measure as it was (in the copy of its part).
struct TReconvertPair {
  CMidiMeasure* midi = nullptr;
  CMeasure* score = nullptr;
  const CMeasure* old = nullptr;
  bool wasVisible = true;
};

CMidiNote* ReconvertNoteOn(CMidiTrackEvent* event) {
  return event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

bool IsReconverted(const std::vector<CMidiMeasure*>& measures, const CMidiMeasure* measure) {
  return std::find(measures.begin(), measures.end(), measure) != measures.end();
}

// The measure of the copy that has the ids of the score measure.
const CMeasure* FindOldMeasure(const CPart& copy, const CMeasure& measure) {
  const CSystem* column = measure.GetSystem() ? copy.FindSystemById(measure.GetSystem()->GetId()) : nullptr;
  return column ? column->FindMeasureById(measure.GetId()) : nullptr;
}

// The chord of the id in a voice slot of the measure's columns.
const CStemChunk* FindOldChord(const CMeasure& measure, uint32_t id) {
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  for (const CVerticalEventChunk* column : columns) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      const CDurationChunk* chunk = column->GetVoiceChunk(slot);
      if (chunk && chunk->GetId() == id) return DynCast<CStemChunk>(chunk);
    }
  }
  return nullptr;
}

// The last head of the tie chain that starts at the head.
CNoteChunk* LastTiedHead(CNoteChunk* head) {
  for (int guard = 0; head && guard < 100000; ++guard) {
    const CTieChunkData* tie = head->GetTie(CNoteBaseChunk::kTieOut);
    CNoteChunk* next = tie ? tie->GetSecondNote() : nullptr;
    if (!next || next == head) break;
    head = next;
  }
  return head;
}

// Every piece written for the note takes the old chord's stem, marks and
// fermata, and the old head's shape; the new heads keep the note's velocity.
void CopyNoteAttributes(CEditTransaction& transaction, const CMidiNote& note, const TOldNotation& old,
                        CNoteChunk* first) {
  CEditLevel level(transaction, 0);
  for (CNoteChunk* head = first; head;) {
    if (CStemChunk* chord = head->GetStem(); chord && old.chord) {
      if (chord->GetStoredStemLength() != old.chord->GetStoredStemLength()) {
        chord->ChangeStemLength(transaction, old.chord->GetStoredStemLength());
      }
      if (!(chord->GetArticulations() == old.chord->GetArticulations())) {
        chord->ChangeArticulations(transaction, old.chord->GetArticulations());
      }
      if (chord->GetFermata() != old.chord->GetFermata()) chord->ChangeFermata(transaction, old.chord->GetFermata());
    }
    if (const auto* oldHead = DynCast<CNoteChunk>(old.head); oldHead && oldHead->GetHeadShape() != head->GetHeadShape()) {
      head->ChangeParam4(transaction, oldHead->GetHeadShape());
    }
    head->SetVelocity(note.GetVelocity());
    const CTieChunkData* tie = head->GetTie(CNoteBaseChunk::kTieOut);
    CNoteChunk* next = tie ? tie->GetSecondNote() : nullptr;
    head = next != head ? next : nullptr;
  }
}

// The new columns take the places of the old ones. Where the old notation
// had grace notes, a column takes the place of the old column that stood at
// its time before the grace notes took their part of it, and the grace
// columns come back where they stood; copies receives what was copied of
// them.
void AlignToOldColumns(CEditTransaction& transaction, const CMeasure& old, CMeasure& measure,
                       CPasteAssociationsMap& copies) {
  std::vector<CVerticalEventChunk*> oldColumns;
  old.CollectColumns(oldColumns);
  const bool graces = std::any_of(oldColumns.begin(), oldColumns.end(),
                                  [](const CVerticalEventChunk* column) { return column->IsGrace(); });
  if (!graces) {
    measure.AlignColumnsTo(transaction, old);
    return;
  }
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  std::vector<int32_t> places;
  for (const CVerticalEventChunk* column : columns) {
    int32_t place = old.TimeToXInterpolated(column->GetTime());
    for (const CVerticalEventChunk* oldColumn : oldColumns) {
      if (!oldColumn->IsGrace() && oldColumn->GetTime() - oldColumn->GetGraceOffset() == column->GetTime()) {
        place = oldColumn->GetPosition();
        break;
      }
    }
    places.push_back(place);
  }
  // Moving a column re-sorts the list: every place is found first.
  for (size_t i = 0; i < columns.size(); ++i) columns[i]->Move(transaction, places[i]);
  for (const CVerticalEventChunk* column : oldColumns) {
    if (column->IsGrace()) column->CopyTo(&measure, transaction, copies, nullptr, 0);
  }
}

// The writer leaves grace notes to the old grace columns copied back, whose
// heads have the old pitches: a key the twin's grace note has now is
// written into the copy of its head.
void RenotateGraceNotes(CEditTransaction& transaction, const CMidiMeasure& midi, const TOldNotationLinks& links,
                        const CPasteAssociationsMap& copies) {
  for (CMidiTrackEvent* event : midi.GetEvents()) {
    const CMidiNote* note = ReconvertNoteOn(event);
    const auto old = note ? links.find(note) : links.end();
    if (old == links.end() || !old->second.grace || !old->second.head) continue;
    auto* head = DynCast<CNoteChunk>(copies.Find(old->second.head->GetId()));
    if (head && head->GetMidiPitch(false) != note->GetPitch()) head->SetMidiPitch(note->GetPitch(), transaction);
  }
}

// The earlier note's last head (written now, or of the notation left as it
// was) is tied to the later note's first head.
void TieReconvertedPairs(CEditTransaction& transaction, const TMidiTiePairs& pairs, const CMidiMeasureWriter& writer) {
  for (const auto& [earlier, later] : pairs) {
    CNoteChunk* from = writer.PiecesOf(*earlier).last;
    if (!from) from = LastTiedHead(DynCast<CNoteChunk>(earlier->GetScoreNote()));
    CNoteChunk* to = writer.PiecesOf(*later).first;
    if (!to) to = DynCast<CNoteChunk>(later->GetScoreNote());
    if (!from || !to || from == to || from->GetTie(CNoteBaseChunk::kTieOut)) continue;
    (void)from->TieToDefault(transaction, to, false);  // the tie itself is not needed here
  }
}

// The notes are written again with the rhythm the notation had: what the
// twin plays of a note (a slur's legato, a staccato, an ornament's cut) is
// no part of it. A start or a length that an edit of the twin set, which
// the track sets for the played time as well while the marks leave that as
// the builder made it, is written as it now is.
void TakeWrittenTimes(CMidiMeasure& measure, const TOldNotationLinks& links) {
  std::vector<std::pair<CMidiNote*, TOldNotation>> linked;
  for (CMidiTrackEvent* event : measure.GetEvents()) {
    CMidiNote* note = ReconvertNoteOn(event);
    const auto old = note ? links.find(note) : links.end();
    if (old != links.end()) linked.emplace_back(note, old->second);
  }
  for (const auto& [note, old] : linked) {
    const bool moved = note->GetTick() == note->GetPlayTick() && note->GetTick() != old.start;
    const bool resized = note->GetLength() == note->GetPlayLength() && note->GetLength() != old.length;
    note->SetTickAndLength(moved ? note->GetTick() : old.start, resized ? note->GetLength() : old.length);
  }
  if (!linked.empty()) measure.SortEvents();
}

// The MIDI measure's events go, but for the track's end and the root's
// tempo, which their owners keep; the measure is then built again.
void DeleteReconvertedEvents(CMidiMeasure& measure) {
  const CMidi* root = measure.GetTrack() && measure.GetTrack()->GetPart() ? measure.GetTrack()->GetPart()->GetMidi()
                                                                            : nullptr;
  // A note takes its end along, wherever that lies: the list is read again
  // after each delete.
  auto kept = [&](const CMidiTrackEvent* event) {
    return dynamic_cast<const CMidiMetaEOT*>(event) || dynamic_cast<const CMidiDurationEndEvent*>(event) ||
           (root && root->GetTempoEvent() == event);
  };
  for (;;) {
    const std::vector<CMidiTrackEvent*>& events = measure.GetEvents();
    const auto found = std::find_if_not(events.begin(), events.end(), kept);
    if (found == events.end()) break;
    CMidiTrackEvent* event = *found;
    if (auto* note = ReconvertNoteOn(event)) {
      if (CMidiNote* prev = note->GetPrevTied()) prev->SetNextTied(nullptr);
      if (CMidiNote* next = note->GetNextTied()) next->SetPrevTied(nullptr);
    }
    if (!event->DetachFromMeasure(&measure, true)) delete event;
  }
}

}  // namespace

void LinkNotesToScoreChords(const CMidiMeasure& midiMeasure, const CMeasure& oldCopy, TOldNotationLinks& links) {
  for (CMidiTrackEvent* event : midiMeasure.GetEvents()) {
    CMidiNote* note = ReconvertNoteOn(event);
    const CNoteBaseChunk* head = note ? note->GetScoreNote() : nullptr;
    const CStemChunk* chord = head ? head->GetStem() : nullptr;
    if (!chord) continue;
    TOldNotation old;
    old.chord = FindOldChord(oldCopy, chord->GetId());
    if (!old.chord) continue;
    for (const CNoteChunk* candidate : old.chord->GetHeads()) {
      if (candidate->GetId() == head->GetId()) old.head = candidate;
    }
    old.grace = chord->IsGrace();
    const CVerticalEventChunk* column = chord->GetColumn();
    if (column && (column->GetGraceOffset() != 0 || chord->GetShortening() != 0)) {
      old.length = GetNoteTimes(&midiMeasure, chord->GetStartTimeLessOffset(), chord->GetDuration(true), old.start);
    } else {
      old.length = GetChordTimes(chord, &midiMeasure, old.start);
    }
    links[note] = old;
    // The note is written in the voice of the chord it was.
    note->SetVoice(chord->GetVoice());
  }
}

void CollectTiePairs(const CMidiMeasure& measure, const std::vector<CMidiMeasure*>& rewritten, TMidiTiePairs& pairs) {
  for (CMidiTrackEvent* event : measure.GetEvents()) {
    CMidiNote* note = ReconvertNoteOn(event);
    if (!note) continue;
    // A piece that a mark of the notation generated (a slur's legato over
    // the bar line) is written by that mark, not tied to.
    CMidiNote* next = note->GetNextTied();
    if (next && next->GetPrevTied() == note && !next->GetGenerator() && !IsReconverted(rewritten, next->GetMeasure())) {
      pairs.emplace_back(note, next);
    }
    CMidiNote* prev = note->GetPrevTied();
    if (prev && prev->GetNextTied() == note && !prev->GetGenerator() && !IsReconverted(rewritten, prev->GetMeasure())) {
      pairs.emplace_back(prev, note);
    }
  }
}

void CollectTieChainMeasures(CMidiTrackEvent& event, std::vector<CMidiMeasure*>& measures) {
  auto before = [](const CMidiMeasure* a, const CMidiMeasure* b) {
    const int barA = a->GetSystem() ? a->GetSystem()->GetIndex() : -1;
    const int barB = b->GetSystem() ? b->GetSystem()->GetIndex() : -1;
    if (barA != barB) return barA < barB;
    const int trackA = a->GetTrack() ? a->GetTrack()->GetIndex() : -1;
    const int trackB = b->GetTrack() ? b->GetTrack()->GetIndex() : -1;
    return trackA > trackB;
  };
  std::erase(measures, nullptr);
  std::stable_sort(measures.begin(), measures.end(), before);
  auto* note = dynamic_cast<CMidiNote*>(&event);
  if (!note) return;
  for (CMidiNote* piece = note->GetFirstTied(); piece; piece = piece->GetNextTied()) {
    CMidiMeasure* measure = piece->GetMeasure();
    if (!measure || IsReconverted(measures, measure)) continue;
    measures.insert(std::upper_bound(measures.begin(), measures.end(), measure, before), measure);
  }
}

void MidiMeasuresToScore(const std::vector<CMidiMeasure*>& measures, CEditTransaction& transaction) {
  if (measures.empty()) return;
  CEditLevel level(transaction, 0);
  std::vector<TReconvertPair> pairs;
  for (CMidiMeasure* measure : measures) {
    CMeasure* score = measure ? measure->GetScoreMeasure() : nullptr;
    if (score && score->GetStaff() && score->GetStaff()->GetPart()) pairs.push_back({measure, score, nullptr, true});
  }
  if (pairs.empty()) return;
  CMidiTrack* firstTrack = pairs.front().midi->GetTrack();
  CMidi* root = firstTrack && firstTrack->GetPart() ? firstTrack->GetPart()->GetMidi() : nullptr;

  // The old notation stays readable in a copy of each part concerned, whose
  // objects keep their ids.
  CScore scratch;
  std::map<const CPart*, std::unique_ptr<CPart>> copies;
  for (TReconvertPair& pair : pairs) {
    const CPart* part = pair.score->GetStaff()->GetPart();
    auto& copy = copies[part];
    if (!copy) copy = part->Clone(&scratch);
    if (copy) pair.old = FindOldMeasure(*copy, *pair.score);
    pair.wasVisible = pair.score->IsVisible();
  }

  std::vector<CMidiMeasure*> rewritten;
  for (const TReconvertPair& pair : pairs) rewritten.push_back(pair.midi);
  CMidiMeasureWriter writer(transaction, CMidiMeasureWriter::TFlags{false, false, false}, 0);
  writer.KeepPieces(true);
  TOldNotationLinks links;
  TMidiTiePairs ties;
  {
    // The new notation makes no MIDI events on the way: the measures are
    // built again from it at the end.
    CTwinSyncOff sync(root);
    for (const TReconvertPair& pair : pairs) {
      if (pair.old) LinkNotesToScoreChords(*pair.midi, *pair.old, links);
      TakeWrittenTimes(*pair.midi, links);
      // Unlinked, the events outlive the old notation that goes now.
      for (CMidiTrackEvent* event : pair.midi->GetEvents()) event->SetScoreObject(nullptr);
      pair.midi->SetScoreObject(nullptr);
      for (CMidiTrackEvent* event : pair.midi->GetEvents()) {
        CMidiNote* note = ReconvertNoteOn(event);
        if (note && note->GetVoice() < 0) note->SetVoice(0);
        // The writer has no grace notes: their columns are copied instead.
        const auto old = note ? links.find(note) : links.end();
        if (old != links.end() && old->second.grace) note->SetVoice(-1);
      }
      pair.midi->ComputeVoicesUsed();
    }
    for (const TReconvertPair& pair : pairs) pair.score->DeleteColumns(transaction);
    for (const TReconvertPair& pair : pairs) {
      (void)writer.ConvertMeasure(*pair.midi, *pair.score);  // both measures are there
      // An emptied measure stays shown as it was.
      if (pair.wasVisible && !pair.score->IsVisible()) pair.score->SetVisible(transaction, true);
      for (CMidiTrackEvent* event : pair.midi->GetEvents()) {
        const CMidiNote* note = ReconvertNoteOn(event);
        const auto old = note ? links.find(note) : links.end();
        if (old != links.end() && !old->second.grace) CopyNoteAttributes(transaction, *note, old->second, writer.PiecesOf(*note).first);
      }
    }
    for (const TReconvertPair& pair : pairs) CollectTiePairs(*pair.midi, rewritten, ties);
    for (const TReconvertPair& pair : pairs) {
      if (!pair.old) continue;
      CPasteAssociationsMap copies;
      AlignToOldColumns(transaction, *pair.old, *pair.score, copies);
      RenotateGraceNotes(transaction, *pair.midi, links, copies);
      pair.score->CopyBeaming(transaction, *pair.old);
    }
    for (const TReconvertPair& pair : pairs) pair.midi->SetScoreObject(pair.score);
    TieReconvertedPairs(transaction, ties, writer);
    for (const TReconvertPair& pair : pairs) DeleteReconvertedEvents(*pair.midi);
    if (firstTrack) firstTrack->SetEndOfTrack();
  }
  for (const TReconvertPair& pair : pairs) (void)BuildMeasure(pair.score, pair.midi);  // always true
  // The spans of the staves rewritten find their new notes.
  std::vector<CStaff*> staves;
  for (const TReconvertPair& pair : pairs) {
    if (std::find(staves.begin(), staves.end(), pair.score->GetStaff()) == staves.end()) {
      staves.push_back(pair.score->GetStaff());
    }
  }
  for (CStaff* staff : staves) staff->FixSpanLinks();
}

bool EditTwinNote(CMidiNote& note, const TTwinNoteEdit& edit, CEditTransaction& transaction) {
  CMidiTrack* track = note.GetTrack();
  CMidi* root = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
  CMidiMeasure* measure = note.GetMeasure();
  if (!measure) return false;
  // As in the MIDI views, the twin's note changes at once; the undo step is
  // the score's rewrite, from which the twin is built again.
  if (edit.key >= 0 && !COpMidiNoteChg::Write(note, TMidiPair{edit.key, note.GetVelocity()}, root)) return false;
  if (edit.tick >= 0 || edit.length >= 0) {
    // A note moved keeps its written length, not what a mark makes it play.
    const int32_t tick = edit.tick >= 0 ? edit.tick : note.GetAbsoluteTick();
    const int32_t length = edit.length >= 0 ? edit.length : note.GetTiedLength(1);
    if (!COpMidiEventTimeDurationChg::Write(note, TMidiPair{tick, length}, root)) return false;
  }
  // A note moved on takes the measures of its new place along.
  std::vector<CMidiMeasure*> measures{measure};
  CollectTieChainMeasures(note, measures);
  MidiMeasuresToScore(measures, transaction);
  return true;
}

void ReconvertTrack(CMidiTrack& track, CEditTransaction& transaction) {
  if (!track.GetScoreStaff()) return;
  std::vector<CMidiMeasure*> measures;
  for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
    measures.push_back(measure);
  }
  MidiMeasuresToScore(measures, transaction);
}

void MidiPartToScore(CMidiPart& part, CEditTransaction& transaction) {
  for (int i = 0; i < part.GetTrackCount(false); ++i) {
    if (CMidiTrack* track = part.GetTrack(i)) ReconvertTrack(*track, transaction);
  }
}
