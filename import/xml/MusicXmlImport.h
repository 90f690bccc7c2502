#pragma once
// Imports a MusicXML file in its part-wise form into a score: every MusicXML
// part becomes one or more staves of one new part of the score, and the k-th
// "measure" of every MusicXML part fills the k-th bar column. The reader
// takes the XML tree a measure at a time as the parser makes it, lets each
// measure's elements go once it is read, and creates score objects through
// the model's insertions, inside one edit transaction. There is no writer.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/progress/JobProgress.h"
#include "import/ImportLimits.h"
#include "platform/io/LoadResult.h"

class CBarlineChunk;
class CBeamChunkData;
class CClefChunk;
class CDurationChunk;
class CLongChunkData;
class CEditTransaction;
class CExpressionChunk;
class CMeasure;
class CMidiInstrument;
class CNoteChunk;
class CPart;
class CRVXmlElement;
struct TRVXmlError;
class CScore;
class CSlurChunkData;
class CStaff;
class CSimpleMeasureChunk;
class CStemChunk;
class CTempoMarkChunk;
class CSystem;
class CTabulatureStemChunk;
class CTupletChunkData;
class CVerticalEventChunk;

// The sound of one "score-instrument", completed by its "midi-instrument".
struct TMusicXmlInstrument {
  std::string name;
  int32_t channel = 0;
  int32_t program = 0;
  int32_t volume = 100;
  int32_t pan = 64;
};

// One staff of a MusicXML part: the score staff it stands for, and for each
// voice slot whether it has been given an instrument.
struct TMusicXmlStaff {
  CStaff* staff = nullptr;
  std::array<uint8_t, 4> voiceFlags{};
};

// One "score-part" of the part list.
struct TMusicXmlPart {
  std::string id;
  std::string name;
  // The file prints the name at the systems (it does unless told not to),
  // and gives a short name for the lines after the first.
  bool nameShown = true;
  bool shortNamed = false;
  // Instrument id to its "midi-unpitched" key, 1 to 128.
  std::map<std::string, int32_t> unpitched;
  // Ordered by byte-wise comparison of the ids.
  std::map<std::string, TMusicXmlInstrument> instruments;
  // Index = MusicXML staff number less 1.
  std::vector<std::unique_ptr<TMusicXmlStaff>> staves;
  // The sound of the part's first staff against its notes in semitones
  // ("transpose"), once one was read: instruments bound to that staff later
  // take it too.
  bool transposed = false;
  int32_t transposition = 0;
};

// A "dynamics" letter child as a symbol: its level, and the letters
// themselves where they share the level of fewer (an "fffff" plays as
// "ffff" and shows its own five letters).
struct TMusicXmlDynamic {
  int32_t level = 0;
  std::string name;
};

// What one "note" element's "notations" and "time-modification" hold.
struct TMusicXmlNotations {
  bool tuplet = false;
  int32_t actualNotes = 1;
  int32_t normalNotes = 1;
  // The numbers of the "tuplet" elements that start and stop here.
  std::vector<int32_t> tupletStarts;
  std::vector<int32_t> tupletStops;
  // The number a starting bracket shows: "actual", "both" or "none" as the
  // file's "show-number" says; empty leaves the usual text.
  std::string tupletShowNumber;
  int32_t tabString = 0;
  int32_t tabFret = 0;
  // The drawn tie ("tied"): exporters that leave out the sounding "tie"
  // still write it.
  bool tiedStart = false;
  bool tiedStop = false;
  // 0 absent, 1 above, 2 below, 3 unplaced: by the stem, once it is turned.
  int32_t accent = 0;
  int32_t strongAccent = 0;
  int32_t staccato = 0;
  int32_t tenuto = 0;
  // A turn (13), mordent (14) or inverted mordent (15) with its side (-1
  // above, 1 below), as the chord's articulation record counts them.
  int32_t ornament = 0;
  int32_t ornamentSide = -1;
  // -1 above the staff, 1 below (an inverted fermata), 0 none.
  int32_t fermata = 0;
  // The "slur" elements by their number less 1: the placement of the start
  // (0 none, 1 above, 2 below) and which types were met, as a note may stop
  // a slur and start the next one of the same number.
  struct TSlur {
    static constexpr uint8_t kStart = 1;
    static constexpr uint8_t kStop = 2;
    static constexpr uint8_t kContinue = 4;
    int32_t placement = 0;
    uint8_t types = 0;
  };
  static constexpr int32_t kSlurSlots = 6;
  std::array<TSlur, kSlurSlots> slurs{};
  // The "dynamics" letters, in their order.
  std::vector<TMusicXmlDynamic> dynamics;
  bool dynamicsAbove = false;
  // A trill mark ("trill-mark") with the accidental of its upper note (0
  // from the key), and the numbers of the "wavy-line" elements that start
  // and stop its line here.
  bool trillMark = false;
  int32_t trillAccidental = 0;
  std::vector<int32_t> wavyStarts;
  std::vector<int32_t> wavyStops;
};

