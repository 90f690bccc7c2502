#pragma once
// The grid of a part: its staves top to bottom and its bar columns in bar
// order, each column holding one measure per staff. Neighbouring columns share
// the barline between them, so a grid of n columns holds n + 1 barlines; the
// barlines carry the bar numbers.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "score/model/ScoreObject.h"

class CBarlineChunk;
class CEditTransaction;
class CJobProgress;
class CMultiOperation;
class CMeasure;
class CPage;
class CPart;
class CPasteAssociationsMap;
class CSelection;
class CStaff;
class CSystem;
class CZidWriter;
struct TLayoutPools;
struct TPageLayout;
struct TPasteOptions;

class CSystemManager {
 public:
  static constexpr int32_t kAbsent = 0x7fffffff;
  static constexpr int32_t kStartingNumberOption = 8242;

  // New objects take their ids from the counter (none: ids stay 0).
  explicit CSystemManager(uint32_t* idCounter);
  CSystemManager(const CSystemManager&) = delete;
  CSystemManager& operator=(const CSystemManager&) = delete;
  // Staves first, then columns (which take their measures and barlines).
  ~CSystemManager();

  CPart* GetPart() const { return m_part; }
  uint32_t* GetIdCounter() const { return m_idCounter; }
  // The counter incremented first; 0 without a counter.
  uint32_t NewId();

  // Binds the grid to the part and sizes both arrays with empty slots.
  void PrepareForLoad(CPart* part, int32_t staffCount, int32_t systemCount);
  // Each stores a loaded object in the slot, growing the array as needed,
  // and the grid owns it from then on. An object that already stands in a
  // grid is refused (false) and stays with the loaded objects.
  bool SetStaffSlot(int32_t index, CStaff* staff);
  bool SetSystemSlot(int32_t index, CSystem* system);
  // After the references of a loaded part are resolved: drops empty slots,
  // gives every cell a measure, links the barlines and renumbers. False when
  // the grid cannot be made whole: no staff, no column, or neighbouring
  // columns that name different barlines between them.
  bool RepairAfterLoad();
  // Every object the grid owns, measures and barlines included.
  void CollectOwned(CScoreObjectList& list) const;
  // One staff by one bar column with new ids, or with the given ones.
  void BuildDefault(CPart* part);
  void BuildWithIds(CPart* part, uint32_t staffId, uint32_t systemId, uint32_t measureId, uint32_t leftBarlineId,
                    uint32_t rightBarlineId);

