#pragma once
// One bar column ('syst') of a part's grid: one measure for each staff, the
// barlines on its two sides (each shared with the neighbouring column), the
// time signature in force, a multi-measure-rest count, the metre flag, its
// width and the parameters of a page line that it begins.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "score/model/ScoreObject.h"

class CBarlineChunk;
class CEditTransaction;
class CMeasure;
class CMidiSystem;
class CPasteAssociationsMap;
class CPart;
class CScore;
class CSelection;
class CStaff;
class CSystemManager;
class CTimeSignatureChunk;
class CZidWriter;
class IPropertiesOwner;
struct TPasteOptions;

// Bar-column parameters by index.
enum ESystemParam : int {
  kSystemLineSpace = 0,    // vertical space of a page line the column begins
  kSystemLeftIndent = 1,
  kSystemRightIndent = 2,
  kSystemNameOffset = 3,   // horizontal offset of the part name
  kSystemSpaceAbove = 4,
  kSystemMetreFlag = 5,
};

class CSystem : public CScoreObject {
 public:
  static constexpr int32_t kDefaultWidth = 10668;
  static constexpr int32_t kDefaultTempo = 120;
  static constexpr int32_t kAbsent = 0x7fffffff;

  explicit CSystem(uint32_t id, int32_t staffCount = 0, CSystemManager* manager = nullptr, int32_t index = 0);
  // Leaves its time signature, lets go of both barlines, deletes its
  // measures.
  ~CSystem() override;

  // A new column of the grid: both widths, and a new visible measure for
  // every staff, inserted into the staff at the column's index.
  void Init(CSystemManager* manager, const std::vector<CStaff*>& staves, int32_t index, int32_t width);
  // The first column of a new part: one measure with the id, in the first
  // staff.
  void InitSingle(CSystemManager* manager, const std::vector<CStaff*>& staves, uint32_t measureId, int32_t width);
  // A new measure for every staff whose slot is empty.
  void FillMissingMeasures();

  CSystemManager* GetManager() const { return m_manager; }
  void SetManager(CSystemManager* manager) { m_manager = manager; }
  // The column's place in its grid; kAbsent outside a grid.
  int32_t GetIndex() const;
  void SetIndex(int32_t index) { m_index = index; }
  bool IsFirstSystem() const;
  CSystem* GetNextSystem() const;
  CSystem* GetPrevSystem() const;
  CPart* GetPart() const;
  CScore* GetScore() const;
  IPropertiesOwner* GetDocumentProperties() const;
  CMidiSystem* GetMidiSystem() const;

  // Measure slots in staff order.
  int32_t GetMeasureCount() const { return static_cast<int32_t>(m_measures.size()); }
  CMeasure* GetMeasure(int32_t staffIndex) const;
  // Takes the measure into the slot (growing the slots as needed) and becomes
  // its column. A measure the slot held is deleted.
  void SetMeasure(int32_t staffIndex, std::unique_ptr<CMeasure> measure);
  // Empties the slot and hands its measure over.
  std::unique_ptr<CMeasure> TakeMeasure(int32_t staffIndex);
  // Places a new measure in the cell of this column and the staff, which
  // then owns it. A staff that is not in the grid has no cell: the measure
  // is destroyed and null answered.
  CMeasure* AttachMeasure(std::unique_ptr<CMeasure> measure, CStaff* staff);
  int32_t IndexOfMeasure(const CMeasure* measure) const;
  CMeasure* FindMeasureById(uint32_t id) const;
  CStaff* GetStaffOf(int32_t staffIndex) const;
  // The n-th measure of a regular staff; null past the end.
  CMeasure* GetRegularMeasure(int32_t n) const;
  int32_t CountVisibleRegularMeasures() const;
  CMeasure* FirstVisibleMeasure() const;
  CMeasure* LastVisibleMeasure() const;
  bool AllMeasuresHidden() const;
  bool AnyVisibleFrom(int32_t staffIndex) const;
  // One slot per staff of the list, in that order; each measure goes to the
  // slot of its own staff. A measure whose staff is not in the list is
  // handed to orphans (which then own it) when given, else deleted.
  void ReorderMeasuresByStaffOrder(const std::vector<CStaff*>& staves, std::vector<CMeasure*>* orphans = nullptr);
  // Keeps the slots whose entry in keep is set, in order, then sizes the
  // slots to count; measures of dropped slots go to orphans as above.
  void KeepMeasureSlots(const std::vector<bool>& keep, int32_t count, std::vector<CMeasure*>* orphans);

