#pragma once
// The measure ('meas'): the cell where one bar column crosses one staff. It
// owns the chunks of that cell, ordered by horizontal position, and links to
// the clef, key signature and dynamic mark in force at its start and end.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "score/layout/DisplayItem.h"
#include "score/layout/PageImageRect.h"
#include "score/model/ScoreObject.h"

class CBarlineChunk;
class CChunk;
class CClefChunk;
class CDurationChunk;
class CDynaSymbolChunk;
class CKeySignatureChunk;
class CLongChunkEnd;
class CMeasureChunk;
class CMidiChunk;
class CMidiMeasure;
class CNoteChunk;
class CNoteSpellingBatch;
class CPasteAssociationsMap;
class CScore;
class CSelection;
class CStaff;
class CStemChunk;
class CSystem;
class CSystemManager;
class CTimeSignatureChunk;
class CVerticalEventChunk;
class CZidWriter;
class IPropertiesOwner;
class IScorePainter;
class ITextMeasure;
struct TArcRecord;
struct TColumnRecord;
struct TLineColumn;
struct TPasteOptions;

class CMeasure : public CScoreObject {
 public:
  // Parameters, addressed by index.
  enum EParam : int {
    kParamTopDistance = 0,
    kParamBottomDistance = 1,
    kParamLineDistance = 2,
    kParamPositionCode = 3,
    kParamLineCount = 4,
    kParamBottomLinePosition = 5,
    kParamHiddenLines = 6,
    kParamCount = 7
  };
  static constexpr int32_t kDefaultTopDistance = 2286;
  static constexpr int32_t kDefaultBottomDistance = 2286;
  static constexpr int32_t kDefaultLineDistance = 609;
  static constexpr int32_t kDefaultPositionCode = 0x87ff900;
  static constexpr int32_t kDefaultLineCount = 5;
  static constexpr int32_t kReferenceLine = 0x8000;
  // A 4/4 bar in score time.
  static constexpr int32_t kDefaultBarLength = 0x2a000;
  // The index answered for an object that is not in a vector.
  static constexpr int32_t kNotFound = 2147483647;

  explicit CMeasure(uint32_t id);
  // Leaves every clef, key signature and dynamic mark, then deletes the
  // chunks. A staff that still holds the measure forgets it.
  ~CMeasure() override;

  // The grid.
  CSystem* GetSystem() const { return m_system; }
  void SetSystem(CSystem* system) { m_system = system; }
  void SetBarColumn(CSystem* column, bool visible) {
    m_system = column;
    m_visible = visible;
  }
  CStaff* GetStaff() const { return m_staff; }
  void SetStaff(CStaff* staff) { m_staff = staff; }
  // Places the measure in the cell of the column and the staff; the column
  // takes it over. A freshly attached measure is hidden until it is shown,
  // and takes the key signature and the clef in force at the end of the
  // staff's previous measure.
  void Attach(CSystem* column, CStaff* staff);
  // Takes the measure out of its cell and deletes it.
  void RemoveFromGrid();
  // Removes it undoably with everything it holds; a key signature or clef
  // change that starts here goes on from the next measure. Undo brings the
  // measure back as it was.
  void DeleteUndoable(CEditTransaction& transaction);
  // Records the page image place and every parameter at its value, so that
  // an undo gives them back to the measure made again under its id with
  // the default settings.
  void RecordSettings(CEditTransaction& transaction);
  CMeasure* GetMeasureAbove(bool skipHidden) const;
  CMeasure* GetMeasureBelow(bool skipHidden) const;
  CMeasure* GetNextMeasureInStaff() const;
  CMeasure* GetPrevMeasureInStaff() const;
  // The index of the bar column in the part; -1 outside a grid.
  int32_t GetColumnIndex() const;
  CScore* GetScore() const;
  CSystemManager* GetSystemManager() const;
  IPropertiesOwner* GetDocumentProperties() const;
  CMidiMeasure* GetMidiMeasure() const;
  bool IsOnOssiaStaff() const;
  bool IsTablatureStaff() const;
  int32_t CountOssiaAbove() const;
  int32_t CountOssiaBelow() const;
  int32_t GetColumnWidth() const;
  int32_t GetColumnInset() const;
  int32_t GetColumnContentWidth() const;
  int32_t GetColumnNominalWidth() const;
  CBarlineChunk* GetBarline(bool left) const;
  CTimeSignatureChunk* GetTimeSignature() const;
  // The bar column's multi-measure rest goes.
  void ClearMultiRest(CEditTransaction& transaction);
  // Score time of a full bar.
  int32_t GetBarLength() const;
  // 9/8 of the layout line distance in position units.
  int32_t GetLayoutSpacingPosition() const;