// An octave shift whose start has been read and whose stop has not: where
// it starts, the octave line's kind and how many octaves its notes are
// written off the pitches the file gives.
struct TMusicXmlOpenShift {
  CMeasure* measure = nullptr;
  int32_t x = 0;
  int32_t kind = 0;
  int32_t octaves = 0;
};

// An octave line or a trill line read and made once its part is read, when
// the notes under it have their written pitches checked: a trill from its
// first chord to its last, an octave line between two places.
struct TMusicXmlLine {
  int32_t kind = 0;
  CMeasure* startMeasure = nullptr;
  int32_t startX = 0;
  CMeasure* endMeasure = nullptr;
  int32_t endX = 0;
  CStemChunk* first = nullptr;
  CStemChunk* last = nullptr;
  int32_t accidental = 0;
};

// A slur whose start has been read and whose stop has not: where its first
// chord stands, and that chord's voice (-1 once chords of several voices
// continued it).
struct TMusicXmlOpenSlur {
  CMeasure* measure = nullptr;
  int32_t x = 0;
  int32_t voice = -1;
  int32_t placement = 0;
  CStemChunk* chord = nullptr;
};

// The state of the measure being read: the running position in divisions
// from the measure start (64-bit, so that no run of durations and backups
// overflows) and the chord that a "chord" note joins.
struct TMusicXmlMeasureState {
  int64_t position = 0;
  // How far the exact time of the tuplet notes read last lies past
  // position, under half a division either way.
  double tupletDrift = 0;
  // The furthest position reached in the measure.
  int64_t furthest = 0;
  CStemChunk* lastChord = nullptr;
  // Where each voice of each measure has its notes up to, for the voices
  // the file starts later than the bar or than their last note.
  std::map<std::pair<const CMeasure*, int32_t>, int64_t> voiceEnds;
  // The slot each voice of each measure took with its first note.
  std::map<std::pair<const CMeasure*, int32_t>, int32_t> voiceSlots;
  // Measures holding notes of tuplets. A bracket scales the one slot its
  // voice took: sorting the bar's voices column by column (by pitch, from
  // the bar's first column on) could hand some of its notes to another
  // slot, where they would sound unscaled, so these keep the file's voices.
  std::set<const CMeasure*> tupletMeasures;
};

// A wedge whose start has been read and whose stop has not: its kind (1
// crescendo, 2 diminuendo; 0 while the slot is free) and where it starts.
struct TMusicXmlOpenWedge {
  int32_t kind = 0;
  CMeasure* measure = nullptr;
  int32_t x = 0;
  bool above = false;
};


class CMusicXmlImport {
 public:
  // The limits on what a file can make: staves of the new part (across all
  // MusicXML parts) and bar columns (as many as a saved part holds).
  // Elements beyond are skipped.
  static constexpr int32_t kMaxStaves = 64;
  static constexpr int32_t kMaxColumns = kImportMaxColumns;
  // The range of a score x inside a measure.
  static constexpr int32_t kMaxX = 0x8000;
  // The largest actual or normal number of a tuplet; a pair beyond makes
  // no tuplet.
  static constexpr int32_t kMaxTupletNumber = 64;