  // The span passes of every staff.
  void FixAllSpanLinks();
  void ResetAllSpanSegments();
  void SetSlurExtension(CEditTransaction& transaction, int32_t value, bool on);
  // Every staff's hairpins, crescendo lines or tempo-change lines of the
  // direction or kind take the values.
  void SetHairpinVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type);
  void SetCrescendoVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type);
  void SetAccelerandoValues(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t kind);
  // Every trill line of every staff takes the speed.
  void SetTrillValue(CEditTransaction& transaction, int32_t value);
  int32_t GetStaffCount() const { return static_cast<int32_t>(m_staves.size()); }
  int32_t GetSystemCount() const { return static_cast<int32_t>(m_systems.size()); }
  // Null for an index outside the array or an empty slot.
  CStaff* GetStaff(int32_t index) const;
  CSystem* GetSystem(int32_t index) const;
  CSystem* GetFirstSystem() const { return GetSystem(0); }
  CSystem* GetLastSystem() const { return GetSystem(GetSystemCount() - 1); }
  // The staves top to bottom, the columns in bar order: a snapshot, which a
  // pass that removes some may walk.
  std::vector<CStaff*> GetStaves() const;
  std::vector<CSystem*> GetSystems() const;
  int32_t IndexOfSystem(const CSystem* system) const;
  int32_t IndexOfStaff(const CStaff* staff) const;
  int32_t CountRegularStaves() const;
  CStaff* GetRegularStaff(int32_t n) const;
  int32_t IndexOfRegularStaff(const CStaff* staff) const;
  bool HasSingleStaff() const { return GetStaffCount() <= 1; }
  bool HasSeveralStaves() const { return GetStaffCount() >= 2; }
  // The first staff's first measure; with visibleOnly the topmost visible
  // measure of the first column.
  CMeasure* GetFirstMeasure(bool visibleOnly) const;
  CStaff* FindStaffById(uint32_t id) const;
  CSystem* FindSystemById(uint32_t id) const;
  CMeasure* FindMeasureById(uint32_t id) const;
  // Each column's left barline, then its right one.
  CBarlineChunk* FindBarlineById(uint32_t id) const;
  // The column that holds the bar: a multi-measure rest holds all its bars.
  CSystem* FindSystemByBarNumber(int32_t number) const;
  // The column that carries the bar number: its own, or one of a
  // multi-measure rest's; null when no column does (a number in a gap of the
  // numbering, or beyond the part).
  CSystem* FindColumnByNumber(int32_t number) const;
  int32_t GetStartBarlineValue() const;
  int32_t GetEndBarlineValue() const;
  // Nominal widths plus the first column's line indents.
  int32_t GetTotalWidth() const;
  // Lays the columns out into justified lines on new pages of the layout's
  // set-ups, replacing the pages in the list. In scroll view every column
  // keeps its nominal width on one line of one page made to fit it. The
  // layout items come from the pools.
  void Paginate(std::vector<std::unique_ptr<CPage>>& pages, TPageLayout& layout, bool scrollView,
                TLayoutPools& pools);

  // A new column with new ids and a new measure for every staff.
  CSystem* InsertSystem(CEditTransaction& transaction, int32_t index, int sideFlag);
  // The raw insertion of the undo operations: a column with empty measure
  // slots and one new barline, on the right of the column when sideFlag is
  // clear, on its left when it is set. Null when the grid has no column.
  CSystem* CreateSystemAt(uint32_t systemId, uint32_t barlineId, int32_t index, int sideFlag);
  // A column with new ids, measures for every staff and barlines of the kind.
  CSystem* AppendNewSystem(int32_t index, int32_t width, int32_t barlineKind);
  CSystem* CreateFirstSystem(uint32_t systemId, uint32_t measureId, uint32_t leftBarlineId, uint32_t rightBarlineId);
  // Takes the column out of the grid and hands it to the caller (null when
  // the grid does not hold it). dropLeft: its left barline goes and its
  // right one joins the neighbours; else the reverse. Barlines left without
  // columns delete themselves into removed.
  [[nodiscard]] std::unique_ptr<CSystem> RemoveSystem(CSystem* system, bool dropLeft, CRemovedList* removed);

  // A new staff with new measures in every column.
  CStaff* InsertStaff(CEditTransaction& transaction, int32_t ossiaKind, int32_t index);
  // The raw insertion of the undo operations: a staff with empty slots. An id
  // of 0 takes a new one.
  CStaff* CreateStaffAt(uint32_t id, int32_t ossiaKind, int32_t index);
  CStaff* FillNewStaff(CEditTransaction& transaction, uint32_t staffId, const CStaff* model);
  void CreateMeasuresForStaff(int32_t staffIndex, CEditTransaction& transaction);
  CMeasure* CreateMeasure(int32_t systemIndex, int32_t staffIndex, CEditTransaction& transaction);
  // Takes the staff out of the grid and deletes it.
  void RemoveStaff(CStaff* staff);
  // Exchanges the measures of two cells.
  void SwapMeasures(CStaff* staffA, int32_t systemA, CStaff* staffB, int32_t systemB);
  // Every staff and column but the first go, recorded, and the cell that
  // stays is emptied: spans, signatures and content.
  void ResetToSingleCell(CEditTransaction& transaction);
  // Moves every column of the other grid (of another part) behind this
  // grid's last one, after both grids gained the staves that the other one
  // lacks, matched from the bottom or from the top; the barline at the seam
  // takes over the settings of the one it replaces. The other grid keeps its
  // staves, now empty, and no column. False, with nothing changed, when a
  // grid has no column.
  bool AppendGrid(CSystemManager& other, bool alignFromBottom);
  // Every column copies itself into the target grid from index on (see
  // CSystem::CopyInto); inserted columns then keep the clefs at both ends
  // of the range as the music around them had them.
  void CopyInto(CSystemManager& target, int32_t index, CEditTransaction& transaction, CPasteAssociationsMap& staffMap,
                TPasteOptions* options) const;
  // Every column deselects everything it holds.
  void ClearAllSelections();
  // With exactly two regular staves: a brace joins them.
  void JoinTwoStavesWithBrace(CEditTransaction& transaction);

  // Bar numbers onto the barlines, indexes into the columns.
  void RenumberBars();
  // The same from the column at index on: the columns before it keep their
  // numbers, so that a column added at the end costs no walk of the grid.
  void RenumberBarsFrom(int32_t index);
  void RenumberStaves();
  // Every unlinked column joins the signature of the column before it.
  void LinkTimeSignatures();
  void SetAllSystemParam0(CEditTransaction& transaction, int32_t value);
  // Widths as percent of the nominal widths, directly.
  void ScaleWidths(int32_t percent);
  void UpdateAllMidiSystems();
  // Every measure recomputes its column times.
  void UpdateAllColumnTimes();
  // Every staff links its key signatures, then its clefs, along its measures.
  void RelinkAllKeySignaturesAndClefs();
  // After bar columns split or merged: the key signatures, clefs and
  // dynamics along every staff and the links of every span.
  void RelinkStaves();
  // After a relink moved measures between staves, in this order: every
  // staff's key signatures, clefs and dynamics along its measures, then the
  // links of every span. Each is an operation of the transaction, so that a
  // redo ends with the staves right too.
  void RefreshStaffData(CEditTransaction& transaction);
  void RefreshStaffLinks(CEditTransaction& transaction);

  // Commands for the whole part, passed to every staff.
  void UpdateAllPedalMarks();
  // "Unify Score": one key signature and one clef per staff; parsed for
  // changes, a staff keeps the clefs that change the clef in force and
  // loses those that repeat it.
  void UnifyKeySignaturesByStaff(CEditTransaction& transaction);
  void UnifyClefs(CEditTransaction& transaction, bool parseChanges);
  // True when any stem flipped.
  bool FlipSelectedStems(CEditTransaction& transaction);
  void SwapSelectedVoices(CEditTransaction& transaction);
  void SetDefaultVoices(CEditTransaction& transaction);
  // Entry [staff][voice] of the first 100 staves: 1 when the staff uses the
  // voice, else 0.
  void GetUsedVoices(std::array<std::array<int32_t, 4>, 100>& used) const;
  bool CompressVelocities(CEditTransaction& transaction, double factor);
  bool ResetVelocities(CEditTransaction& transaction);
  void CopyFirstMeasureSpacing(CEditTransaction& transaction);
  void RefreshTimeColumns();
  void RebuildAllStartClefs();
  // Of the first 100 staves, every voice whose entry [staff][voice] is 0
  // loses its rests and chords.
  void DeleteVoices(CEditTransaction& transaction, const std::array<std::array<int32_t, 4>, 100>& keep);
  // A staff whose template the table maps to another one takes that one;
  // entries beyond the table leave the staff as it is.
  void RemapStaffTemplates(CEditTransaction& transaction, const std::vector<int32_t>& map);
  // Every staff's hidden tempo marks go; true when any did.
  bool ResetTempoControllers(CEditTransaction& transaction);
  void ToggleSelectedChordParam5(CEditTransaction& transaction);
  // "Beam selected notes": selected chords that stood in one beam leave it;
  // otherwise they are beamed by voice, normal chords apart from grace ones.
  void BeamSelected(CEditTransaction& transaction);
  // "Split selected stems".
  void SplitSelectedStems(CEditTransaction& transaction);
  // The time columns holding a selected voice element, over the part.
  int32_t CountSelectedColumns() const;
  // "Join selected stems": one selected column splits, several merge.
  void JoinSelectedStems(CEditTransaction& transaction);
  // Every tuplet of the numbers takes them again with the text.
  void SetTupletNumbers(CEditTransaction& transaction, int32_t actual, int32_t normal, const std::string& text);
  // Every symbol of the tag (selected ones only when asked) takes the
  // smallest vertical position among them; false when there is none.
  bool AlignSymbols(CEditTransaction& transaction, uint32_t tag, bool selectedOnly);
  // Beamed groups whose rhythm spells the pattern become tuplets.
  void ApplyPatternTuplets(CEditTransaction& transaction, const std::string& pattern, int32_t actual, int32_t normal,
                           const std::string& text);

  // Whole-part passes over the columns, then over the staves. Each
  // visits every element; a boolean answer is true when any element said so.
  bool HasPercussionStaff() const;
  // Every column deletes its selected content; a column left without a
  // visible measure goes, the last one by emptying the grid.
  void DeleteHiddenSystems(CEditTransaction& transaction);
  // Each column starts under the tempo of the latest tempo mark or word of
  // the column before (that column's own start tempo when it has none).
  void PropagateTempo();
  void CollectSelection(CSelection& selection) const;
  void RemapTextStyles(CEditTransaction& transaction, const std::map<int, int>& styles);
  // Texts of the style fall back to style 0.
  void ReapplyTextStyle(CEditTransaction& transaction, int style);
  // Selected texts take the style.
  void AssignTextStyle(CEditTransaction& transaction, int style);
  void ShiftPageImageIndexes(int32_t delta);
  void RespaceAllSystems(CEditTransaction& transaction);
  // "Apply auto spacing in selected measures": columns holding a measure
  // selected whole; true when there was one.
  bool RespaceSelectedSystems(CEditTransaction& transaction);
  // "Apply auto beaming in selected measures".
  bool AutoBeamSelected(CEditTransaction& transaction);
  // "Unify Score": each column's measures take its first visible measure's
  // key; only the first column keeps a time signature (common time when
  // any column stood under none).
  void UnifyKeySignaturesByColumn(CEditTransaction& transaction);
  void UnifyTimeSignatures(CEditTransaction& transaction);
  // After a paste: empty time columns and chunks, then empty spans, go.
  void RemoveEmptyContent(CEditTransaction& transaction);
  // "Normalize tempo by 20%": metronome marks move toward the middle.
  bool CompressTempoControllers(CEditTransaction& transaction, double factor);
  // Dynamic marks of the level, tempo words of the kind, and the parameter
  // of chords and/or rests, over every staff.
  void SetDynamicVolume(CEditTransaction& transaction, int32_t volume, int32_t level);
  void SetTempoMarkTempo(CEditTransaction& transaction, int32_t tempo, int32_t word);
  void SetStemParam(CEditTransaction& transaction, int index, int32_t value, bool chords, bool rests);
  // Every selected chord's heads take the head shape.
  void SetSelectedStemParam(CEditTransaction& transaction, int32_t value);
  // A keyboard's two staves pan apart, the upper right, the lower left.
  static constexpr int32_t kUpperPan = 114;
  static constexpr int32_t kLowerPan = 14;
  void SetPianoPans(CEditTransaction& transaction, CStaff* upper, CStaff* lower);

  void SetCopyMark(bool value);
  // True when any column or staff holds a copy-marked object.
  bool TakeSelectionAsCopyMark();
  void Collect(CScoreObjectList& list);

  void WriteStaffIds(CZidWriter& writer) const;
  void WriteSystemIds(CZidWriter& writer) const;
  void SaveStaves(CZidWriter& writer, bool copyMarkedOnly) const;
  // The first column's left barline, then each column followed by its right
  // barline, so a shared barline is written once.
  void SaveSystems(CZidWriter& writer, bool copyMarkedOnly) const;

  // Ossia staves and span re-creation over the staves.
  // Over a copy of the staff list: an ossia staff left without an ossia
  // range is deleted.
  void DeleteEmptyOssiaStaves(CEditTransaction& transaction);
  // An ossia staff followed directly by another one hands its content on to
  // it (outside the undo history, as a recognised part is completed).
  void MergeConsecutiveOssiaStaves();
  // Completes a freshly recognised grid: percussion and tablature staves by
  // their line counts, unread ending numbers, signature chains, voices and
  // stems. The value is the caller's and is not read.
  void FinishRecognition(CEditTransaction& transaction, uint32_t value, CJobProgress progress);
  // Folds a column that holds only a clef change or courtesy signatures
  // into a neighbour; answers the column count less one.
  int32_t MergeSignatureOnlyColumns(CEditTransaction& transaction);
  // The measures of the first column shown on their lines, top down, sort
  // their voices again.
  void ReorderFirstColumnVoices(CEditTransaction& transaction);
  // Every tablature staff right under a staff of notes that carries the same
  // notes takes that staff's voices, note values, beams and tuplets. Nothing
  // is recorded.
  void CopyRhythmToTablature();
  void PushSpanRecreateOps(CMultiOperation& list);

 private:
  // Numbers the columns from the one at from on, after the given number.
  void NumberColumns(size_t from, int32_t number);
  void ReReadStaffOrder();
  bool RepairBarlines();
  std::unique_ptr<CBarlineChunk> NewBarline(uint32_t id, int32_t kind) const;
  void LinkBetween(CSystem* before, CSystem* after, CBarlineChunk* barline);
  // A new barline goes to the columns, which hold it from then on (it
  // deletes itself when neither does); with no column it goes at once.
  void LinkBetween(CSystem* before, CSystem* after, std::unique_ptr<CBarlineChunk> barline);
  void RemoveEmptySlots();

  uint32_t* m_idCounter;
  CPart* m_part = nullptr;
  // A slot is empty only while a loaded part is being resolved.
  std::vector<std::unique_ptr<CStaff>> m_staves;
  std::vector<std::unique_ptr<CSystem>> m_systems;
};
