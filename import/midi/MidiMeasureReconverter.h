#pragma once
// Rewrites the score measures paired with edited MIDI measures of a score's
// MIDI twin: the measures' notes and rests are written again from the MIDI
// notes, and what the old notation had that the notes do not say (the
// chords' stems, articulations, fermatas and head shapes, the spacing of the
// time columns, the beams, the ties into measures left as they were) is
// carried over. The MIDI measures are then built again from the new
// notation. The rewrite is one step of the given transaction; MIDI measures
// without a score twin are left as they are.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class CEditTransaction;
class CMeasure;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
class CNoteBaseChunk;
class CStemChunk;

void MidiMeasuresToScore(const std::vector<CMidiMeasure*>& measures, CEditTransaction& transaction);
// Every measure of a track paired with a staff.
void ReconvertTrack(CMidiTrack& track, CEditTransaction& transaction);
void MidiPartToScore(CMidiPart& part, CEditTransaction& transaction);

// One note of a score's MIDI twin changed as the MIDI views change it: a new
// key (below 0: kept), a new absolute start (below 0: kept) and a new tied
// length (below 0: the written one), then the measures of its tied chain
// rewritten. False, with nothing rewritten, when the note cannot be changed.
struct TTwinNoteEdit {
  int32_t key = -1;
  int32_t tick = -1;
  int32_t length = -1;
};
bool EditTwinNote(CMidiNote& note, const TTwinNoteEdit& edit, CEditTransaction& transaction);

// Sorts the list by bar, then by track (later tracks first), and puts in
// the measure of every piece of the event's tied chain that is not there.
void CollectTieChainMeasures(CMidiTrackEvent& event, std::vector<CMidiMeasure*>& measures);

// The old chord and head of the notation that each note of a measure was
// written as, found in a copy of that notation (which keeps the objects'
// ids), and the start and length in ticks that the chord wrote for the note
// (a chord after grace notes with the time they take); notes without a score
// twin have none. Grace notes are copied over with their columns.
struct TOldNotation {
  const CStemChunk* chord = nullptr;
  const CNoteBaseChunk* head = nullptr;
  int32_t start = 0;
  int32_t length = 0;
  bool grace = false;
};
using TOldNotationLinks = std::unordered_map<const CMidiNote*, TOldNotation>;
void LinkNotesToScoreChords(const CMidiMeasure& midiMeasure, const CMeasure& oldCopy, TOldNotationLinks& links);

// The notes of a tie chain that cross from a rewritten measure into one left
// as it is (or back): the earlier and the later note of each.
using TMidiTiePairs = std::vector<std::pair<CMidiNote*, CMidiNote*>>;
void CollectTiePairs(const CMidiMeasure& measure, const std::vector<CMidiMeasure*>& rewritten, TMidiTiePairs& pairs);