  // Parameters 0 to 6; any other index reads 0 and writes nothing.
  int32_t GetParam(int index) const;
  void SetParam(int index, int32_t value);
  void ChangeParam(CEditTransaction& transaction, int index, int32_t value);
  void SetSpacing(CEditTransaction& transaction, int32_t top, int32_t bottom, int32_t line);
  void ScaleSpacing(CEditTransaction& transaction, int32_t percent);
  // Called on the source measure.
  void CopyFormatFrom(CMeasure* target, CEditTransaction& transaction, bool withVisibility, bool spacingOnly) const;
  int32_t GetLayoutLineDistance() const { return m_layoutLineDistance; }
  void SetLayoutLineDistance(int32_t distance) { m_layoutLineDistance = distance; }

  // Visibility, repeat sign, staff lines, page image.
  bool IsVisible() const { return m_visible; }
  void SetVisibleDirect(bool visible) { m_visible = visible; }
  // One undo step.
  void SetVisible(CEditTransaction& transaction, bool visible);
  bool IsShownOnLine() const { return m_shownOnLine; }
  void SetShownOnLine(bool shown) { m_shownOnLine = shown; }
  bool IsRepeatLast() const { return m_repeatLast; }
  void MakeRepeatLast(CEditTransaction& transaction, bool on);
  // Empties the measure, shows it and gives it the repeat-last-measure sign,
  // as one undo step. False without a transaction.
  bool InsertRepeatLast(CEditTransaction& transaction);
  // The repeat-last-measure byte alone; the MIDI twin reads it through the
  // bar column when it is next built.
  void SetRepeatLastFlag(bool on);
  // The same flag, under the name the recognition and the undo steps use.
  void SetMidiFlag(bool on) { SetRepeatLastFlag(on); }
  int32_t GetLineCount() const { return m_lineCount; }
  int32_t GetBottomLinePosition() const { return m_bottomLinePosition; }
  uint32_t GetHiddenLines() const { return m_hiddenLines; }
  // Keeps the middle of the staff where it is; two lines become three with
  // the middle one hidden.
  void SetLineCount(int32_t count);
  int32_t GetVisibleLineCount() const;
  int32_t GetTabStringPitch(int32_t index, int32_t base) const;
  // The usual guitar tuning, an octave lower unless the staff has six lines;
  // 0 beyond the sixth string.
  static int32_t GetDefaultTabStringPitch(int32_t index, int32_t lineCount);
  const TPageImageRect& GetPageImageRect() const { return m_pageImageRect; }
  void SetPageImageRectDirect(const TPageImageRect& rect) { m_pageImageRect = rect; }
  void SetPageImageRect(CEditTransaction& transaction, const TPageImageRect& rect);

  // Time and lyrics, as the columns last left them.
  int32_t GetVerseCount() const { return m_verseCount; }
  // The largest lyric count over the columns.
  void UpdateVerseCount();
  int32_t GetFilledLength() const { return m_filledLength; }
  bool HasRhythmError() const { return m_rhythmError; }
  int32_t GetRowX() const { return m_rowX; }
  void SetRowX(int32_t x) { m_rowX = x; }
  // Start times of the main columns from the durations in their voices, the
  // filled length, the grace columns (unless skipped) and the rhythm error.
  // While the bar column holds re-timing, only notes that it is due.
  void UpdateColumnTimes(bool skipGracePlacement);
  // The same even while the bar column holds re-timing: a build that needs
  // its own measure's times before the hold ends.
  void UpdateColumnTimesNow(bool skipGracePlacement);
  // Times the columns when a held re-timing was due.
  void UpdateColumnTimesIfDue();
  bool IsColumnTimesDue() const { return m_columnTimesDue; }
  // Grace columns in time: before the beat or on it, as the document says.
  void PlaceGraceColumns();
  // True when the voices do not fill the bar. needsColumnMark comes back set
  // when an unmetred bar column should mark all its measures.
  bool CheckRhythm(bool& needsColumnMark) const;
  // The rhythm checked again as its timing checks it, the bar column marked
  // when its voices end at different times.
  void CheckRhythmAgain();
  // Position of a time, interpolated between the columns around it.
  int32_t TimeToX(int32_t time) const;
  // The variant used when columns are re-spaced from another measure.
  int32_t TimeToXInterpolated(int32_t time) const;
  // Linear over the bar length, in 64-bit arithmetic.
  int32_t TimeToPosition(int32_t time) const;
  int32_t PositionToTime(int32_t position) const;
  // 9/8 of the line distance in position units of the nominal width.
  int32_t GetSpacingPosition() const;
  // Every column moves to where the other measure has its time.
  void AlignColumnsTo(CEditTransaction& transaction, const CMeasure& other);
  // The clef in force at each column, and
  // the accidentals in force from the key and the columns before; the MIDI
  // twin and, for notes visiting from a neighbouring staff, that staff's twin
  // are queued for an update.
  void PropagateClefs();
  // While a builder fills the measure under a transaction that records
  // nothing, notes placed at a fraction wait for their accidentals, and the
  // clefs and accidentals in force wait, until the batch ends; they then end
  // as if each note had been spelled as it came. A measure the batch cannot
  // replay (see CNoteSpellingBatch::CanBatch) keeps spelling at once.
  void BeginSpellingBatch();
  void EndSpellingBatch(CEditTransaction& transaction);
  // Queues the MIDI twins for an update as PropagateClefs does, for a change
  // that leaves the clefs and accidentals as they stand.
  void QueueSoundUpdates();
  // Each column learns the dynamic mark in force at it.
  void PropagateDynamics();

