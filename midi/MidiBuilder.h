#pragma once
// Building the MIDI twin of a score and keeping it in step: the whole build
// that a score document runs when it is created or opened, the builders the
// score objects call when they are created, attached or changed, and the
// refresh of an event from the score object it was made from. The builder
// is a set of free functions over the two trees; what it keeps in step is
// the root's (CMidi::IsTwinSyncOn), and so are the heads an open edit has
// marked.

#include <cstdint>

class CChanPressureChunk;
class CChunk;
class CDurationChunk;
class CKeyPressureChunk;
class CLongChunkData;
class CMeasure;
class CMeasureChunk;
class CMidi;
class CMidiControlEvent;
class CMidiChannelPressure;
class CMidiKeyPressure;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiSysExEvent;
class CMidiSystem;
class CMidiTempo;
class CMidiTrack;
class CMidiTrackEvent;
class CNoteBaseChunk;
class CPart;
class CPitchBendChunk;
class CProgramChangeChunk;
class CScore;
class CStaff;
class CStemChunk;
class CSysExEvChunk;
class CSystem;
class CVerticalEventChunk;
class IControlChange;
class ITempoChange;

// Made from a score, MIDI objects get score twins only while the sync of
// the measure's root is on; false without a root.
bool IsTwinSyncOn(const CMidiMeasure* measure);

// Turns a root's sync off while it lives and back to what it was: building
// a score from a MIDI document makes no twins on the way.
class CTwinSyncOff {
 public:
  explicit CTwinSyncOff(CMidi* midi);
  CTwinSyncOff(const CTwinSyncOff&) = delete;
  CTwinSyncOff& operator=(const CTwinSyncOff&) = delete;
  ~CTwinSyncOff();
  bool WasOn() const { return m_wasOn; }

 private:
  CMidi* m_midi;
  bool m_wasOn;
};

// From Begin on, the heads that join a chord, change or are tied only mark
// themselves in the root, and the bars queued for a rebuild wait. Flush
// builds the note of each marked head that has none (or has it in another
// bar), gives the chords' groups and the staves' spans their new notes, and
// rebuilds every waiting bar once, which refreshes the notes already there;
// then the marking ends. One root of a thread marks at a time; a root that
// is not in sync marks nothing.
void BeginDeferredHeadTwins(CMidi* midi);
void FlushDeferredHeadTwins(CMidi* midi);
// Every sounding head of the measure gets a note in the measure's twin: one
// it lacks is built, one left in another bar (its chord moved, or was made
// again by an undo) is made again here; the notes already in place stay the
// same objects. The twin is queued for its rebuild. True when a note was
// made: the staff's spans then take it (CStaff::UpdateSpanMidiTwins).
bool SyncMeasureNotes(CMeasure* measure);
// How many times a note was built or refreshed from its head in this
// process, for the benchmarks.
uint64_t GetMidiNoteBuildCount();

// The whole build: the root's parts are made again from the score's. A
// score without parts, a part without a grid or a measure that finds no bar
// leaves the root without parts (only its tempo event) and gives false.
[[nodiscard]] bool BuildMidiFromScore(CScore* score, CMidi* midi);
[[nodiscard]] bool BuildPart(CPart* part, CMidiPart* midiPart);
[[nodiscard]] bool BuildTrack(CStaff* staff, CMidiTrack* track);
bool BuildMeasure(CMeasure* measure, CMidiMeasure* midiMeasure);

// Twins of score objects made after the whole build, linked to them.
CMidiPart* CreatePartTwin(CPart* part, CMidi* midi);
// The column's twin is made in SystemMidiTwin.h, the staff's in
// StaffMidiTwin.h.
// None when the bar is not in the track's part.
CMidiMeasure* CreateMeasureTwin(CMeasure* measure, CMidiSystem* bar);

// The bar takes the column's metre (4/4 without a time signature; the
// symbol forms as 4/4 and 2/2), its multi-bar rest count and metre flag.
void SetSystemMetre(CSystem* column, CMidiSystem* bar);
// The same for a column whose time signature changed: the bar's measures are
// rebuilt to the new length and the tracks end with the bars.
void PushSystemMetre(CSystem* column);
// The measure's starting key signature, as a key of sharps (positive) or
// flats (negative) in major.
void SetMeasureKeySignature(CMeasure* measure, CMidiMeasure* midiMeasure);

