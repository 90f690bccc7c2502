#pragma once
// One part ('part') of a score: its grid of bar columns by staves, its page
// layout, the page images it was recognised from, its name and the settings
// of its first-page header.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/progress/JobProgress.h"
#include "score/layout/PageImageList.h"
#include "score/layout/PageLayout.h"
#include "score/model/ScoreObject.h"

class CBarlineChunk;
class CEditTransaction;
class CPasteAssociationsMap;
class CSelection;
class ITextMeasure;
struct TPartInfo;
struct TPasteOptions;
class CMidiPart;
class CPage;
class CPageLine;
class CScore;
class CStaff;
class TPlayOrder;
class CSystem;
class CSystemManager;
class CZidWriter;
class IPropertiesOwner;
class CScoreEditController;
class IScorePainter;
struct TGfxRect;

// The ids of a part and of the one staff, bar column, measure and two
// barlines of its smallest grid.
struct TPartSkeletonIds {
  uint32_t part = 0;
  uint32_t staff = 0;
  uint32_t system = 0;
  uint32_t measure = 0;
  uint32_t leftBarline = 0;
  uint32_t rightBarline = 0;
};

// Part parameters.
enum EPartParam : int {
  kPartShowTitle = 0,
  kPartShowComposer = 1,
  kPartTitleOffset = 2,
  kPartComposerOffset = 3,
};

class CProgressTask;

class CPart : public CScoreObject {
 public:
  explicit CPart(uint32_t id);
  ~CPart() override;

  CScore* GetScore() const { return m_score; }
  // A part that moves to another score drops its pages: they hold items of
  // the former score's pools.
  void SetScore(CScore* score);
  int32_t GetIndex() const { return m_index; }
  void SetIndex(int32_t index) { m_index = index; }
  CSystemManager* GetGrid() const { return m_grid.get(); }

  // Grid set-ups. Each binds a new grid to the part; the ids of new objects
  // come from the document's counter, reached through the score.
  void CreateDefaultGrid(CScore* score);
  void CreateGridWithIds(CScore* score, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                         uint32_t leftBarlineId, uint32_t rightBarlineId);
  // Empty slots sized by the stored id lists; a part with a grid keeps it.
  void CreateGridForLoad(CScore* score);
  // Leaves the part without a score.
  void CreateGrid(uint32_t* idCounter);
  void AddStaffRef(uint32_t id) { StoredList(kStaffIds).push_back(id); }
  void AddSystemRef(uint32_t id) { StoredList(kSystemIds).push_back(id); }
  // After the references of a loaded part are resolved: completes its grid.
  // False when the grid cannot be made whole; the load then fails.
  bool RepairLoadedGrid();
  // The application of the staff insertion: a staff without measures.
  CStaff* CreateStaffAt(int32_t index, uint32_t id, int32_t ossiaKind);
  // One step "Create staff": a staff at the index formatted like the model,
  // its measures hidden, joined to the groups of the model's brackets.
  CStaff* InsertStaff(CEditTransaction& transaction, int32_t index, int32_t ossiaKind, CStaff* model);
  // Every group of staves gets the first and last marks it lacks, stored
  // into the staves as one undoable step.
  void UpdateStaffGroups(CEditTransaction& transaction);
  // Every staff drops its clefs that repeat the clef in force, and its key
  // signatures that repeat the key before them; a progress step per staff.
  void UpdateAllStaves(CEditTransaction& transaction, CJobProgress progress);
  void RelinkAllKeySignatures(CEditTransaction& transaction, CJobProgress progress);

  // Parameters 0 and 1 are the header flags (0 or 1), 2 and 3 the offsets of
  // the title and the composer line; any other index reads 0.
  int32_t GetParam(int index) const;
  void SetParam(int index, int32_t value);
  void ChangeParam(CEditTransaction& transaction, int index, int32_t value);

  // Code page 1252.
  const std::string& GetName() const { return m_name; }
  void SetNameDirect(std::string name) { m_name = std::move(name); }
  void SetName(CEditTransaction& transaction, const std::string& name);