  // Links in force.
  CClefChunk* GetStartClef() const { return m_startClef; }
  CClefChunk* GetEndClef() const { return m_endClef; }
  // Each registers the measure with the new clef under its role and leaves
  // the former one.
  void SetStartClefLink(CClefChunk* clef);
  void SetEndClefLink(CClefChunk* clef);
  // The measure begins under the clef unless it has its own at position 0;
  // returns the clef in force at its end, for the next measure.
  CClefChunk* SetStartClef(CClefChunk* clef);
  // The clef in force at a position: a clef standing there counts.
  CClefChunk* GetClefAt(int32_t position) const;
  CClefChunk* FindStartClefChunk() const;
  // Room at the start of the measure; an inherited clef takes none when the
  // document shows clefs in the first system only.
  int32_t GetClefWidth(int32_t space) const;
  // Room for the key signature: in full at a line start, as a change where
  // the measure starts it, else none.
  int32_t GetKeySignatureWidth(int32_t space, bool atLineStart) const;
  // A clef carried over from the previous measure changes where it stands;
  // a measure that begins its own clef changes or gets its own. New clefs
  // and key signatures take their ids from the transaction: without one,
  // nothing new is inserted.
  CClefChunk* ChangeStartClefKind(CEditTransaction& transaction, int32_t kind);
  // Puts the clef kind in force from `from` to `to` (-1: the whole measure)
  // and brings back afterwards what was in force there; returns the clef
  // inserted at `from`, or null.
  CClefChunk* SetClefRange(CEditTransaction& transaction, int32_t kind, int32_t from, int32_t to);
  // Clefs at the very start that repeat the clef already in force go.
  void RemoveUselessClefs(CEditTransaction& transaction);
  // A clef of the template's kind opening the measure.
  CClefChunk* CreateStartClef(const CClefChunk& templateClef, uint32_t id);
  // With keepNext the change ends at this measure: the next one keeps the
  // key it had. Returns the key signature in force.
  CKeySignatureChunk* SetKeySignature(CEditTransaction& transaction, int32_t count, int32_t kind, bool keepNext);
  // The clef's destruction: every link to it is dropped without calling back.
  void ForgetClef(const CClefChunk* clef);
  CKeySignatureChunk* GetKeySignature() const { return m_keySignature; }
  // The link that the key signature sets; a former key signature forgets
  // the measure when another one takes it (null only clears the field).
  void SetKeySignatureLink(CKeySignatureChunk* keySignature);
  // True when this measure heads its key signature's list of measures.
  bool OwnsKeySignature() const;
  CDynaSymbolChunk* GetStartDynamic() const { return m_startDynamic; }
  CDynaSymbolChunk* GetEndDynamic() const { return m_endDynamic; }
  void SetStartDynamicLink(CDynaSymbolChunk* dynamic);
  void SetEndDynamicLink(CDynaSymbolChunk* dynamic);
  // The measure begins under the mark; returns the mark in force at its end.
  CDynaSymbolChunk* SetStartDynamic(CDynaSymbolChunk* dynamic);
  void ForgetDynamic(const CDynaSymbolChunk* dynamic);

  // Whole-measure selection and marking.
  virtual bool IsMeasureSelected() const { return m_measureSelected; }
  virtual void SelectMeasure() { m_measureSelected = true; }
  virtual void DeselectMeasure() { m_measureSelected = false; }
  virtual bool IsMeasureMarked() const { return m_measureMarked; }
  virtual void MarkMeasure() { m_measureMarked = true; }
  virtual void UnmarkMeasure() { m_measureMarked = false; }