  CMusicXmlImport(CScore* score, CJobProgress progress);
  CMusicXmlImport(const CMusicXmlImport&) = delete;
  CMusicXmlImport& operator=(const CMusicXmlImport&) = delete;
  ~CMusicXmlImport();

  // The whole import into a new part of the score, inside the transaction
  // (which may record nothing for undo). Nonzero when the root is
  // "score-partwise" with children; 0 otherwise, also for a file that does
  // not parse, and for a cancelled job, which takes the new part and its
  // instruments away again. Touches only the score; what would tell the channel allocator
  // waits for ApplyInstrumentSettings.
  int32_t Import(CEditTransaction& transaction, const std::string& path);
  // On the calling thread after the import: the pan, volume and sound value
  // of the instruments the import made, which the channel allocator hears.
  void ApplyInstrumentSettings();
  // The post-pass lays the bar columns out (on by default); a caller that
  // places the columns itself, or looks at the places the reader gave them,
  // turns that off before the import.
  void SetColumnLayout(bool layOut) { m_layOutColumns = layOut; }

  // Empty after an import that read the file.
  // Why an import read nothing: what, its text and, for a file the XML parser
  // stopped in, its line (from 1) and column (from 0).
  const TLoadResult& GetError() const { return m_error; }
  // Elements the reader does not take, by parent and name ("note/lyric"),
  // with how often each was met.
  const std::map<std::string, int64_t>& GetSkipped() const { return m_skipped; }
  // The bars (from 0) where a key changed before notes of the same bar:
  // a key signature holds from the start of a bar, so the change starts with
  // the next bar, and those notes keep their pitches through accidentals.
  const std::vector<int32_t>& GetKeysMovedOn() const { return m_keysMovedOn; }

  CPart* GetPart() const { return m_part; }
  // The slurs the import made, in the order their stops were read.
  const std::vector<CSlurChunkData*>& GetSlurs() const { return m_slurs; }
  int32_t GetDivisions() const { return m_divisions; }
  int32_t GetStep() const { return m_step; }

  // Shared tables of the reader. The duration code of a "type" text (0 for
  // none); code and dots of a duration in divisions; the accidental byte of
  // an "accidental" text; the step of a step letter.
  static int32_t TypeToCode(const std::string& type);
  static void DurationToCode(double quarters, int32_t& code, int32_t& dots);
  static int32_t AccidentalByte(const std::string& text);
  static int32_t StepOfLetter(const std::string& text);
  // The level of a dynamics symbol for a "dynamics" child (p 5, ff 9, ...);
  // -1 for a letter that makes no symbol.
  static int32_t DynamicsLevel(const std::string& letter);
  // The text of a tuplet bracket: the actual number alone for the common
  // pairs, else "actual:normal".
  static std::string MakeTupletText(int32_t normal, int32_t actual);
  // The style code of a "bar-style" text (0 regular ... 8 none), and the
  // barline kind that a style with a repeat direction (0 none, 1 backward,
  // 2 forward) makes of the kind before.
  static int32_t BarStyleCode(const std::string& text);
  static int32_t BarlineKindAfter(int32_t style, int32_t repeat, int32_t before);
  // The staff position of an unpitched note on a percussion staff of that
  // many visible lines.
  static int32_t PercussionPosition(int32_t lineCount, int32_t step, int32_t octave);
  // The integer value of a text as the C library reads it, kept inside the
  // 32-bit range.
  static int32_t ToInt(const std::string& text);

 private:
  struct TDeferredSound {
    CMidiInstrument* instrument = nullptr;
    int32_t pan = -1;
    int32_t volume = -1;
    bool hasSound = false;
    int32_t sound = 0;
  };