  // The number on the left barline.
  int32_t GetStartBarNumber() const;
  // The part's first bar column, shorter than its time signature, before a
  // full bar: an upbeat, which musicians count as bar 0 and leave
  // unnumbered, so that the first full bar is bar 1. A first bar being
  // written, with nothing after it yet, is no upbeat.
  bool IsPickup() const;
  // Parameters 0 to 4, and 5 the metre flag as 0 or 1; other indices read 0
  // and are ignored when written.
  int32_t GetParam(int index) const;
  void SetParam(int index, int32_t value);
  void SetFavParam(CEditTransaction& transaction, int index, int32_t value);
  bool GetMetreFlag() const { return m_metreFlag != 0; }
  // The metre flag, read as 0 while the document plays every bar as written.
  int32_t GetMidiFlag() const;
  void PushMetreFlagToTwin() const;

  int32_t GetWidth() const { return m_width; }
  int32_t GetLayoutWidth() const { return m_layoutWidth; }
  // Both widths; a width below 1 becomes 1.
  void SetWidth(int32_t width);
  void ScaleWidth(double factor);
  void Resize(CEditTransaction& transaction, int32_t width);
  // Parameters 0 to 4, the nominal width and every measure's spacing, each
  // taken to percent of its value.
  void ScaleLayout(CEditTransaction& transaction, int32_t percent);
  int32_t GetStartTempo() const { return m_startTempo; }
  void SetStartTempo(int32_t tempo) { m_startTempo = tempo; }

  // Room inside the layout width before and after the measure content, set
  // by the page line the column stands on; not stored.
  int32_t GetLeftInset() const { return m_leftInset; }
  int32_t GetRightInset() const { return m_rightInset; }
  void SetLeftInset(int32_t inset) { m_leftInset = inset; }
  void SetRightInset(int32_t inset) { m_rightInset = inset; }
  // Bit i of the vector is set for every staff slot whose measure is shown;
  // set bits stay set. The vector has at least one bit per slot.
  void OrVisibleStaves(std::vector<bool>& bits) const;
  // Every hidden measure of a regular staff is shown.
  void ShowRegularMeasures(CEditTransaction& transaction);
  // The other column takes this one's measure formats and line parameters
  // (parameter 4 only without withVisibility).
  void CopyParamsTo(CSystem& other, CEditTransaction& transaction, bool withVisibility, bool spacingOnly) const;
  bool OpensRepeat() const;

  bool IsLineBreakForced() const;
  bool IsKeptWithPrevious() const;
  // The width plus, while the right barline glues, the next column's.
  int32_t GetKeptTogetherWidth() const;

  CBarlineChunk* GetLeftBarline() const { return m_leftBarline; }
  CBarlineChunk* GetRightBarline() const { return m_rightBarline; }
  // Installs the barline on one side; the barline that stood there lets go
  // of the column first (and deletes itself when no column is left, adding
  // itself to removed). False when it already stood there.
  bool SetBarline(bool isLeft, CBarlineChunk* barline, CRemovedList* removed = nullptr);
  bool ClearBarline(bool isLeft, CRemovedList* removed = nullptr);

  CTimeSignatureChunk* GetTimeSignature() const { return m_timeSignature; }
  // The column is the first of its signature's run.
  bool OwnsTimeSignature() const;
  int32_t TimeSignatureWidth(int32_t unit) const;
  // The pointer half of the link with a signature; a signature it leaves
  // drops the column (and deletes itself when that leaves it empty).
  void SetTimeSignaturePtr(CTimeSignatureChunk* signature);
  // The column's signature with these values: nothing is done when it has
  // them already; else the column gets a signature of its own when it has
  // none, and that is changed.
  CTimeSignatureChunk* SetTimeSignature(CEditTransaction& transaction, int32_t numerator, int32_t denominator);
  void ReapplyTimeSignature(CEditTransaction& transaction);

  int32_t GetMultiRestCount() const { return m_multiRestCount; }
  // A stored count as the model keeps it: no rest is negative, and none is
  // longer than bar numbers can count without overflowing.
  static int32_t ClampedMultiRestCount(int32_t count) { return count < 0 ? 0 : std::min(count, kMaxMultiRestCount); }
  static constexpr int32_t kMaxMultiRestCount = 99999;
  // Stores the count and renumbers the bars of the part.
  void SetMultiRestCount(int32_t count);
  void SetMultiRest(CEditTransaction& transaction, int32_t count);