  // Deletes every chunk, each undoably, and the repeat sign; hide hides the
  // measure too. The key signature stays.
  void Clear(CEditTransaction& transaction, bool hide);
  // Outside any transaction: every chunk is detached and deleted at once,
  // each appended to the removed list; the repeat sign goes.
  void DetachAllChunks(CRemovedList* removed, bool hide);
  // A measure selected whole is cleared and hidden; otherwise the selected
  // time signature, voices, arpeggios and chunks go.
  void DeleteSelection(CEditTransaction& transaction);
  // The chunks of the tag (0: any) at positions in [from, to]; span markers
  // and segments only when forced; atStartOnly keeps to position 0.
  void DeleteChunksInRange(CEditTransaction& transaction, uint32_t tag, int32_t from, int32_t to, bool force,
                           bool atStartOnly);
  void DeleteChunksOfTag(CEditTransaction& transaction, uint32_t tag, bool force);
  void DeleteColumns(CEditTransaction& transaction);
  // Tempo marks that are hidden; true when any went.
  bool DeleteHiddenTempoMarks(CEditTransaction& transaction);
  // Every chunk of another tag goes, and the repeat sign.
  void KeepOnlyTags(CEditTransaction& transaction, const std::vector<uint32_t>& tags);
  // Chords without heads, then every chunk without content.
  void RemoveEmptyObjects(CEditTransaction& transaction);

  // Moving content between measures.
  // The key signature this measure starts and its own opening clef go to
  // the target unless it has its own. Needs a transaction for the new ids.
  void MoveStartSymbolsTo(CEditTransaction& transaction, CMeasure* target);
  void MoveTextsAndTempos(CEditTransaction& transaction, CMeasure* target);
  // Outside any transaction: the chunks change measure, nothing is deleted.
  void MoveAllChunksTo(CMeasure* target);
  // The content right of splitX (layout units from the bar column's left
  // edge) goes to the new measure; both halves are spread over the full bar,
  // and the page-image rectangle is cut at the split.
  void Split(int32_t splitX, CMeasure* newMeasure, CEditTransaction& transaction);
  // Every chunk but the span end markers moves into [from, to] of the bar,
  // keeping its relative place.
  void ScalePositions(int32_t from, int32_t to, CEditTransaction& transaction);
  // The other measure's content joins this one: unless keepPositions, this
  // measure's content takes the left share of the bar by the two columns'
  // widths and the other's the right share.
  void JoinWith(CMeasure& other, CEditTransaction& transaction, bool keepPositions);

  // Run on a measure of pasted material: its content goes into the
  // destination from the offset on (an offset of a bar or more starts in a
  // later measure of the destination's staff), with the key signature, the
  // opening clef and the parameters when the options ask for the whole
  // content (or there are none). The map records the destination under
  // (this measure, 0) and the measure after it under (this measure, 0x8000
  // - offset).
  void PasteInto(CMeasure* destination, CEditTransaction& transaction, CPasteAssociationsMap& map,
                 const TPasteOptions* options, int32_t offset) const;

  // Notes and rests at a fraction of the bar, as imports and conversions
  // place them. The mask's highest set bit among bits 10 to 2 gives the
  // duration (bit 10 a double whole, bit 7 a quarter, bit 2 a 256th), the
  // set bits directly below it the dots; without one, a quarter. The column
  // with the start time is used, or one is made at the fraction. Null when
  // the voice slot holds another kind of chunk or another duration.
  CNoteChunk* InsertNoteAt(CEditTransaction& transaction, int32_t pitch, double fraction, int32_t mask, int32_t voice);
  CDurationChunk* InsertRestAt(CEditTransaction& transaction, double fraction, int32_t mask, int32_t voice);
  // A whole rest in voice 0, in a column in the middle of the bar.
  CDurationChunk* InsertWholeBarRest(CEditTransaction& transaction);

  // Span markers left without a time column to hang on. A start marker
  // goes just before the first column (or on to the next measure when the
  // span ends further on), an end marker just after the last column (or
  // back to the previous measure); a span that would hold nothing is
  // deleted with both markers, which are appended to the removed list.
  void FixSpanMarker(CEditTransaction& transaction, CLongChunkEnd* marker, CRemovedList* removed);
  // The markers before the first column, and those after the last one.
  void FixSpanMarkersAtStart(CEditTransaction& transaction, CRemovedList* removed);
  void FixSpanMarkersAtEnd(CEditTransaction& transaction, CRemovedList* removed);

  // Removal. Delete leaves the bar column, the clefs and the key signature,
  // appends the measure to the removed list and deletes it: the measure is
  // gone on return.
  void Delete(CRemovedList* removed);
  void DetachAndDelete(CRemovedList* removed);