  // The driver.
  // Hears of the file's elements as the parser reads them.
  class CDocumentReader;
  // Whether the file starts as a compressed (zip) container does.
  static bool IsCompressed(const std::string& path);
  void SetParseError(const TRVXmlError& error);
  void SetError(ELoadStatus status, long stringId, const std::string& detail = {});
  // Counts an element the reader passes over.
  void Skip(const CRVXmlElement& parent, const CRVXmlElement& child);
  void CreatePart();
  void DiscardCancelledImport(int instrumentsBefore);
  void ReadPartList(const CRVXmlElement& list);
  void ReadScorePart(const CRVXmlElement& element);
  void ReadPartGroup(const CRVXmlElement& element);
  // The staff size the file prints in ("scaling").
  void ReadDefaults(const CRVXmlElement& element);
  // A new score's staves take the file's staff size.
  void ApplyLineDistance();
  // A new score's pages take the file's paper and margins.
  void ApplyFilePage();
  // The staves of each closed part group take its bracket or brace and share
  // its barlines.
  void ApplyPartGroups();
  // A new score of several named instruments shows their names at the
  // systems, each line indented for them.
  void ShowPartNames();
  // A "lyric" of a note of the voice as the syllable of its verse under the
  // column; order: its place among the note's lyrics.
  void ReadLyric(const CRVXmlElement& element, CVerticalEventChunk& column, int32_t voice, int32_t order);
  // The verse of a voice's line of lyrics (from 0) on the staff: its own
  // number, unless another voice's line took it, then the first verse no
  // line of the staff took.
  int32_t VerseOfLyric(const CStaff* staff, int32_t voice, int32_t line);
  // The title and composer of "work", "movement-title" and
  // "identification".
  void ReadHeader(const CRVXmlElement& element);
  void ReadScoreInstrument(TMusicXmlPart& part, const CRVXmlElement& element);
  void ReadMidiInstrument(TMusicXmlPart& part, const CRVXmlElement& element);
  TMusicXmlStaff* EnsureStaff(TMusicXmlPart& part, int32_t index);
  // A "part" element that has children: false when the part list names no
  // part of its id. The part's measures follow, then its end.
  bool BeginPart(const CRVXmlElement& element);
  void EndPart();
  void ReadMeasure(const CRVXmlElement& element, int32_t k);
  void ReadMeasureChildren(const CRVXmlElement& element, int32_t k, TMusicXmlMeasureState& state, CSystem& column);
  void NoteKeysMovedOn(int32_t k, const TMusicXmlMeasureState& state);
  CSystem* EnsureColumn(int32_t k);
  void ApplyLineCount(int32_t k);
  void ReleaseAppliedOperations();
  // Lets go of the dynamics links held on the staves this import made.
  void ReleaseDynamicsLinks();
  void AssignInstrument(CStaff* staff, int32_t slot, const TMusicXmlInstrument& record);
  void BindDefaultInstruments(const TMusicXmlPart& part);
  void PostPass();
  // Every bar column laid out, widened to a quarter more than its width, and
  // laid out again in the room it gained.
  void LayOutColumns();
  // The bars of each system the file sets (its new-system and new-page
  // marks) share one line of the page when they fit it at their tightest
  // widths (one a column); a longer system takes lines of the bars that fit
  // at their natural widths. Each line's bars are widened or pressed to
  // fill it, so that the pages break the lines where the file does.
  void FitFileSystems(const std::vector<int32_t>& tight);
  TMusicXmlPart* CurrentPart() const;
  CMeasure* MeasureOf(TMusicXmlPart& part, int32_t staffIndex, int32_t k);

