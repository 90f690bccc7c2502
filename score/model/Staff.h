#pragma once
// One staff ('staf') of a part's grid: one row of the grid running through
// every bar column. The bar columns own the measures; the staff keeps a
// pointer to its measure of each column, its names, its instrument template,
// its ossia kind, its bracket flags, its voice output settings and its
// percussion maps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/progress/JobProgress.h"
#include "score/model/PercussionMaps.h"
#include "score/model/ScoreObject.h"
#include "score/model/SpanReach.h"

class CClefChunk;
class CDurationChunk;
class CEditTransaction;
class CInstrumentTemplates;
class CLongChunkData;
class CMeasure;
class CMeasureChunk;
class CMetaEvChunk;
class CPasteAssociationsMap;
struct TPasteOptions;
class CMidiInstrument;
class CMultiOperation;
class CTupletChunkData;
class CVarentolio4Doc;
class CVerticalEventChunk;
struct TInstrumentTemplate;
class CMidiTrack;
class CPart;
class CScore;
class CSystemManager;
class CZidWriter;

// Ossia kinds.
enum EOssiaKind : int32_t {
  kRegularStaff = 0,
  kOssiaAbove = 1,
  kOssiaBelow = 2,
};

// The output settings of one voice as the staff record stores them.
struct TStaffVoiceRecord {
  static constexpr uint32_t kSoundFromTemplate = 100;
  static constexpr uint8_t kProgramFromTemplate = 255;

  uint32_t port = 0;
  uint8_t channel = 0;
  uint8_t builtInPlayer = 0;
  uint32_t soundIndex = kSoundFromTemplate;
  uint8_t program = kProgramFromTemplate;
  // Bit 0: the volume was changed; bit 1: the pan was changed.
  uint8_t present = 0;
  uint8_t volume = 100;
  uint8_t pan = 64;
  uint8_t silenced = 0;
  uint8_t solo = 0;

  bool operator==(const TStaffVoiceRecord&) const = default;
};

class CStaff : public CScoreObject {
 public:
  static constexpr int kVoices = 4;
  static constexpr uint32_t kDefaultBracketFlags = 7;
  static constexpr int32_t kAbsent = 0x7fffffff;

  explicit CStaff(uint32_t id);
  // The measures forget the staff; the columns own them.
  ~CStaff() override;

  // Set-up by the grid: owner, staff number, one empty slot per column, and
  // a fresh instrument of the staff's own for each voice.
  void Init(CSystemManager* manager, int32_t number, int32_t columnCount);
  CSystemManager* GetManager() const { return m_manager; }
  void SetManager(CSystemManager* manager) { m_manager = manager; }
  int32_t GetStaffNumber() const { return m_staffNumber; }
  void SetStaffNumber(int32_t number) { m_staffNumber = number; }
  CPart* GetPart() const;
  CScore* GetScore() const;
  uint32_t* GetIdCounter() const;
  const CInstrumentTemplates* GetInstrumentTable() const;
  CMidiTrack* GetMidiTrack() const;

  // Position in the grid.
  int32_t GetIndex() const;
  // -1 for an ossia staff, else the index counting regular staves only.
  int32_t GetRegularIndex() const;
  CStaff* GetNextStaff() const;
  CStaff* GetPrevStaff() const;
  int32_t GetOssiaKind() const { return m_ossiaKind; }
  void SetOssiaKind(int32_t kind) { m_ossiaKind = kind; }
  bool IsOssia() const { return m_ossiaKind != kRegularStaff; }
  // The first measure starts with a tablature clef.
  bool IsTablatureStaff() const;
  // The first measure starts with a percussion clef.
  bool IsPercussionStaff() const;
  // The consecutive ossia staves directly above (below) a regular staff; -1
  // for an ossia staff.
  int32_t CountOssiaAbove() const;
  int32_t CountOssiaBelow() const;
  // Ossia staff n counted from the topmost above, or from the first below;
  // null for an ossia staff or when n is not below the count.
  CStaff* GetOssiaAbove(int32_t n) const;
  CStaff* GetOssiaBelow(int32_t n) const;
  // Ossia staff n, made when n equals the count; null when n exceeds it or
  // the staff is itself an ossia staff.
  CStaff* GetOrCreateOssiaAbove(CEditTransaction& transaction, int32_t n, const CStaff* model);
  CStaff* GetOrCreateOssiaBelow(CEditTransaction& transaction, int32_t n, const CStaff* model);