  // The chunk list.
  const std::vector<CMeasureChunk*>& GetChunks() const { return m_chunks; }
  // The chunk joins the list in position order; true. For a chunk that
  // already has an owner (another measure, a move, a reload).
  bool AddChunk(CMeasureChunk* chunk);
  // The measure takes a new chunk over and answers it; a chunk it refuses is
  // deleted, and null comes back.
  template <class T>
  T* AddChunk(std::unique_ptr<T> chunk) {
    T* placed = chunk.get();
    if (!AddChunk(static_cast<CMeasureChunk*>(placed))) return nullptr;
    // The measure owns the chunk now.
    (void)chunk.release();
    return placed;
  }
  // The chunk leaves the list, is appended to the removed list when given
  // and deleted when asked (gone on return). False for a chunk that is not
  // in this measure.
  bool RemoveChunk(CMeasureChunk* chunk, bool deleteIt, CRemovedList* removed);
  // Stable; at one position span segments, then visitors, follow the rest.
  void SortChunks();
  // Whether the chunks stand in order of position, so that SortChunks would
  // leave them as they are.
  bool ChunksInOrder() const;
  // After a chunk moved: the chunks sorted again, and the clefs, accidentals
  // and column times derived again when the order of the columns and clefs
  // changed (they follow from that order alone).
  void ReorderAfterMove();
  // The chunk after this one in the list, or null.
  CMeasureChunk* FollowingChunk(const CMeasureChunk* chunk) const;
  // Moves a chunk of this measure before the one with the id when both
  // stand at one position; the list stays in the order of positions.
  void PlaceChunkBefore(CMeasureChunk* chunk, uint32_t beforeId);
  // Moves a chunk of this measure behind every chunk of its position that
  // the order of positions does not put after it.
  void PlaceChunkAfterEquals(CMeasureChunk* chunk);
  void ClearChunks();

  // Lookups; null when nothing matches or the starting chunk is not in the
  // list. A tag of 0 matches every chunk.
  CChunk* FindChunkById(uint32_t id) const;
  CMeasureChunk* FindNextChunk(const CMeasureChunk* from, uint32_t tag) const;
  CMeasureChunk* FindPrevChunk(const CMeasureChunk* from, uint32_t tag) const;
  CMeasureChunk* FindFirstChunk(uint32_t tag) const { return FindNextChunk(nullptr, tag); }
  CMeasureChunk* FindLastChunk(uint32_t tag) const { return FindPrevChunk(nullptr, tag); }
  CMeasureChunk* FindFirstSelectedChunk(uint32_t tag) const;
  CMeasureChunk* FindFirstNonClef(uint32_t tag) const;
  bool HasChunkWithTag(uint32_t tag) const;
  int32_t CountColumns() const;
  // Main columns only (no grace columns).
  CVerticalEventChunk* FindNextColumn(const CMeasureChunk* from) const;
  CVerticalEventChunk* FindPrevColumn(const CMeasureChunk* from) const;
  CVerticalEventChunk* FindColumnAtPosition(int32_t position, bool mainOnly, bool fromEnd) const;
  CVerticalEventChunk* FindColumnAtTime(int32_t time, bool fromEnd) const;
  CVerticalEventChunk* FindColumnAtFraction(double fraction, bool fromEnd) const;
  // Direction < 0 looks only left of the position, > 0 only right of it; of
  // two columns at equal distance the left one wins.
  CVerticalEventChunk* FindNearestColumn(int32_t position, int32_t direction) const;
  // The note head whose page-image rectangle lies nearest to one end of a
  // recognised arc (start: the head left of it; else the head right of it),
  // here or, with neighbours, also in the staff's measures before and after.
  // A head that another arc of the list reaches nearer with the same end is
  // left to that arc. distance receives the weighted squared distance.
  CNoteChunk* FindArcNote(const TArcRecord& arc, bool start, bool neighbours, int64_t& distance,
                          const std::vector<TArcRecord>& arcs) const;
  CDurationChunk* FindNextInVoice(const CDurationChunk* chunk, int32_t voice) const;
  CDurationChunk* FindPrevInVoice(const CDurationChunk* chunk, int32_t voice) const;
  CDurationChunk* FindNextDurationChunk(const CDurationChunk* chunk) const;
  void FindNeighboursInVoice(const CDurationChunk* chunk, int32_t voice, CDurationChunk** previous,
                             CDurationChunk** next) const;
  CDurationChunk* GetWholeBarRest() const;
  // A key of -1 matches every event type.
  CMidiChunk* FindMidiChunk(uint32_t tag, int32_t key) const;