  // Attributes.
  void ReadAttributes(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state);
  void UpdateStep();
  void ReadTime(const CRVXmlElement& element, int32_t k);
  // The length of a bar as beats over a beat type; false, leaving the
  // values as they were, when it does not read.
  static bool ReadMetre(const CRVXmlElement& element, int32_t& beats, int32_t& beatType);
  void ReadKey(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state);
  // The key on one staff of the part (index) or on all of them (-1), from
  // bar k on.
  void ApplyKey(int32_t staff, int32_t fifths, int32_t k);
  // Keys that changed inside the bar before start this one.
  void ApplyPendingKeys(int32_t k);
  void ReadStaves(const CRVXmlElement& element, int32_t k);
  void ReadClef(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state);
  static CClefChunk* FindClefChunkAt(const CMeasure* measure, int32_t x);
  // While a part is read its staves link each bar to its clef as the bar
  // is read: the chain of a staff whose later bars exist already (made by
  // an earlier part) would walk them all at every clef. The chains are
  // built whole once the part ends.
  void HoldClefChains(TMusicXmlPart& part);
  void LinkClefsFrom(CMeasure* measure);
  void ReleaseClefChains();
  // Whether a "time" adds terms ("3+2", or several beat types), which a
  // time signature shows as their sum.
  static bool IsCompound(const CRVXmlElement& element);
  // Counts something of the file the score cannot hold, for the report
  // beside the skipped elements.
  void NoteUnread(const std::string& what) { ++m_skipped[what]; }
  // A clef of the kind at the place, made or changed.
  CClefChunk* PlaceClef(CMeasure* measure, int32_t x, int32_t kind);
  void ReadStaffDetails(const CRVXmlElement& element, int32_t k);
  // The open strings of a tablature staff from "staff-tuning".
  void ReadStaffTuning(const CRVXmlElement& element, int32_t k);
  void ReadTranspose(const CRVXmlElement& element);

  // The other children of a measure.
  void ReadBackup(const CRVXmlElement& element, TMusicXmlMeasureState& state);
  void ReadForward(const CRVXmlElement& element, int32_t k, TMusicXmlMeasureState& state);
  void ReadDirection(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state);
  void ReadWedge(const CRVXmlElement& element, CMeasure* measure, int32_t x, int32_t voice, bool above);
  // Every letter child of a "dynamics" element, as symbols.
  void ReadDynamicsLetters(const CRVXmlElement& element, std::vector<TMusicXmlDynamic>& levels);
  void InsertDynamicsSymbols(CMeasure* measure, int64_t x, const std::vector<TMusicXmlDynamic>& levels, bool above);
  // Dynamics and words below the staff go further down than their place
  // where the notes they stand under reach lower, once the part's stems
  // are turned.
  void LowerMarksUnderNotes();
  void ReadPedal(const CRVXmlElement& element, CMeasure* measure, int32_t x);
  // The x of a mark in the measure, kept off the barline.
  int32_t MarkBeforeBarline(const CMeasure& measure, int32_t x) const;
  void ReadOctaveShift(const CRVXmlElement& element, CMeasure* measure, int64_t position);
  // The octaves a note on the staff is written off its pitch, by the octave
  // shifts open there.
  int32_t WrittenOctaveShift(const CStaff* staff) const;
  void ReadOrnamentLine(const CRVXmlElement& element, TMusicXmlNotations& notations);
  void ApplyTrills(CStemChunk* chord, const TMusicXmlNotations& notations);
  // The octave and trill lines of the part just read.
  void MakeLines();
  // A "metronome" as its unit code, dots and beats per minute; false when
  // it gives no whole number of beats.
  static bool ReadMetronome(const CRVXmlElement& element, int32_t& unit, int32_t& dots, int32_t& beatsPerMinute);
  // The quarters per minute of a "sound" element's tempo, or 0.
  static int32_t SoundTempo(const CRVXmlElement& element);
  // A tempo mark at the running position of the bar, once for all parts: a
  // place that has one already takes the later tempo, unless that one is
  // only heard and the mark there shows. Null when nothing was placed.
  CTempoMarkChunk* PlaceTempoMark(CMeasure* measure, int32_t k, const TMusicXmlMeasureState& state, int32_t unit,
                                  int32_t dots, int32_t beatsPerMinute, bool shown);
  void ReadSound(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state);
  // Words above the staff where earlier words of the bar stand go a line of
  // text above them.
  void StackAboveEarlierWords(CExpressionChunk& text, const CMeasure& measure, int32_t x);
  void ReadBarline(const CRVXmlElement& element, int32_t k);
  void ReadEnding(const CRVXmlElement& element, CBarlineChunk* barline, bool left);
  void ReadPrint(const CRVXmlElement& element, int32_t k);
  void CloseDiscontinuedEndings();
  // Jumps: the signs and instructions of "sound" attributes and of "segno"
  // and "coda" marks, gathered while the parts are read and placed on the
  // barlines at the end, once the part's marks say whether its passes end
  // at a Coda or at a Fine.
  enum class EJumpMark { kSegno, kCoda, kToCoda, kDalSegno, kDaCapo, kFine };
  // Notes the jumps a "sound" asks for in bar column k; true when one is an
  // instruction (not a sign), whose jump shows its own name.
  bool ReadJumpSound(const CRVXmlElement& element, int32_t k);
  static bool HasJumpSound(const CRVXmlElement& element);
  void NoteJump(int32_t k, EJumpMark mark);
  static int32_t JumpKind(EJumpMark mark, bool toCoda, bool toFine);
  void PlaceJumps();
  // The bracket style of a new score whose tuplets all go without one.
  void ApplyTupletBrackets();