  const TPageLayout& GetLayout() const { return m_layout; }
  void SetLayoutDirect(const TPageLayout& layout) { m_layout = layout; }
  // The layout becomes a copy of the given one: undoable with a recording
  // transaction, at once otherwise.
  // With keepWidths every page line keeps its bars, each its share of the
  // line's new width (the width keeper's snapshot and restore around the
  // change); the progress task, when given, steps three times.
  void SetPageTemplates(CEditTransaction& transaction, const TPageLayout& layout, bool keepWidths = false,
                        CProgressTask* progress = nullptr);
  // The page layout scaled by the percent, as SetPageTemplates applies it.
  void ScaleLayout(CEditTransaction& transaction, int32_t percent);

  // The part's id with those of its first staff, its first bar column, that
  // column's first measure and its barlines (0 where there is none).
  TPartSkeletonIds GetSkeletonIds() const;
  CSystem* FindSystemById(uint32_t id) const;
  CStaff* FindStaffById(uint32_t id) const;
  CBarlineChunk* FindBarlineById(uint32_t id) const;
  CMidiPart* GetMidiPart() const;
  IPropertiesOwner* GetDocumentProperties() const;

  TPageImageList& GetPageImages() { return m_pageImages; }
  bool GetImageInfo(int32_t index, std::string& path, int32_t& page) const;
  // The page number counts from 1.
  bool SetPageImage(int32_t index, const std::string& path, int32_t pageNumber);
  bool AllPageImagesLoaded() const { return m_pageImages.AllLoaded(); }
  bool HasPageImages() const { return !m_pageImages.IsEmpty(); }

  void RebuildPages();
  // Every chord and rest of a voice whose flag (staff index × 4 + voice) is
  // 0 is hidden in the whole part, then the pages are built again.
  void HideVoices(CEditTransaction& transaction, const std::vector<uint8_t>& voiceFlags);
  void AdvanceLayoutCounter();
  // Lays the grid out into new pages, with the score's layout pools; nothing
  // without a score.
  void RebuildPagesOf(bool scrollView);

  // Laid-out pages. The lookups answer null for a page or index that is not
  // the part's, and at the ends.
  int32_t GetPageCount() const { return static_cast<int32_t>(m_pages.size()); }
  CPage* GetPage(int32_t n) const;
  CPage* GetFirstPage() const { return GetPage(0); }
  CPage* GetLastPage() const { return GetPage(GetPageCount() - 1); }
  int32_t GetPageIndex(const CPage* page) const;
  bool IsFirstPage(const CPage* page) const { return page && GetPageIndex(page) == 0; }
  CPage* GetPreviousPage(const CPage* page) const;
  CPage* GetNextPage(const CPage* page) const;
  void AppendPagesTo(std::vector<CPage*>& list) const;
  // The first page's answer that is not null, pages in order.
  CPageLine* FindLineByBarNumber(int32_t number) const;
  CPageLine* FindLineByColumnIndex(int32_t index) const;
  CPageLine* FindLineOfColumn(const CSystem* column) const;
  // Every page line's columns take the spacing of the column after the line.
  void UniformLineSpacing(CEditTransaction& transaction);
  void DeleteStaffFrom(CEditTransaction& transaction, const CStaff* staff, int32_t firstColumn);
  // keep holds four entries (voices 1 to 4) for each staff, in staff order:
  // every voice whose entry is false loses its notes and rests on that staff
  // (staves past the list, or past the 100th, keep theirs). The pages are
  // then rebuilt.
  void DeleteVoicesAndRebuild(CEditTransaction& transaction, const std::vector<std::array<bool, 4>>& keep);
  // Appends count page lines of n equal bar columns each (n below 1 counts
  // as 1), formatted like the last column before the call.
  void AddLines(CEditTransaction& transaction, int32_t count, int32_t barsPerLine);
  // From the bar column first to last (clamped to the grid), every line
  // reached gives perLine columns from its first one an equal share of its
  // width (perLine below 1 counts as 1), undoably; the pages are rebuilt
  // after each line.
  void EqualizeBarWidths(CEditTransaction& transaction, int32_t first, int32_t last, int32_t perLine);
  // The part's bar columns in the order they are played.
  void BuildPlayOrder(TPlayOrder& order) const;