  // What a selection takes of the measure: all of it when it is selected
  // whole (the measure itself into the whole-measure list), else the bar
  // column's selected time signature, the selected voices and the selected
  // chunks.
  void CollectSelected(CSelection& selection);
  void CollectAll(CSelection& selection);
  // The note head nearest a point on the page image, on the given side of
  // it, as slurs and ties are recognised; null when none is near. With
  // neighbours, the next and the previous measure of the staff are searched
  // too. Other x positions of the same curve may pick out, among the notes
  // of the found chord, the one both points mean.
  CNoteChunk* FindNearestNote(int32_t x, int32_t y, bool alsoNeighbours, bool right, bool pointBelow,
                              int64_t& distance, const std::vector<int32_t>* otherXs = nullptr) const;

  // Counts and collections.
  void CollectColumns(std::vector<CVerticalEventChunk*>& list) const;
  void CollectObjects(CScoreObjectList& list);
  void CountChunksByTag(std::map<uint32_t, int32_t>& counts) const;
  bool HasNoContent() const;
  bool IsVoiceUsed(int32_t voice) const;
  // Every chord and rest of the voices whose bit (1 << voice) is clear in
  // shown becomes hidden, one undoable change each.
  void HideVoices(CEditTransaction& transaction, uint32_t shown);
  void GetUsedVoices(std::array<bool, 4>& used) const;
  int32_t CountUsedVoices() const;
  // One record per time column, in list order.
  void CollectColumnRecords(std::vector<TColumnRecord>& list) const;

  // Voices across the columns. Each takes the document's transaction.
  // Re-sorts the voice slots of every column; unless graceOnly or
  // noPropagation, every later measure of the staff follows, and each
  // measure's predecessor re-sorts its grace columns. Nothing on a
  // tablature staff; a measure whose order stays records nothing.
  void ReorderVoices(CEditTransaction& transaction, bool graceOnly, bool noPropagation);
  void ReorderVoicesHere(CEditTransaction& transaction) { ReorderVoices(transaction, false, true); }
  // Selected voices of neighbouring columns move together while they fit.
  void MergeSelectedColumns(CEditTransaction& transaction);
  void SplitSelectedColumns(CEditTransaction& transaction);
  void DeleteVoice(CEditTransaction& transaction, int32_t voice);
  void ClearVoices(CEditTransaction& transaction);
  void DeleteEmptyColumns(CEditTransaction& transaction);
  // Outside any transaction: the columns are deleted at once.
  void DetachEmptyColumns();
  // Columns whose notes lie within distance of the column before, and that
  // fit into it, join it with their lyrics. Not on more than five lines.
  void MergeCloseColumns(int32_t distance, CEditTransaction& transaction);
  // After recognition: columns read apart that belong together join, the
  // verses close up and the times follow the voices.
  void TidyAfterRecognition(CEditTransaction& transaction);
  // The mean width of the recognised note heads; the line distance when
  // there is none.
  double AverageHeadWidth() const;

  // Beams over the chords of the measure. Each takes the document's
  // transaction.
  // A new beam over the chords, in their order, on its own side; nothing for
  // fewer than two.
  void BeamChords(CEditTransaction& transaction, const std::vector<CStemChunk*>& chords);
  // Runs of eighths and shorter values between longer ones are beamed; a
  // chord that has a beam already is passed over.
  void BeamRuns(CEditTransaction& transaction, const std::vector<CStemChunk*>& chords);
  // The chords of one voice beamed by the beat groups of the metre.
  void AutoBeamVoice(CEditTransaction& transaction, const std::vector<CStemChunk*>& chords);
  void AutoBeam(CEditTransaction& transaction);
  // Beams that lie wholly in this measure go, unless they start on a grace
  // chord.
  void RemoveInnerBeams(CEditTransaction& transaction);
  void Rebeam(CEditTransaction& transaction);
  // Each voice is beamed over the time ranges the model measure's beams of
  // that voice cover.
  void CopyBeaming(CEditTransaction& transaction, const CMeasure& model);

  // Verses.
  bool IsVerseEmpty(int32_t verse) const;
  void DeleteVerse(CEditTransaction& transaction, int32_t verse);
  void InsertVerse(CEditTransaction& transaction, int32_t verse);
  // Verses blank in every column go; a measure of single syllables sings
  // them all in verse 0.
  void CompactVerses();
  void MeasureTexts(const ITextMeasure& measure);

  // Velocities of the notes, column by column. Columns without notes take no
  // part. Each answers whether any column changed.
  // Moves every column's mean velocity toward the middle of the range, by
  // the factor (only 0 < factor < 1).
  bool CompressVelocities(CEditTransaction& transaction, double factor);
  bool ResetVelocities(CEditTransaction& transaction);
  // Moves the beats per minute of every metronome mark toward the middle of
  // their range, by the factor (only 0 < factor < 1), within 30 to 200.
  bool CompressTempoMarks(CEditTransaction& transaction, double factor);