  // Notes.
  // Where a note stands on the strings of a tablature staff: the string
  // (from the lowest, 0) and the fret the file gives, or else the highest
  // string that reaches the sounding key (-1 for none) at x and that the
  // chord it joins (or null) leaves free. False when there is no such place.
  static bool TabPlace(const CMeasure* measure, int32_t x, const CTabulatureStemChunk* chord,
                       const TMusicXmlNotations& notations, int32_t pitch, int32_t& string, int32_t& fret);
  void InsertTabNote(CTabulatureStemChunk* chord, int32_t string, int32_t fret);
  // The treble clef at the start of a staff that has none, as read at x.
  const CClefChunk* DefaultClef(CMeasure* measure, int32_t x);
  // The heads of the bar that do not sound what the file spells get the
  // accidental of their alteration.
  void ApplyAlterations();
  static int32_t AlterationAccidental(int32_t alter);
  // Chords the file gives no stem point it away from the middle line of
  // their notes (a beam's notes together), or by voice where voices share
  // the bar.
  void ApplyStemDirections();
  // Marks the file does not place stand by their notes' heads, away from
  // the stem, or on the stem's side where voices share the bar.
  void PlaceFreeArticulations();
  bool ReadNote(const CRVXmlElement& element, int32_t k, TMusicXmlMeasureState& state);
  void ReadNotations(const CRVXmlElement& element, TMusicXmlNotations& notations);
  static void ReadSlur(const CRVXmlElement& element, TMusicXmlNotations& notations);
  // The beam a "beam" element of number 1 names under the key, begun on the
  // staff when it is new; null when it names none.
  CBeamChunkData* ReadBeam(const std::string& text, int64_t key, CStaff* staff);
  void ApplySlurs(CStemChunk* chord, const TMusicXmlNotations& notations);
  // What the tuplet brackets need of a note besides its notations.
  struct TTupletNote {
    int32_t voice = 1;
    // Whether the note takes time of its own (not a chord's further head
    // nor a grace note), its duration in divisions and its written value
    // in divisions.
    bool takesTime = false;
    int64_t duration = 0;
    double written = 0;
  };
  // The time modification scales the note; the "tuplet" elements only say
  // where brackets start and stop, so a modification without them still
  // makes a bracket, and one inside another takes what the outer one
  // leaves of the file's total ratio.
  void ApplyTuplet(CVerticalEventChunk* column, int32_t slot, const TMusicXmlNotations& notations,
                   const TTupletNote& note);
  CTupletChunkData* CreateTuplet(CVerticalEventChunk* column, int32_t slot, int32_t actual, int32_t normal);
  // Spans made in the bar take the voice their chords end in once the
  // bar's voices are sorted.
  void FollowReorderedVoices();
  void PostPassSlurs();
  // Beams begun on rests alone keep no chord; they go. The others put
  // their chords in the order an opened score gives them.
  void DropEmptyBeams();
  static void OrderBeamChords(CBeamChunkData& beam);
  CVerticalEventChunk* FindOrCreateColumn(CMeasure* measure, int32_t x);
  // The measure times a column from the notes before it in its voice: a
  // voice that rests where the file writes nothing gets hidden rests up to
  // the note at position, so that the note sounds where the file puts it.
  // The slot of a voice's note in the column: the one the voice took in the
  // measure when it is free (the measure times each slot from its own
  // notes), else the first free one; -1 for none.
  static int32_t ChooseSlot(TMusicXmlMeasureState& state, const CVerticalEventChunk& column, int32_t voice);
  void FillVoiceGap(TMusicXmlMeasureState& state, CMeasure* measure, int32_t voice, int64_t position,
                    int64_t duration);
  // A tie start waiting for its end: the head, its position code, the key
  // it sounds (-1 unpitched) and the file's voice.
  struct TOpenTie {
    CNoteChunk* note = nullptr;
    int32_t position = 0;
    int32_t pitch = -1;
    int32_t voice = 0;
  };
  // Ties the new head to the open start it ends: the one the file's stop
  // names, or else a start of the same key on the chord its voice sounded
  // just before, as a start whose stop the file left out ends on the note
  // that follows it at once.
  void CloseTie(CNoteChunk* note, const TOpenTie& head, bool stop);