  // Takes the column out of the part: its signature moves on, its measures
  // are deleted, and the column goes with its left barline.
  void Delete(CEditTransaction& transaction);
  // Width and barline kinds recorded; its own signature deleted; every
  // measure emptied and left shown.
  void ClearContents(CEditTransaction& transaction);
  // A signature this column owns moves to the other column when that owns
  // none.
  void MoveSignaturesTo(CEditTransaction& transaction, CSystem& other);
  // The column owns a signature of these values, a new one when it owned
  // none.
  void PlaceOwnSignature(CEditTransaction& transaction, int32_t numerator, int32_t denominator, int32_t courtesy);
  // Copies the column into the target grid at index, which then moves on
  // past it: its measures into the target measures of matching staff
  // templates (staves made where missing), and, as the options ask, its
  // time signature, line parameters, barline and multi-measure rest. The
  // options' template counters start again. Returns the target column, or
  // null when none could be had.
  CSystem* CopyInto(CSystemManager& targetManager, int32_t& index, CEditTransaction& transaction,
                    CPasteAssociationsMap& context, TPasteOptions* options) const;
  // On a target column: the measure for a source staff, the next unused one
  // whose staff has the mapped template; without one a new staff like the
  // source staff. Template ids outside the table count as 0.
  static constexpr int32_t kTemplateSlots = 256;
  using TTemplateTable = std::array<int32_t, kTemplateSlots>;
  CMeasure* FindOrCreateTargetMeasure(const CStaff& sourceStaff, CEditTransaction& transaction,
                                      const TTemplateTable& templateMap, TTemplateTable& templateCounters);
  // The join with the next column: each measure takes in the next column's
  // measure of its staff, and the larger multi-measure-rest count stays
  // while no time column is left.
  void Absorb(CSystem& next, CEditTransaction& transaction, bool keepPositions = false);
  // A new column after this one takes the content at and after x (layout
  // units from the left edge), the width right of x, the measures' formats
  // and a multi-measure rest split left of the middle. Null outside a grid.
  CSystem* SplitAt(int32_t x, CEditTransaction& transaction);
  // Exchanges the measures of two cells of the grid.
  void SwapMeasures(CEditTransaction& transaction, CStaff* staffA, CSystem* columnA, CStaff* staffB, CSystem* columnB);
  // The same for the ossia staves above, then below, the two staves, index
  // by index; a staff lacking one gets it.
  void SwapOssiaMeasures(CEditTransaction& transaction, CStaff* staffA, CSystem* columnA, CStaff* staffB,
                         CSystem* columnB);
  // The visible regular measures go to the regular indices of order (one
  // entry per visible regular staff); the hidden ones fill the places left.
  // A count that does not match changes nothing. With kReorderFollowing
  // every following column is reordered too.
  static constexpr int kReorderFollowing = 8;
  void ReorderStaves(const int32_t* order, int32_t count, CEditTransaction& transaction, int mode);
  // On a target column: the staff after its last visible measure, or with a
  // single staff a new one (answers 1 then). No staff when a part of two
  // or more staves has none free.
  int32_t FindOrCreateFreeStaff(CEditTransaction& transaction, CStaff** staff);
  // The measures down to the last visible one go to free staves of the
  // target, and this column is deleted. False when the target ran out of
  // staves: the moves made stay in the transaction.
  [[nodiscard]] bool MoveVisibleMeasuresTo(CSystem& target, CEditTransaction& transaction);
  [[nodiscard]] bool MergeInto(CSystem& source, CEditTransaction& transaction);
  // No measure holds content and the column owns no time signature.
  bool IsEmpty() const;
  bool AllFollowingEmpty() const;
  bool AllPrecedingEmpty() const;
  // An empty column goes directly; with onlyAtEnds only at the start or end
  // of its part. True when it went (the column is then deleted).
  bool DeleteIfEmpty(CRemovedList* removed, bool onlyAtEnds);
  // Before an empty column goes: a clef change it holds is carried into the
  // next measure of its staff, with ids from the counter.
  void KeepClefChanges(uint32_t& counter);
  // The time columns of all its measures.
  int32_t CountTimeColumns() const;
  // The time columns of its measures that hold a selected voice element.
  int32_t CountSelectedColumns() const;
  // Every measure times its columns and checks its rhythm again.
  void UpdateColumnTimes();
  // While held, the measures put off timing their columns; the last release
  // times those that were due, once each. A build that adds many chunks to
  // a bar holds it: every chunk added re-times the whole bar column.
  void HoldColumnTimes() { ++m_columnTimesHeld; }
  void ReleaseColumnTimes();
  bool HoldsColumnTimes() const { return m_columnTimesHeld > 0; }
  // The longest filled length of its measures, in score time.
  int32_t GetDuration() const { return m_duration; }
  // The column's times again, and its time columns placed anew across all
  // staves; the column widens once when its content does not fit.
  void Respace(CEditTransaction& transaction);
  // The punctuation pass of "Format Score": the time columns placed anew as
  // Respace places them, inside the width the column has; a column whose
  // content does not fit keeps its width and its columns' places.
  void ApplyPunctuation(CEditTransaction& transaction);
  void ClearWholeMeasureSelection();
  // Nothing of the measures and the time signature stays selected.
  void DeselectAll();
  // Takes the column out of its grid and deletes it; flag 1 drops its left
  // barline, 0 its right one.
  void RemoveFromGrid(int flag);
  void DeleteDirect(int flag, CRemovedList* removed);
  // Records, as changes to the present values, what re-creating the column
  // would not bring back.
  void RecordForRemoval(CEditTransaction& transaction);