  // Loops through which the staff applies one change to all its measures.
  // Column means time column, chord a 'stem' or 'tstm', selected IsSelected.
  // Parameter index of every rest (when rests) and chord (when chords).
  void SetDurationParams(CEditTransaction& transaction, int index, int32_t value, bool chords, bool rests);
  // Note parameter 4 (the head shape) of every chord's heads; with a note,
  // only of the heads equal to it.
  void ApplyToChordNotes(CEditTransaction& transaction, const CNoteChunk* note, int32_t value);
  void SetSelectedStemParam(CEditTransaction& transaction, int32_t value);
  // Selected rests by steps; selected chords by steps and by staves (-1, 0,
  // 1) to a neighbouring staff.
  void ApplyToSelectedVoices(CEditTransaction& transaction, int32_t steps, int32_t staves);
  void LayoutVoices();
  void SwapSelectedVoices(CEditTransaction& transaction);
  // The half-beam direction of every selected chord.
  void ToggleSelectedChordFlag(CEditTransaction& transaction);
  // Every selected chord gets a default articulation record.
  void ResetSelectedArticulations(CEditTransaction& transaction);
  void ToggleSelectedArticulation(CEditTransaction& transaction, int kind, bool on);
  int32_t CountSelectedColumns() const;
  // Every column's arpeggio takes the spread.
  void SetArpeggioProperty(CEditTransaction& transaction, int32_t value);
  // Every tempo word of the kind takes the tempo.
  void SetTempoSymbols(CEditTransaction& transaction, int32_t tempo, int32_t word);
  // Every dynamic mark of the level takes the MIDI volume.
  void SetDynamicsVolumes(CEditTransaction& transaction, int32_t volume, int32_t level);
  // The chords of voice slots 1 and 3 turn their stems.
  void FlipOddVoiceStems(CEditTransaction& transaction);
  // Every chord of every column updates its stem.
  void UpdateChordStems(CEditTransaction& transaction);
  // Every rest and chord of every column gets ready for a change of the
  // staff's form.
  void PrepareVoicesForConversion();
  // The smallest vertical position code of the chunks of the tag (selected
  // ones only when asked); 0x7fffffff when there is none.
  int32_t GetMinPitchPosition(uint32_t tag, bool selectedOnly) const;
  void SetPitchPositions(CEditTransaction& transaction, uint32_t tag, bool selectedOnly, int32_t code);
  // The first and the last measure of the staff that ties link this one to,
  // measure by measure; this measure itself when no tie leaves it.
  void GetTieChainRange(CMeasure*& first, CMeasure*& last);
  // The (note, pitch) pairs of every column and visiting column.
  void CollectPitches(std::vector<std::pair<CChunk*, int32_t>>& list) const;

  // Selection over the list.
  bool HasSelectedChunk(uint32_t tag) const;
  void DeselectAll();
  void ClearMarks();

  // Text styles of the measure's free texts. A text of the style falls back
  // to style 0; the selected texts take the style; every text whose style
  // the map sends elsewhere takes the mapped one.
  void ResetTextStyle(CEditTransaction& transaction, int style);
  void SetSelectedTextStyle(CEditTransaction& transaction, int style);
  void RemapTextStyles(CEditTransaction& transaction, const std::map<int, int>& styles);
  // The bar column marks every measure of it as failing its rhythm check.
  void MarkRhythmError() { m_rhythmError = true; }
  void MarkVoicesForCopy(const int32_t* voices, int32_t count, bool clearOthers, bool columnsOnly);

  // CScoreObject
  void SetCopyMark(bool value) override;
  bool TakeSelectionAsCopyMark() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void ResolveReference(CScoreObject* object) override;
  void AfterLoad() override;
  void Collect(CScoreObjectList& list) override;

  // The record. With selectedOnly only the copy-marked content goes, the
  // measure's own start clef always with it.
  void SaveRecord(CZidWriter& writer, bool selectedOnly) const;
  void PrepareReferences();
  void SetStoredIds(uint32_t staffId, uint32_t columnId);
  void AddStoredChunkId(uint32_t id);
  void SetStoredKeySignatureId(uint32_t id);