  // The column x of a running position: (position + 1) x S - 1, kept inside
  // the measure.
  int32_t ColumnX(int64_t position) const;
  int32_t ClampX(int64_t x) const;
  void AdvanceBy(TMusicXmlMeasureState& state, int64_t duration) const;

  CScore* m_score;
  CPart* m_part = nullptr;
  TLoadResult m_error;
  std::map<std::string, int64_t> m_skipped;
  std::vector<int32_t> m_keysMovedOn;
  // The transaction of the import that runs, null between imports: a
  // pointer, since each import is given its own.
  CEditTransaction* m_transaction = nullptr;
  CJobProgress m_progress;
  // Open tie starts: the note and its position code.
  std::vector<TOpenTie> m_openTies;
  // The last chord of each of the part's voices (none after a rest), and
  // the one the voice sounded before the chord being read.
  std::map<int32_t, CStemChunk*> m_voiceChords;
  CStemChunk* m_chordBefore = nullptr;
  int32_t m_graceCounter = 0;
  std::vector<std::unique_ptr<TMusicXmlPart>> m_parts;
  // A bracket or brace the part list draws over a run of parts, and whether
  // their barlines run through: parts first to last (-1 while open).
  struct TPartGroup {
    std::string number;
    size_t first = 0;
    int64_t last = -1;
    bool brace = false;
    bool bracket = false;
    bool barline = false;
  };
  std::vector<TPartGroup> m_partGroups;
  int32_t m_firstPartIndex = -1;
  int32_t m_currentPartIndex = -1;
  bool m_firstStaffFree = false;
  int32_t m_divisions = 4;
  int32_t m_step = 8;
  int32_t m_beats = 0;
  int32_t m_beatType = 0;
  bool m_visible = true;
  bool m_layOutColumns = true;
  // The bar columns the file starts a system or a page with.
  std::set<int32_t> m_systemStarts;
  // The line distance of the file's staves, 0 when it gives none; the
  // millimetres of the file's tenth and its page, in tenths.
  int32_t m_lineDistance = 0;
  double m_millimetresPerTenth = 0;
  struct TFilePage {
    double width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
  } m_filePage;
  int32_t m_lineCount = 5;
  // Open beams by grace flag x 100 + voice, across the measures of a part.
  std::map<int64_t, CBeamChunkData*> m_beams;
  // The keys of open beams whose last note said "continue".
  std::set<int64_t> m_beamsOnContinue;
  std::vector<CBeamChunkData*> m_createdBeams;
  // Heads of the bar being read, with the key they sound and the
  // alteration that spells it.
  struct TBarHead {
    CNoteChunk* note = nullptr;
    int32_t pitch = 0;
    int32_t alter = 0;
  };
  std::vector<TBarHead> m_barHeads;
  std::vector<CStemChunk*> m_autoStems;
  // Chords with marks the file does not place, and the mark's byte.
  struct TFreeMark {
    CStemChunk* chord = nullptr;
    int32_t index = 0;
  };
  std::vector<TFreeMark> m_freeMarks;
  // Dynamics and words placed below the staff, in the part being read.
  std::vector<CSimpleMeasureChunk*> m_marksBelow;
  // Keys met inside a bar, waiting for the next bar of the part.
  struct TPendingKey {
    int32_t staff = -1;
    int32_t fifths = 0;
    int64_t position = 0;
  };
  std::vector<TPendingKey> m_pendingKeys;
  // Open tuplets within one measure, by their number, or for a bracket the
  // file gives only by its time modification, by kImplicitTuplet less the
  // voice.
  struct TOpenTuplet {
    CTupletChunkData* span = nullptr;
    int32_t voice = 1;
    // The span's own ratio; the file's total one for the notes in it.
    int32_t actual = 1;
    int32_t normal = 1;
    int32_t totalActual = 1;
    int32_t totalNormal = 1;
    // An implicit bracket closes once its notes fill its normal number of
    // the shortest value among them.
    int64_t filled = 0;
    double shortest = 0;
  };
  static constexpr int32_t kImplicitTuplet = -1000;
  std::map<int32_t, TOpenTuplet> m_tuplets;
  // The spans made in the bar being read with the chunk each started on.
  std::vector<std::pair<CLongChunkData*, CDurationChunk*>> m_barSpans;
  // Open slurs by their number less 1, and the slurs made.
  std::array<TMusicXmlOpenSlur, TMusicXmlNotations::kSlurSlots> m_openSlurs{};
  std::vector<CSlurChunkData*> m_slurs;
  // The slurs whose file gave their side (a placement, or a later voice's).
  std::vector<bool> m_slurSidesGiven;
  // Open wedges by their number less 1.
  std::array<TMusicXmlOpenWedge, 6> m_openWedges{};
  // By staff and the file's number.
  std::map<std::pair<const CStaff*, int32_t>, TMusicXmlOpenShift> m_openShifts;
  std::map<std::pair<const CStaff*, int32_t>, TMusicXmlLine> m_openTrills;
  std::vector<TMusicXmlLine> m_lines;
  // Tuplet starts that ask for no bracket, and those that ask for one.
  int32_t m_bracketlessTuplets = 0;
  int32_t m_bracketedTuplets = 0;
  // The jumps read, by bar column.
  std::vector<std::pair<int32_t, EJumpMark>> m_jumps;
  // Right barlines where a discontinued ending stops.
  std::vector<CBarlineChunk*> m_discontinued;
  // The tempo mark of each bar column and running position that holds one:
  // every part of a file may restate its tempo.
  std::map<std::pair<int32_t, int64_t>, CTempoMarkChunk*> m_tempoMarks;
  // The highest words above the staff at each place of a measure.
  std::map<std::pair<const CMeasure*, int32_t>, CExpressionChunk*> m_wordsAbove;
  std::vector<TDeferredSound> m_deferred;
  // Staves made by this import, whose dynamics links wait for the end of
  // the reading: nothing read looks at them.
  std::vector<CStaff*> m_heldStaves;
  std::vector<CStaff*> m_heldClefChains;
  // The verse each voice's line of lyrics took on each staff.
  std::map<std::tuple<const CStaff*, int32_t, int32_t>, int32_t> m_lyricVerses;
  // The bar column being read (-1 between parts).
  int32_t m_readingColumn = -1;
};