  void SetCopyMark(bool value) override;
  bool TakeSelectionAsCopyMark() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void ResolveReference(CScoreObject* object) override;
  void AfterLoad() override;
  void Collect(CScoreObjectList& list) override;
  // The part record, then the records of everything the part holds.
  void Save(CZidWriter& writer, bool copyMarkedOnly) const;

  // A copy of the part with fresh ids from the target's document, not yet in
  // the target; none when the copy held no part.
  std::unique_ptr<CPart> Clone(CScore* target) const;
  // The part that records read into the list make, with fresh ids from the
  // target's document, not yet in the target. Objects that the part does not
  // take are deleted; none, with every object deleted, when the list holds no
  // part or its grid cannot be made whole. The list ends with the part's
  // objects.
  static std::unique_ptr<CPart> FromRecords(CScoreObjectList& list, CScore* target);
  // Records the part's removal from its score inside the level the caller
  // opened, and closes that level. The part is deleted on return.
  void Delete(CEditTransaction& transaction);
  // Nothing of the grid stays selected.
  void ClearAllSelections();
  // Selected chords beamed (or unbeamed) and their stems split; the
  // selection is cleared after either.
  void BeamSelected(CEditTransaction& transaction);
  void SplitSelectedStems(CEditTransaction& transaction);
  void JoinSelectedStems(CEditTransaction& transaction);
  void SetHairpinVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type);
  void SetCrescendoVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type);
  void SetAccelerandoValues(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t kind);
  // Whole-part commands handed to the grid; the selection is cleared after
  // those that act on it.
  void DeleteHiddenSystems(CEditTransaction& transaction);
  void UnifyKeySignaturesByColumn(CEditTransaction& transaction);
  void UnifyKeySignaturesByStaff(CEditTransaction& transaction);
  // parseChanges keeps the clefs that change the clef in force.
  void UnifyClefs(CEditTransaction& transaction, bool parseChanges);
  void UnifyTimeSignatures(CEditTransaction& transaction);
  void RespaceAll(CEditTransaction& transaction);
  // Every bar column's punctuation pass (CSystem::ApplyPunctuation).
  void ApplyPunctuation(CEditTransaction& transaction);
  // Nothing the part holds keeps its second flag.
  void ClearSecondFlags();
  // True, with the selection cleared, when any stem flipped.
  bool FlipSelectedStems(CEditTransaction& transaction);
  void SwapSelectedVoices(CEditTransaction& transaction);
  // The keyboard's vertical move: every selected rest or chord of every staff
  // moves by steps positions and by staves (-1, 0 or 1) to a neighbouring
  // staff. The selection stays, so the keys can repeat the move.
  void EditSelectedVoices(CEditTransaction& transaction, int32_t steps, int32_t staves);
  void ToggleSelectedChordParam5(CEditTransaction& transaction);
  void SetDefaultVoices(CEditTransaction& transaction);
  bool CompressVelocities(CEditTransaction& transaction, double factor);
  bool ResetVelocities(CEditTransaction& transaction);
  bool ResetTempoControllers(CEditTransaction& transaction);
  bool CompressTempoControllers(CEditTransaction& transaction, double factor);
  void SetSlurExtension(CEditTransaction& transaction, int32_t value, bool on);
  void SetDynamicVolume(CEditTransaction& transaction, int32_t volume, int32_t level);
  void SetTempoMarkTempo(CEditTransaction& transaction, int32_t tempo, int32_t word);
  void SetTrillValue(CEditTransaction& transaction, int32_t value);
  // Moves the other part's bars, page images and page set-ups behind this
  // part's. False, with both parts unchanged, when the grids cannot be joined.
  bool AppendPartContent(CPart& other, int32_t alignFromBottom);
  // Makes a freshly recognised part ready for editing: staff forms,
  // instruments, piano pans and brace, names. Nothing is recorded for undo.
  // The value is handed on and not read.
  void CompleteRecognizedContent(uint32_t value, CJobProgress progress);
  // Neighbouring regular staves playing a piano's upper and lower staff get
  // its pans; a part of just those two staves gets a brace as well.
  void SetupPianoStaffPairs(CEditTransaction& transaction);

  // Whole-part services.
  // The staff number of SelectRange that gathers only what is selected, and
  // the one that takes every staff whole.
  static constexpr int32_t kSelectedOnly = -2;
  static constexpr int32_t kAllStaves = -1;
  // Every measure measures its texts and lyrics for the device.
  void PrepareLayout(const ITextMeasure& measurer);
  // The first column indents its line by the amount, every other none; no
  // right indents. One undo step.
  void SetLineIndents(CEditTransaction& transaction, int32_t indent);
  // Every column's line space, every measure's top and bottom distances.
  void SetAllBarParams(CEditTransaction& transaction, int32_t gap, int32_t top, int32_t bottom);
  void SetAllLineDistances(CEditTransaction& transaction, int32_t distance);
  // Every other column takes the model's line space, and each measure the
  // spacing and position of the model's measure of its staff when that one
  // is shown on its line.
  void UnifyColumnFormat(CEditTransaction& transaction, const CSystem& model);
  // What is selected in every column.
  void CollectSelection(CSelection& selection) const;
  // Columns first to last (-1: the first, the last); everything of the
  // staff number's measures (kAllStaves: of every staff), or only what is
  // selected (kSelectedOnly).
  void SelectRange(CSelection& selection, int32_t firstColumn, int32_t lastColumn, int32_t staffNumber) const;
  // Every selected chord loses its articulations, or switches one.
  void DeleteSelectedArticulations(CEditTransaction& transaction);
  void ToggleSelectedArticulation(CEditTransaction& transaction, int kind, bool on);
  // Builds the part the description tells of on its fresh one-by-one grid:
  // header flags, name, lines of bars, staves with their brackets and
  // instruments, common time, clefs, keys, spacing and the page layout.
  void InitFromDescription(CEditTransaction& transaction, const TPartInfo& info, const TPageLayout& layout);
  // Every staff's spacing, and when asked its start clef and key; 1.
  int InitClefsAndKeys(CEditTransaction& transaction, const TPartInfo& info);
  // The grid copies itself into the target grid from the index on.
  void CopyInto(CSystemManager& target, int32_t index, CEditTransaction& transaction, CPasteAssociationsMap& staffMap,
                TPasteOptions* options) const;
  // ---- page drawing ----
  // Every page whose rectangle meets the clip rectangle.
  void DrawPages(IScorePainter& painter, const CScoreEditController* controller, const TGfxRect& clip);
  // The scanned page behind every page that meets the clip rectangle; the
  // cache keeps the scaled bitmaps (one entry per page image, owned by the
  // caller).
  void DrawPageImages(IScorePainter& painter, const TGfxRect& clip, std::vector<CBitmap*>& cache);
  void PublishLayout(IScorePainter& painter);
  // The page images with the part's index, then an empty row for every page
  // beyond them, so that every page has a row.
  void ListPageImages(std::vector<TPageImageRow>& rows) const;
  void PrepareBitmapCache(std::vector<CBitmap*>& cache) const { m_pageImages.PrepareBitmapCache(cache); }

 private:
  // Stored reference lists of a part record.
  static constexpr size_t kStaffIds = 0;
  static constexpr size_t kSystemIds = 1;

  void EnsureReferenceLists();
  void BindNewGrid(uint32_t* idCounter);

  CScore* m_score = nullptr;
  std::unique_ptr<CSystemManager> m_grid;
  int32_t m_index = 0;
  std::string m_name;
  bool m_showTitle = false;
  bool m_showComposer = false;
  int32_t m_titleOffset = 0;
  int32_t m_composerOffset = 0;
  TPageLayout m_layout;
  TPageImageList m_pageImages;
  // Declared after the grid so that the pages go first.
  std::vector<std::unique_ptr<CPage>> m_pages;
};