  // ---- display items and staff lines ----
  // The items of the start clef, key and time signatures and every chunk
  // shown, at x (the measure's left edge in the row); time-column items go
  // to the column list. At the end of a line, courtesy signatures of the
  // next bar column at the right edge.
  void BuildDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space, std::vector<int32_t>& symbols,
                         std::vector<int32_t>& columns, bool atLineStart, bool atLineEnd,
                         const TLineColumn& lineColumn);
  // The item of the bar column's left (right) barline around x, and of its
  // repeat dots and (on the line's first row) its jumps.
  void AddBarlineItems(TDisplayItemPool& pool, bool left, int32_t x, int32_t space, std::vector<int32_t>& symbols,
                       std::vector<int32_t>& barlines, bool firstRowOfLine, bool lastInRow,
                       const TLineColumn& lineColumn);
  // The staff lines at the painter's current x, with the highlight and the
  // rhythm-error mark; the bar column's multi-measure rest in the middle.
  void DrawStaff(IScorePainter& painter, uint32_t flags, int32_t extra) const;


  // ---- pointer work on the laid-out bar ----
  // The position inside the measure of an x measured from the left edge of
  // its bar column; 0 while the column has no content width.
  int32_t LayoutXToPosition(int32_t x) const;
  // The position of an x counted from the measure's left edge: 0 at the end
  // of its leading space (the column's inset), 32768 at the column's nominal
  // width; not clamped. INT32_MIN when the leading space takes the whole width.
  int32_t PositionFromX(int32_t x) const;

  // Copying whole staves: a copied chunk's position past this measure's end
  // carries into the following measures; null when they run out.
  CMeasure* CarryPastePosition(int32_t& position);

 private:
  // Over this measure's time columns; distance holds the best so far and is
  // lowered only by a strictly nearer note.
  CNoteChunk* FindNearestNoteHere(int32_t x, int32_t y, bool right, bool pointBelow, int64_t& distance) const;
  // The next and the previous measure of the staff, then this one.
  CNoteChunk* FindNearestNoteAround(int32_t x, int32_t y, bool right, bool pointBelow, int64_t& distance) const;
  // Stored reference lists of the record.
  static constexpr size_t kColumnIdList = 0;
  static constexpr size_t kStaffIdList = 1;
  static constexpr size_t kChunkIdList = 2;
  static constexpr size_t kKeySignatureIdList = 3;

  // The ids of the list as it stands, last first, for walks that delete: a
  // deletion may take other chunks with it, and undo brings the chunks back
  // first first, so that chunks at one position keep their order.
  std::vector<uint32_t> ChunkIdsLastFirst() const;
  // The chunk with the id while it is still in this measure's list.
  CMeasureChunk* HeldChunk(uint32_t id) const;
  struct TChunkMove {
    CMeasureChunk* chunk;
    int32_t position;
  };
  // Moves chunks of this measure in an order that keeps equal positions in
  // their order.
  void MoveChunks(CEditTransaction& transaction, const std::vector<TChunkMove>& moves);
  int32_t SlotInColumn() const;
  // The largest filled length of the bar column's measures.
  int32_t GetLongestColumnLength() const;
  // The staff index used to step along the staff.
  int32_t StaffIndex() const;
  // Every measure of the bar column recomputes its column times.
  void UpdateBarColumnTimes();
  // The columns of the measure re-sort their voices (main ones unless
  // graceOnly, then the grace ones from the last); true when any changed.
  bool ReorderColumnVoices(CEditTransaction& transaction, bool graceOnly);
  // Times and the MIDI twin after a re-sort that changed something.
  void FinishReorder(bool changed);
  void TakeChunkFromFile(CScoreObject* object);
  void ResolveKeySignature(CScoreObject* object);
  // The chunks written with selectedOnly: copy-marked, not the start clef,
  // never a 'meta' chunk.
  std::vector<const CMeasureChunk*> CopyMarkedChunks() const;
  bool HoldsStartClef() const;

  CSystem* m_system = nullptr;
  CStaff* m_staff = nullptr;
  CClefChunk* m_startClef = nullptr;
  CClefChunk* m_endClef = nullptr;
  CKeySignatureChunk* m_keySignature = nullptr;
  CDynaSymbolChunk* m_startDynamic = nullptr;
  CDynaSymbolChunk* m_endDynamic = nullptr;
  int32_t m_topDistance = kDefaultTopDistance;
  int32_t m_bottomDistance = kDefaultBottomDistance;
  int32_t m_lineDistance = kDefaultLineDistance;
  int32_t m_layoutLineDistance = kDefaultLineDistance;
  int32_t m_positionCode = kDefaultPositionCode;
  int32_t m_verseCount = 0;
  int32_t m_lineCount = kDefaultLineCount;
  int32_t m_bottomLinePosition = kReferenceLine;
  uint32_t m_hiddenLines = 0;
  bool m_visible = true;
  bool m_shownOnLine = true;
  bool m_repeatLast = false;
  bool m_measureSelected = false;
  bool m_measureMarked = false;
  std::vector<CMeasureChunk*> m_chunks;
  int32_t m_rowX = 0;
  int32_t m_filledLength = 0;
  bool m_rhythmError = false;
  bool m_columnTimesDue = false;
  std::unique_ptr<CNoteSpellingBatch> m_spellingBatch;
  TPageImageRect m_pageImageRect;
};