  // Names in code page 1252. An ossia staff shows its kind and no short name;
  // an empty own name shows the template's.
  std::string GetName() const;
  std::string GetShortName() const;
  const std::string& GetOwnName() const { return m_name; }
  const std::string& GetOwnAbbreviation() const { return m_abbreviation; }
  void SetName(const std::string& name) { m_name = name; }
  void SetAbbreviation(const std::string& abbreviation) { m_abbreviation = abbreviation; }
  // Names equal to the template's are stored empty, so the template's show.
  void SetNames(CEditTransaction& transaction, const std::string& name, const std::string& abbreviation);

  int32_t GetInstrumentIndex() const { return m_templateIndex; }
  // Taken only when it names a template of the score's table.
  void SetInstrumentIndex(int32_t index);
  // For a staff not yet in a score, whose reader checked the index.
  void SetInstrumentIndexDirect(int32_t index) { m_templateIndex = index; }
  void SetStaffTemplate(CEditTransaction& transaction, int32_t index);
  // How far a recognised staff reaches up into the one above it (layout
  // units); the layout keeps the staves apart by it. Not stored.
  int32_t GetOverlap() const { return m_overlap; }
  void SetOverlap(int32_t overlap) { m_overlap = overlap; }
  uint32_t GetBracketFlags() const { return m_bracketFlags; }
  void SetBracketFlagsDirect(uint32_t flags) { m_bracketFlags = flags; }
  void SetBracketFlags(CEditTransaction& transaction, uint32_t flags);
  // True when both staves lie in one brace; a staff lies in a brace with
  // itself only as a member of one.
  bool IsInSameBrace(const CStaff* other) const;
  // Every pedal mark of every measure finds the staves of its brace again.
  void ReevaluatePedals();
  // Every column with heads written on a neighbouring staff shows them there.
  void ShowCrossStaffHeads();
  const TPercussionMaps& GetPercussionMaps() const { return m_percussionMaps; }
  void SetPercussionMapsDirect(const TPercussionMaps& maps) { m_percussionMaps = maps; }
  void SetPercussionMaps(CEditTransaction& transaction, const TPercussionMaps& maps);
  // The MIDI instrument of voice slot 0..3, or null; not owned.
  CMidiInstrument* GetSlotInstrument(int voice) const;
  // Binds the instrument to (this staff, voice); null empties the slot. An
  // instrument the slot held before is unbound.
  void SetSlotInstrument(CMidiInstrument* instrument, int voice);
  // The program of a voice's instrument; the template's own program makes the
  // voice follow the template again.
  void SetVoiceInstrument(CEditTransaction& transaction, int voice, int program);
  // The template that the voice instruments follow where they have no values
  // of their own; null without a table.
  const TInstrumentTemplate* GetCurrentTemplate() const;
  // A voice's output settings as they stand: those of its own instrument
  // when it has one, else those its record holds.
  TStaffVoiceRecord GetVoiceRecord(int voice) const;
  // The instrument a voice plays through, made on first use: on a percussion
  // staff the document's shared percussion instrument for every voice (null
  // without a document), else the voice's own, which joins the document's
  // set on first use when the staff made it outside any. The hint is the
  // document while the staff is read and knows none yet.
  CMidiInstrument* GetVoiceInstrument(int voice, CVarentolio4Doc* hint = nullptr);
  // In the hint's instrument set, else in the document's, else standalone.
  CMidiInstrument* CreateVoiceInstrument(CVarentolio4Doc* hint);
  // The voice's own program, else the template's, else 0.
  int GetVoiceProgram(int voice);
  bool VoiceFollowsTemplate(int voice);
  // The own program byte as it stands; 255 follows the template.
  void SetVoiceProgram(int voice, int program);
  // The voice instruments join the document's instrument set.
  void RegisterVoiceInstruments();