  // Per-measure passes over the column's measures, in staff order.
  // The longest filled length of its measures, kept for GetDuration.
  void UpdateDuration();
  bool AnyWholeMeasureSelected() const;
  bool AnyRepeatLastMeasure() const;
  // Adds the chunks of its visible measures by tag to the counts, and one
  // time signature when the column starts its signature's run.
  void CountChunksByTag(std::map<uint32_t, int32_t>& counts) const;
  // A measure of the first staffCount staves failed its rhythm check.
  bool AnyRhythmErrorBefore(int32_t staffCount) const;
  void MarkRhythmCheck();
  // Every measure that starts a key signature submits it again unchanged.
  void ReapplyKeySignatures(CEditTransaction& transaction);
  // Every measure takes the key of the first visible measure (the first
  // one when none is visible), or loses its own when that has none.
  void UnifyKeySignatures(CEditTransaction& transaction);
  void ReorderVoices(CEditTransaction& transaction, bool graceOnly);
  void DeleteSelected(CEditTransaction& transaction);
  void CollectSelected(CSelection& selection) const;
  // Everything the measures of one staff hold; staffIndex -1: every staff.
  void CollectStaff(CSelection& selection, int32_t staffIndex) const;
  void ResetTextStyle(CEditTransaction& transaction, int style);
  void SetSelectedTextStyle(CEditTransaction& transaction, int style);
  void RemapTextStyles(CEditTransaction& transaction, const std::map<int, int>& styles);
  // The recognised measures tidied: twins, close columns, verses, times.
  void RefreshLayout(CEditTransaction& transaction);
  void RemoveEmptyTimeColumns(CEditTransaction& transaction);
  // Automatic beams in every measure of a regular staff; RebeamSelected
  // only in the measures selected whole, true when there was one.
  void Rebeam(CEditTransaction& transaction);
  bool RebeamSelected(CEditTransaction& transaction);
  // The second flag of everything the column holds goes: its measures'
  // content, the barlines (the left one in the first column only, which no
  // column before clears), their jumps and the time signature.
  void ClearSecondFlag();
  // Page-image rectangles of the measures move by delta pages; measures
  // without one keep none.
  void ShiftPageImageIndex(int32_t delta);

  // Stored references of the record and of the converter of old files.
  void SetStoredPartId(uint32_t id);
  void AddStoredMeasureId(uint32_t id);
  void SetStoredLeftBarlineId(uint32_t id);
  void SetStoredRightBarlineId(uint32_t id);
  void SetStoredTimeSignatureId(uint32_t id);
  bool HasStoredTimeSignatureId() const;

  void SetCopyMark(bool value) override;
  bool TakeSelectionAsCopyMark() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void ResolveReference(CScoreObject* object) override;
  // Its measures' contents, its own signature, then itself.
  void Collect(CScoreObjectList& list) override;
  // The column's record, then its measures' records and its own signature.
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;

 private:
  friend class CBarlineChunk;
  // The barline's half of the link: the pointer on that side is cleared when
  // it names the barline.
  void ForgetBarline(bool isLeft, const CBarlineChunk* barline);
  // Out of the grid (see CSystemManager::RemoveSystem), owned by the caller.
  std::unique_ptr<CSystem> LeaveGrid(int flag, CRemovedList* removed);
  void PrepareReferences();
  uint32_t NewId() const;
  // The time signature and line parameters a copy brings along.
  void CopyLineSettingsTo(CSystem& target, CEditTransaction& transaction, const TPasteOptions* options) const;

  int32_t m_multiRestCount = 0;
  int32_t m_index;
  int32_t m_startTempo = kDefaultTempo;
  CSystemManager* m_manager;
  std::vector<std::unique_ptr<CMeasure>> m_measures;
  int32_t m_width = kDefaultWidth;
  int32_t m_layoutWidth = kDefaultWidth;
  int32_t m_leftInset = 0;
  int32_t m_rightInset = 0;
  std::array<int32_t, 5> m_params{};
  uint8_t m_metreFlag = 1;
  CBarlineChunk* m_leftBarline = nullptr;
  CBarlineChunk* m_rightBarline = nullptr;
  CTimeSignatureChunk* m_timeSignature = nullptr;
  int32_t m_duration = 0;
  int32_t m_columnTimesHeld = 0;
};