// The events of a chunk; the existing event is refreshed in place. None for
// chunks that make no event of their own.
CMidiTrackEvent* BuildChunk(CChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing);
// A note head's note; with the sync off the existing note comes back.
CMidiNote* BuildNote(CNoteBaseChunk* head, CMidiMeasure* measure, CMidiNote* existing);
// A column's lyric of the verse; an empty entry deletes the existing event.
CMidiTrackEvent* BuildLyric(CVerticalEventChunk* column, int32_t verse, CMidiMeasure* measure,
                            CMidiTrackEvent* existing);
// The controller events a source declares; with an existing event only that
// one is refreshed.
CMidiControlEvent* BuildControllers(IControlChange* source, CMidiMeasure* measure, CMidiControlEvent* existing);
CMidiTempo* BuildTempo(ITempoChange* tempo, CMidiMeasure* measure, CMidiTempo* existing);
// A meta event chunk's event of its meta kind.
CMidiTrackEvent* BuildMetaEvent(CMeasureChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing);
// The one event of a pressure, pitch-bend or program-change chunk at the
// chunk's time, with its values and the instrument of its voice slot; the
// existing event is moved and refreshed in place.
CMidiChannelPressure* BuildChannelPressure(CChanPressureChunk* chunk, CMidiMeasure* measure,
                                           CMidiChannelPressure* existing);
CMidiKeyPressure* BuildKeyPressure(CKeyPressureChunk* chunk, CMidiMeasure* measure, CMidiKeyPressure* existing);
CMidiPitchBend* BuildPitchBend(CPitchBendChunk* chunk, CMidiMeasure* measure, CMidiPitchBend* existing);
CMidiProgramChange* BuildProgramChange(CProgramChangeChunk* chunk, CMidiMeasure* measure,
                                       CMidiProgramChange* existing);
// A system-exclusive (status 240) or system-common (any other status)
// event with the chunk's bytes.
CMidiSysExEvent* BuildSysEx(CSysExEvChunk* chunk, CMidiMeasure* measure, CMidiSysExEvent* existing);
// The span's note group (the span owns it) refilled with the notes it covers.
void BuildSpanGroup(CLongChunkData* span);
// Takes the controller events of a controller chunk out of their measures.
void RemoveControlChunkMidiEvents(CMeasureChunk* chunk, bool destroy);
// The event made again from its score object; unchanged when that is gone.
CMidiTrackEvent* RefreshFromScore(CMidiTrackEvent* event);

// A head that joins a chord sounds in its measure's twin, one whose pitch
// or place changed sounds anew, one that leaves its chord falls silent; each
// time the measure is rebuilt with its groups.
void AddHeadTwin(CNoteBaseChunk* head);
void RefreshHeadTwin(CNoteBaseChunk* head);
void RemoveHeadTwin(CNoteBaseChunk* head);
// The same for a head that is being destroyed: the note goes and its
// measure waits for the next rebuild, which finds the score whole again.
void ForgetHeadTwin(CNoteBaseChunk* head);
// Every head of a chord (none of a rest) at once.
void AddChordTwins(CDurationChunk* chunk);
void RemoveChordTwins(CDurationChunk* chunk);

// Ties made and dropped on the score side.
void TieHeads(CNoteBaseChunk* first, CNoteBaseChunk* second);
void ClearPreviousTie(CNoteBaseChunk* head);

// A note's start and length in ticks from its column's time and notated
// length in score units, clipped to the measure's bar: a note that would
// run past the bar's end ends there, and one with no room left starts at
// the end with length 0.
int32_t GetNoteTimes(const CMidiMeasure* measure, int32_t startUnits, int32_t lengthUnits, int32_t& start);
// The same for a chord, from its column and notated length.
int32_t GetChordTimes(const CDurationChunk* chord, const CMidiMeasure* measure, int32_t& start);
// The performed start and length: the column's offset moves the start
// earlier and, with the chord's own offset, lengthens the note; both stay
// within the bar.
void AdjustPlayTimes(const CMidiMeasure* measure, int32_t columnOffsetUnits, int32_t chordOffsetUnits,
                     int32_t& playStart, int32_t& playLength);

// Whether a note ending at endTick in measure a goes on at startTick in
// measure b: at once in one measure, or from a's bar end into the start of
// the next measure of the track.
bool IsTieContinuation(int32_t endTick, const CMidiMeasure* a, int32_t startTick, const CMidiMeasure* b);
bool AreNotesTied(const CMidiNote* a, const CMidiNote* b);