  // Forms of the staff. Each is one undo step.
  // The line count and spacing stay; rests and chords stay.
  void MakePercussionStaff(CEditTransaction& transaction, CJobProgress progress);
  // An ordinary five-line staff of the same height with a treble clef (bass
  // for tablature of fewer than six lines); the rests and chords go.
  void ConvertFromTablature(CEditTransaction& transaction, CJobProgress progress);
  // A tablature staff of the given strings (two at least: false otherwise),
  // the pitches listed from the highest string down when given; the rests
  // and chords go and the staff follows a guitar or bass template.
  bool MakeTablatureStaff(CEditTransaction& transaction, int32_t strings, const int32_t* pitches, bool redoTablature,
                          CJobProgress progress);
  // Keeps the settings and gives them to the voice's instrument when it has one.
  void SetVoiceRecord(int voice, const TStaffVoiceRecord& record);
  // Every voice's instrument, made where missing, takes the settings its
  // record holds: what a loaded staff plays with. A percussion staff plays
  // the document's shared instrument, whose levels the score keeps.
  void ApplyVoiceRecords();

  // Measure slots by column index; a slot may be empty while the grid is
  // being built or loaded.
  int32_t GetMeasureCount() const { return static_cast<int32_t>(m_measures.size()); }
  CMeasure* GetMeasure(int32_t column) const;
  CMeasure* GetFirstMeasure() const;
  // -1 when the measure is not in a slot.
  int32_t IndexOfMeasure(const CMeasure* measure) const;
  CMeasure* FindMeasureById(uint32_t id) const;
  // Each makes this staff the measure's staff.
  void SetMeasureAt(int32_t column, CMeasure* measure);
  void InsertMeasureAt(int32_t column, CMeasure* measure);
  // Empties the slot and returns what it held; unless keepSlot is set, every
  // empty slot is then removed.
  CMeasure* RemoveMeasureAt(int32_t column, bool keepSlot);
  // Empties every slot holding the measure, without touching the measure.
  void ForgetMeasure(const CMeasure* measure);
  // Takes over the other staff's measures behind its own and its spans; the
  // other staff is left empty.
  void AppendStaff(CStaff& other);
  // Sizes the slots to the columns of the part and fills every empty slot:
  // from the column when it holds a measure for this staff, else with a new
  // measure.
  void CreateMissingMeasures();

  // After a clef or key signature arrived, changed or went: walking the
  // measures in order, each learns the clef in force at its start and end
  // (and each time column the one in force there), and each key signature
  // the run of measures it governs. The clef chain is built only while its
  // switch is on.
  void RebuildStartClefs();
  // The links from the changed measure on, up to the first later measure
  // that already starts with the clef in force.
  void RelinkClefsFrom(const CMeasure* changed);
  void ClearClefChain();
  void BuildClefChain();
  bool IsClefChainOn() const { return m_clefChain != 0; }
  void EnableClefChain();
  // While a staff is built piece by piece its clefs are linked at the end.
  void DisableClefChain() { m_clefChain = 0; }
  // Links every key signature of the staff to the next and to the measures
  // it governs. The accidentals in force start from each measure's key: with
  // a changed measure given, only the run of the key in force there passes
  // its key on again, as no other measure's key changed.
  void RelinkKeySignatures(const CMeasure* changed = nullptr);
  // Every measure passes its clefs and key to its time columns.
  void PropagateAllClefs();
  // Each measure starts under the dynamic mark the measure before ends with.
  void BuildDynamicsChain();
  void ClearDynamicsChain();
  // The links from the changed measure on, as far as a dynamic that came or
  // went there changes them.
  void RelinkDynamicsFrom(const CMeasure* changed);
  void RebuildDynamicsChain();
  // While held, a dynamic that comes or goes leaves the links of the bars
  // after it for the last release, which rebuilds the whole chain once: a
  // reader that adds a dynamic every few bars ahead of bars already made
  // would otherwise relink to the end of the staff each time.
  void HoldDynamicsLinks() { ++m_dynamicsHolds; }
  void ReleaseDynamicsLinks();

  // Clean-ups of clefs and key signatures, each change undoable.
  void DeleteAllClefs(CEditTransaction& transaction, bool force);
  // One clef at the start of the staff, of the kind the first visible
  // measure starts with (treble when none).
  void ResetClef(CEditTransaction& transaction, bool force);
  // A clef at a measure's start that repeats the clef in force goes.
  void RemoveRedundantClefs(CEditTransaction& transaction);
  void DeleteAllKeySignatures(CEditTransaction& transaction);
  // One key signature at the start, the first visible measure's key (none:
  // no accidentals).
  void ResetKeySignature(CEditTransaction& transaction);
  // A key signature that repeats the key in force goes.
  void RemoveRepeatedKeySignatures(CEditTransaction& transaction);
  // A hidden first measure takes the clef and key signature that the hidden
  // measures up to the first visible one begin with.
  void PullSignaturesToFirstMeasure(CEditTransaction& transaction);

  // Searches across the measures, in column order (within a time column in
  // voice-slot order); null when nothing is found. Without a starting chunk
  // a forward search starts at the first measure's start and a backward one
  // looks through the first measure only.
  CMeasure* GetNextMeasure(const CMeasure* measure) const;
  CDurationChunk* GetNextDurationChunk(const CDurationChunk* chunk) const;
  CDurationChunk* GetNextInVoice(const CDurationChunk* chunk, int32_t voice) const;
  CDurationChunk* FindBackwards(const CDurationChunk* chunk, int32_t voice) const;
  CMeasureChunk* FindNextChunk(const CMeasureChunk* chunk, uint32_t tag) const;
  CMeasureChunk* GetNextMeasureChunk(const CMeasureChunk* chunk) const;
  CMeasureChunk* GetPrevMeasureChunk(const CMeasureChunk* chunk) const;
  CVerticalEventChunk* GetNextColumn(const CMeasureChunk* chunk) const;
  CVerticalEventChunk* GetPrevColumn(const CMeasureChunk* chunk) const;
  CMeasure* GetFirstVisibleMeasure() const;

  // True as soon as one measure answers true.
  bool AnyShownOnLine() const;
  bool AnyVisible() const;
  // A selected chunk of the tag; any tag for 0.
  bool AnySelected(uint32_t tag) const;
  bool AnyVoiceUsed(int32_t voice) const;
  // The smallest vertical position code of the chunks of the tag over the
  // measures (selected ones only when asked); kAbsent when there is none.
  int32_t GetMinOverMeasures(uint32_t tag, bool selectedOnly) const;

  // Spacing, lines and visibility over the measures. The "All" setters are
  // stored directly; the others are undoable.
  void SetTopDistanceAll(int32_t value);
  void SetBottomDistanceAll(int32_t value);
  void SetLineDistanceAll(int32_t value);
  void SetSpacingAll(CEditTransaction& transaction, int32_t above, int32_t below, int32_t line);
  // The measures before the first visible one take its spacing.
  void SpreadFirstVisibleSpacing(CEditTransaction& transaction);
  // Columns first to last; a last beyond the staff stops at its end.
  void SetLineSpacing(CEditTransaction& transaction, int32_t value, int32_t first, int32_t last);
  void SetLineSetup(CEditTransaction& transaction, int32_t first, int32_t last, int32_t count, int32_t bottom,
                    uint32_t hidden);
  void ShowMeasures(CEditTransaction& transaction, int32_t first, int32_t last);
  void ShowAllMeasures(CEditTransaction& transaction);
  void HideAllMeasures(CEditTransaction& transaction);
  void DeleteAllMeasures(CEditTransaction& transaction);
  void UpdateAllColumnTimes();

  // Edits of the selected rests and chords.
  // Every selected chord flips its stem; true when any did, and the voices
  // are sorted again.
  bool FlipSelectedStems(CEditTransaction& transaction);
  void ClearSelectedPermanentVoices(CEditTransaction& transaction);
  // A new beam joins the selected chords of the voice, eighths or shorter,
  // grace or not as asked.
  void BeamSelectedChords(CEditTransaction& transaction, int32_t voice, bool grace);
  // Every selected chord leaves its beam; true when all of them stood in one
  // and the same beam.
  bool UnbeamSelectedChords(CEditTransaction& transaction);
  // A chord alone in a plain beam leaves it.
  void UnbeamLoneChords(CEditTransaction& transaction);
  // Every selected chord splits its heads between two stems.
  void ApplyToSelectedChords(CEditTransaction& transaction);
  // The tuplets of the numbers that follow the given one, in its measure and
  // the measures right after, are shown or hidden.
  void SetTupletVisibility(CEditTransaction& transaction, int32_t actual, int32_t normal,
                           const CTupletChunkData* tuplet, bool visible);
  // Every beam within one measure whose rhythm, with the rests the pattern
  // begins and ends with, spells the pattern becomes a tuplet of the numbers.
  void ConvertBeamsToTuplets(CEditTransaction& transaction, const std::string& pattern, int32_t actual,
                             int32_t normal, const std::string& text);

  // Part-wide commands passed on to every measure; the answers tell whether
  // any measure changed.
  bool CompressVelocities(CEditTransaction& transaction, double factor);
  bool ResetVelocities(CEditTransaction& transaction);
  void LayoutAllVoices();
  void SwapSelectedVoices(CEditTransaction& transaction);
  void SplitSelectedColumns(CEditTransaction& transaction);
  void MergeSelectedColumns(CEditTransaction& transaction);
  // The operation on the measures of the columns of the two measures (the
  // staff's ends for none); nothing when a measure given is not the staff's.
  template <typename Operation>
  void ApplyToRange(Operation&& operation, const CMeasure* from, const CMeasure* to) {
    int32_t first = 0;
    int32_t last = GetMeasureCount() - 1;
    if (!RangeOfMeasures(from, to, first, last)) return;
    for (int32_t i = first; i <= last; ++i) {
      if (CMeasure* measure = GetMeasure(i)) operation(*measure);
    }
  }

  // Every hidden tempo mark goes; true when any did.
  bool DeleteHiddenTempoMarks(CEditTransaction& transaction);
  // Part-wide settings passed to every measure of the staff.
  // Metronome marks move toward the middle of their range; true when any
  // changed.
  bool CompressTempoMarks(CEditTransaction& transaction, double factor);
  // Every dynamic mark of the level takes the volume; every tempo word of
  // the kind takes the tempo.
  void SetDynamicsVolumes(CEditTransaction& transaction, int32_t volume, int32_t level);
  void SetTempoSymbols(CEditTransaction& transaction, int32_t tempo, int32_t word);
  // Parameter index of every chord (when chords) and rest (when rests).
  void SetDurationParams(CEditTransaction& transaction, int index, int32_t value, bool chords, bool rests);
  // "Change controller value": a pan controller for each of the four voices
  // at the start of the first measure.
  void InsertPanEvents(CEditTransaction& transaction, int32_t pan);
  // Every selected chord turns its half beam to the other side.
  void ToggleSelectedChordFlag(CEditTransaction& transaction);
  // Visits for the part-wide commands that change one property everywhere
  // (StaffVisits.h defines them). Each operation gets the chunk it applies to.
  // Every chunk of the tag, only the selected ones when asked.
  template <typename Operation>
  void ApplyToTagged(Operation&& operation, uint32_t tag, bool selectedOnly);
  // Every selected rest or chord.
  template <typename Operation>
  void ApplyToSelectedVoices(Operation&& operation);
  // Every note of every chord, only those of the MIDI pitch when it is not -1.
  template <typename Operation>
  void ApplyToChordNotes(Operation&& operation, int32_t pitch);
  // Every note of every selected chord.
  template <typename Operation>
  void SetSelectedStemParam(Operation&& operation);

  // Over the staff's spans.
  void UnmarkSpans();
  // A span that lacks what it needs deletes itself.
  void RemoveIncompleteSpans(CEditTransaction& transaction);
  // Every tuplet of the numbers takes them again with the text.
  void SetTupletText(CEditTransaction& transaction, int32_t actual, int32_t normal, const std::string& text);
  // Every tuplet fits itself to the beams under it again.
  void RecomputeTrillsAndTuplets();
  void UpdateSpanMidiTwins();

  // Takes the staff out of the part in one step "Delete staff", its ossia
  // staves first. False without a transaction or a grid, or when the staff
  // could not be taken out.
  bool Delete(CEditTransaction& transaction);
  // Every span deletes itself undoably; the part's pages are rebuilt.
  void DeleteAllSpans(CEditTransaction& transaction);
  // Records, as changes to the present values, what re-creating the staff
  // would not bring back.
  void RecordForRemoval(CEditTransaction& transaction);

  // Whole-staff contents.
  // The loaded staff completes itself: measure slots, span segments, voice
  // instruments, pedals, key and clef links, dynamics.
  void AfterLoad() override;
  // Every empty slot takes the column's measure for this staff, or a new
  // one; a slot without a column goes. Stops at a slot it cannot fill.
  void RepairMeasures();
  // Recorded creation of the measures this staff lacks, or of one.
  void CreateMeasures(CEditTransaction& transaction);
  CMeasure* CreateMeasureAt(int32_t column, CEditTransaction& transaction);
  // No measure holds more than clefs, instrument names and empty chunks.
  bool IsEmpty() const;
  // The spans, and the chunks of each measure into the other staff's
  // measure of the same column; this staff is left empty.
  void MoveContentsTo(CStaff& other);
  // Spans and measure contents go undoably, those of the ossia staves of a
  // regular staff too; the measures are hidden.
  void ClearContents(CEditTransaction& transaction);
  // Takes the staff out of its part without undo: measures, spans and the
  // staff itself are listed as removed and deleted (gone on return).
  void Dismantle(CRemovedList& removed);
  // Only an empty staff; true when it went.
  bool DismantleIfEmpty(CRemovedList& removed);
  // An ossia staff shows the measures its ranges cross and empties and
  // hides the others; true when any range was found (always for a regular
  // staff).
  bool UpdateOssiaMeasures(CEditTransaction& transaction);
  // The first instrument-name event along the staff, or null.
  CMetaEvChunk* FindInstrumentNameEvent() const;
  // A regular staff keeps one instrument-name event with its name, at the
  // start of its first measure; an ossia staff none.
  void UpdateInstrumentNameEvent(CEditTransaction& transaction);
  // This staff's bars into the target staff from the start column of its
  // part on (columns made where missing, with this staff's widths), and its
  // spans; unless structure only, also the barlines, time signatures, voice
  // outputs, brackets, template and names. The map then knows the target
  // as this staff's copy.
  void CopyInto(CStaff* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                const TPasteOptions* options, CJobProgress progress, int32_t startColumn, bool structureOnly) const;

  // Stored references: row 0 the part id, row 1 the measure ids, row 2 the
  // span ids.
  void PrepareReferences();
  void SetStoredPartId(uint32_t id);
  void AddStoredMeasureId(uint32_t id);
  void AddStoredSpanId(uint32_t id);

  // The spans of the staff. The staff owns them: removing one hands it back
  // to the caller, and the staff deletes what it still holds.
  // At the index given, or at the end; a deleted span comes back in its place.
  // False, changing nothing, for null or a span already held.
  bool AddSpan(CLongChunkData* span, size_t index = SIZE_MAX);
  // The staff takes a new span over and answers it; a span it refuses is
  // deleted, and null comes back.
  template <class T>
  T* AddSpan(std::unique_ptr<T> span, size_t index = SIZE_MAX) {
    T* placed = span.get();
    if (!AddSpan(static_cast<CLongChunkData*>(placed), index)) return nullptr;
    // The staff owns the span now.
    (void)span.release();
    return placed;
  }
  // The span's place in the list, or SIZE_MAX.
  size_t IndexOfSpan(const CLongChunkData* span) const;
  void RemoveSpan(CLongChunkData* span);
  CLongChunkData* FindSpanById(uint32_t id) const;
  const std::vector<CLongChunkData*>& GetSpans() const { return m_spans; }
  // Which spans may lie over a bar; told when a span's markers move.
  TSpanReach& GetSpanReach() const { return m_spanReach; }
  // Whether a tempo-change line lies on the staff: columns that come and go
  // ask it before looking for the lines over them.
  bool HasTempoLines() const { return m_tempoLineCount > 0; }
  // Every span rebuilds its segments from its ends (after loading, and
  // whenever measures came or went under them).
  void FixSpanLinks();
  // Every span lays its segments out again.
  void LayoutSpans();
  // Spans without content (a beam left with fewer than two chords) delete
  // themselves.
  void DeleteEmptySpans(CEditTransaction& transaction);
  // Every slur gets the playback extension.
  void SetSlurExtension(CEditTransaction& transaction, int32_t value, bool on);
  // Every hairpin (crescendo line) of the direction, 1 crescendo or 2
  // decrescendo, takes the velocities.
  void SetHairpinVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type);
  void SetCrescendoVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type);
  // Every tempo-change line of the kind takes the values.
  void SetAccelerandoValues(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t kind);
  // Trill lines: every one takes the speed (one step each); the snap pass
  // moves lines placed a little off a chord onto it.
  void SetTrillValue(CEditTransaction& transaction, int32_t value);
  void SnapTrillsToColumns();

  void SetCopyMark(bool value) override;
  bool TakeSelectionAsCopyMark() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  // The part, and the spans that row 2 lists.
  void ResolveReference(CScoreObject* object) override;
  void ResolveListedReference(std::size_t list, CScoreObject* object) override;
  // Its spans, then the staff.
  void Collect(CScoreObjectList& list) override;
  // The staff's record, then those of its spans (only the copy-marked ones
  // when copyMarkedOnly is set).
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;
  // While loading: a span whose record names this staff, beyond those its
  // record could list, joins it while the record announced more such spans.
  // False when it is not taken.
  bool TakeUnlistedSpan(CLongChunkData* span);

  // Staff leftovers: stems, form changes, paste edges and span re-creation.
  // Every chord of every time column updates its stem.
  void UpdateChordStems(CEditTransaction& transaction);
  // Every rest and chord of every time column gets ready for the staff to
  // change its form.
  void PrepareVoicesForConversion();
  // After a paste: the span markers before the first time column (from the
  // first measure up to the first that has one) and after the last (from
  // the last measure back) are fixed, passing over those in the list.
  void ProcessEdgeChunks(CEditTransaction& transaction, CRemovedList* removed);
  // Every span appends the steps that re-create it, over a copy of the list.
  void PushSpanRecreateOps(CMultiOperation& list);

  // Copies of whole staves.
  // The target takes this staff's bracket flags, template and names.
  void CopyIdentityTo(CStaff& target, CEditTransaction& transaction) const;
  // The voices' outputs (channel, port, program, player) and sound records.
  void CopyVoiceOutputsTo(CStaff& target) const;

 private:
  // The spacing parameters of the model's first measure on every measure of
  // the staff.
  static void TakeSpacingOf(CStaff* staff, const CStaff* model, CEditTransaction& transaction);
  CStaff* GetOrCreateOssia(CEditTransaction& transaction, int32_t n, int32_t kind, int32_t index,
                           const CStaff* model);
  std::string GetTemplateName(bool shortName) const;
  bool RangeOfMeasures(const CMeasure* from, const CMeasure* to, int32_t& first, int32_t& last) const;
  // The document reached through part and score; null when a link is missing.
  CVarentolio4Doc* GetDocument() const;
  // A clef of the kind at the start of the first measure.
  CClefChunk* InsertStartClef(CEditTransaction& transaction, int32_t kind);
  // Every rest and chord of every time column is deleted undoably.
  void DeleteAllRestsAndChords(CEditTransaction& transaction, CJobProgress progress, bool dropEmptyColumns);
  void ReadVoiceRecords(CZidReader& reader);
  // How many of the spans the open record can list by id.
  static size_t SpansListedInRecord(const CZidWriter& writer, size_t spans);
  // A fresh instrument bound to the voice, with the record's program.
  CMidiInstrument* MakeVoiceInstrument(int voice, CVarentolio4Doc* hint);
  CMidiInstrument* BindFreshVoiceInstrument(int voice, CMidiInstrument* instrument);
  // Each voice without one gets an instrument of the staff's own.
  void GiveVoicesFreshInstruments();

  uint8_t m_clefChain = 1;
  CSystemManager* m_manager = nullptr;
  int32_t m_staffNumber = 0;
  std::vector<CMeasure*> m_measures;
  int32_t m_dynamicsHolds = 0;
  bool m_dynamicsStale = false;
  int32_t m_ossiaKind = kRegularStaff;
  int32_t m_templateIndex = 0;
  std::string m_name;
  std::string m_abbreviation;
  uint32_t m_bracketFlags = kDefaultBracketFlags;
  int32_t m_overlap = 0;
  std::array<TStaffVoiceRecord, kVoices> m_voices{};
  std::array<CMidiInstrument*, kVoices> m_voiceInstruments{};
  // Bit v: the staff made voice v's instrument outside any set and deletes it.
  uint8_t m_ownedInstruments = 0;
  TPercussionMaps m_percussionMaps;
  std::vector<CLongChunkData*> m_spans;
  // Spans the loaded record counted beyond its list, not yet taken.
  uint32_t m_unlistedSpansDue = 0;
  int32_t m_tempoLineCount = 0;
  // The spans by id, so that a staff of thousands of spans finds one at
  // once; built on demand, and again after ids changed anywhere or when a
  // damaged file gave two spans one id and one of them went.
  mutable std::unordered_map<uint32_t, CLongChunkData*> m_spanIndex;
  mutable uint64_t m_spanIndexCount = 0;
  mutable bool m_spanIndexShared = false;
  void RebuildSpanIndex() const;
  mutable TSpanReach m_spanReach;
};
