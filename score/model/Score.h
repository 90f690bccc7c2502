#pragma once
// The score ('scor'): the root of a score document's model. It owns the
// parts and holds what is common to all of them: title, composer, default
// tempo, instrument table, text styles, the automatic drum track, the channel
// tables of the MIDI twin and the recognised-layout flag.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/progress/JobProgress.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "instruments/drums/AutoDrumTrack.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "score/layout/LayoutPools.h"
#include "score/layout/PageSetup.h"
#include "score/file/ZidLoadResult.h"
#include "score/model/ScoreObject.h"

class CEditTransaction;
class ITextMeasure;
class CMidi;
class CPage;
class CPart;
class CVarentolio4Doc;
class CZidWriter;
class IPropertiesOwner;
struct TPartInfo;
struct TNewScoreInfo;
class CSystemTemplates;
struct TScoreImportReport;
struct TPageLayout;
class CBitmap;
class CScoreEditController;
class IScorePainter;
struct TGfxRect;
struct TPageImageRow;
struct TPartSkeletonIds;

// Where each instrument of one score's table stands in another's, by the
// first score's template index.
using TTemplateIndexMap = std::array<int32_t, CInstrumentTemplates::kCapacity>;
// The mapped index; 0 for an index outside the map.
int32_t MapTemplateIndex(const TTemplateIndexMap& map, int32_t index);

class CScore : public CScoreObject {
 public:
  static constexpr int kChannelTableSize = 32;
  static constexpr uint32_t kChannelUnset = 0xFFFF;
  static constexpr uint32_t kFirstLayoutCounter = 1;
  // The view mode that lays each part out as one page holding one line.
  static constexpr int32_t kScrollView = 3;

  CScore();
  ~CScore() override;

  CVarentolio4Doc* GetDocument() const { return m_document; }
  void SetDocument(CVarentolio4Doc* document) { m_document = document; }
  // The document's id counter and option sets; none without a document.
  uint32_t* GetIdCounter() const;
  IPropertiesOwner* GetDocumentProperties() const;

  const std::string& GetTitle() const { return m_title; }
  const std::string& GetComposer() const { return m_composer; }
  void SetTitle(std::string title) { m_title = std::move(title); }
  void SetComposer(std::string composer) { m_composer = std::move(composer); }

  // Note value (4 = quarter), dots, beats per minute of that note value.
  void GetDefaultTempo(int32_t& noteValue, int32_t& dots, int32_t& beatsPerMinute) const;
  // Quarter notes per minute.
  int32_t GetDefaultTempoRate() const;
  void SetDefaultTempo(CEditTransaction& transaction, int32_t noteValue, int32_t dots, int32_t beatsPerMinute);
  // A score that opens in cut time (2/2, or 2 over the symbol form) plays a
  // half note at 60; any other metre leaves the tempo as it is.
  void DefaultTempoFromTimeSignature(CEditTransaction& transaction);
  void SetDefaultTempoDirect(int32_t noteValue, int32_t dots, int32_t beatsPerMinute);

  // Parameter 0 is the recognised-layout flag (0 or 1); others read 0 and
  // ignore writes.
  int32_t GetParam(int index) const;
  void SetParamDirect(int index, int32_t value);
  void SetParam(CEditTransaction& transaction, int index, int32_t value);

  CMidi* GetMidi() const;
  // Nothing when the model already is the twin; link: link both sides.
  void SetMidi(CMidi* midi, bool link);
  void CopyChannelTablesTo(CMidi* midi) const;
  uint32_t GetChannelTableA(int i) const { return m_channelTableA.at(static_cast<size_t>(i)); }
  uint32_t GetChannelTableB(int i) const { return m_channelTableB.at(static_cast<size_t>(i)); }

  const CInstrumentTemplates& GetInstrumentTable() const { return m_instruments; }
  // The whole table, without undo.
  void SetInstrumentTable(const CInstrumentTemplates& table) { m_instruments = table; }
  CETextStyleMgr& GetTextStyles() { return m_textStyles; }
  const CETextStyleMgr& GetTextStyles() const { return m_textStyles; }
  // Instrument table and text styles of another score.
  void CopyTablesFrom(const CScore& other);
  // Gives the target a table that also holds every instrument of this one,
  // and fills the map with each instrument's index there (0 for one that did
  // not fit).
  void MergeInstrumentTableInto(CScore& target, CEditTransaction& transaction, TTemplateIndexMap& map) const;
  // The new styles merged into this score's, undoably; the map receives each
  // new style's index here.
  void ChangeTextStyles(const CETextStyleMgr& newStyles, CEditTransaction& transaction, std::map<int, int>& styleMap);
  // Every style after the standard ones, and every part's page layout, to
  // percent / 100 of its size.
  void ScaleTextStyles(CEditTransaction& transaction, int32_t percent);

  // Parts in score order.
  int GetPartCount() const { return static_cast<int>(m_parts.size()); }
  CPart* GetPartAt(int index) const;
  // Appends the part; the score owns it from then on.
  void AddPart(std::unique_ptr<CPart> part);
  // A bare part with the given ids at the index (clamped), as an undone
  // deletion brings it back.
  void InsertPartAt(int index, const TPartSkeletonIds& ids);
  // Removes and deletes the part at the index; nothing outside the list.
  void RemovePartAt(int index);
  // One undoable step; returns the new part.
  CPart* InsertPart(CEditTransaction& transaction, int index);
  // A part at the index built from the description: one undoable step with a
  // recording transaction, built at once otherwise (ids then come from the
  // document's counter). Null without a transaction or a counter.
  CPart* AddPartFromTemplate(int index, CEditTransaction& transaction, const TPartInfo& info,
                             const TPageLayout& layout);
  // One undoable step; the part is deleted.
  void DeletePart(CPart* part, CEditTransaction& transaction);
  // A new score for the document from the description: the custom template
  // builds its one part from the description's part, any other reads the
  // template's score file from the program's "Templates" folder. Title,
  // composer, tempo and page layout come from the description. Nothing is
  // kept for undo. False for a negative index or a template file that does
  // not load.
  [[nodiscard]] bool CreateFromNewScoreInfo(CVarentolio4Doc* document, const TNewScoreInfo& info,
                                            const CSystemTemplates& templates);
  // Every part keeps its own page layout (margins, page roles' mode) and
  // takes the paper of the given one and its four page roles' names; a
  // progress step per part.
  void ApplyPartLayout(CEditTransaction& transaction, const TPageLayout& layout, CJobProgress progress);
  // Imports into this score, which becomes the document's; nothing is kept
  // for undo, and the pages are laid out after a success. False when the
  // file gave no part; the report, when given, says why. They are built
  // with the import library, which a program calling them links.
  [[nodiscard]] bool ImportMusicXmlFile(CVarentolio4Doc* document, const std::string& path,
                                        TScoreImportReport* report = nullptr);
  [[nodiscard]] bool ImportNiffFile(CVarentolio4Doc* document, const std::string& path,
                                    TScoreImportReport* report = nullptr);
  // Takes every part of a recognition result: the first continues this
  // score's last part unless append is set or the score has no part, every
  // other one (and a first one that cannot continue it) becomes a part of its
  // own. The result is left without parts.
  void AddRecognizedPart(CScore& result, bool append, int32_t alignFromBottom);
  CPart* FindPartById(uint32_t id) const;
  int IndexOfPart(const CPart* part) const;
  void IndexParts();
  int CountPartsWithSelection();
  // Every part drops the selection flags of its measures and symbols.
  void ClearAllSelections();
  CPart* FirstCopyMarkedPart() const;

  const CAutoDrumTrack& GetAutoDrumTrack() const { return m_drumTrack; }
  CPart* GetDrumPart() const { return m_drumPart; }
  // The drum part's id as the score record stored it.
  uint32_t GetStoredDrumPartId() const { return m_storedDrumPartId; }
  // Copies the track (resets it for none) and makes the part the one that
  // plays it.
  void SetDrumTrack(const CAutoDrumTrack* track, CPart* part);
  // The part that plays the drum track; the track stays.
  void SetDrumPart(CPart* part);
  // The track as the MIDI builder walks it: its play cursor moves, and its
  // styles are loaded from their files on first play.
  CAutoDrumTrack* GetDrumTrackPlayer() const { return &m_drumTrack; }
  // True when the track has a style with strokes to play.
  bool PlaysDrumTrack() const { return m_drumTrack.LoadStyles(); }

  // A copy for the document: only the given part, or every part.
  std::unique_ptr<CScore> Clone(CVarentolio4Doc* document, const CPart* part) const;

  // Layout: every change of the laid-out pages advances the counter.
  // Repaginates the part, or every part; returns 1.
  int RebuildPages(CPart* part);
  // The pages of all parts in part order, each given its index in the list.
  void RebuildPageList();
  const std::vector<CPage*>& GetPages() const { return m_pages; }
  int32_t IndexOfPage(const CPage* page) const;
  // Every page's lines recompute their metrics and drop their display lists.
  void ResetPageLines();
  TLayoutPools& GetLayoutPools() { return m_pools; }
  int32_t GetPageMode() const { return m_pageMode; }
  void SetPageMode(int32_t mode);
  uint32_t GetLayoutCounter() const { return m_layoutCounter; }
  void AdvanceLayoutCounter() { m_layoutCounter = NextLayoutCounter(m_layoutCounter); }
  // The counter after one more change: it never takes the value 0.
  static uint32_t NextLayoutCounter(uint32_t counter);
  TPageSetup& GetPageSetup() { return m_pageSetup; }
  // Every part measures its texts for the device; the second also lays out
  // every part, twice.
  void PrepareLayout(const ITextMeasure& measurer);
  void PrepareAndRebuild(const ITextMeasure& measurer);
  // Measures the texts with the program's own measurer, where one is
  // installed: false when none is.
  bool PrepareLayoutWithProgramMeasure();

  bool HasPageImages() const;
  // False when a page names an image file that could not be loaded: the
  // user is sent to "Associate Image Files".
  bool CheckImageAssociations() const;
  // The page number counts from 1; nothing for a part index outside the list.
  void SetPartPageImage(int partIndex, int32_t slot, const std::string& path, int32_t pageNumber);

  // Score files. The reader holds the whole file; the header is checked here,
  // the records are read by a progress task. On any result but kLoaded the
  // score holds no part and the document's own blocks are as they were.
  TLoadResult LoadZidFile(CVarentolio4Doc* document, CZidReader& reader);
  // The progress task's job: false when the file is damaged or the task was
  // cancelled, and then nothing that was read is left.
  [[nodiscard]] bool ReadZid(CProgressTask& task, CZidReader& reader);
  // Gives the percussion pan and volume read from the score record to the
  // document's percussion instrument.
  void ApplyReadPercussionLevels();
  // Header, score record and every part, in the order the reader expects.
  void WriteZid(CZidWriter& writer) const;
  // False, with the file that was there kept, when the score cannot be
  // written whole.
  [[nodiscard]] bool SaveZidFile(const std::string& path) const;
  // The clean-up at the end of a recognition run, after the page scores
  // were merged: every part completed (one progress step each) and laid out
  // again; then, without undo, the lines spaced alike, repeated clefs
  // removed, the first measures' spacing copied, a score in cut time given
  // its default tempo and its guitar chords aligned.
  void FinishRecognition(uint32_t value, CJobProgress progress);
  // Column times, rhythm errors and grace placement of every measure.
  void UpdateAllSystemManagers();
  // Every staff's key signatures and clefs linked along its measures.
  void RelinkAllKeySignaturesAndClefs();

  // Edits of every part's grid, in part order. Those that name their
  // command in ScoreEdits.cpp are one undo step; the others join the
  // caller's. A boolean answer is true when any part changed.
  bool CompressVelocities(CEditTransaction& transaction, double factor);
  bool ResetVelocities(CEditTransaction& transaction);
  bool ResetTempoControllers(CEditTransaction& transaction);
  bool CompressTempoControllers(CEditTransaction& transaction, double factor);
  void SetHairpinVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t direction);
  void SetCrescendoVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t direction);
  void SetSlurExtension(CEditTransaction& transaction, int32_t value, bool on);
  void SetTrillValue(CEditTransaction& transaction, int32_t value);
  void SetAccelerandoValues(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t kind);
  void SetDynamicVolume(CEditTransaction& transaction, int32_t volume, int32_t level);
  void SetTempoMarkTempo(CEditTransaction& transaction, int32_t tempo, int32_t word);
  void SetArpeggioProperty(CEditTransaction& transaction, int32_t value);
  void SetStemParam(CEditTransaction& transaction, int index, int32_t value, bool chords, bool rests);
  void SetTupletNumbers(CEditTransaction& transaction, int32_t actual, int32_t normal, const std::string& text);
  void ApplyPatternTuplets(CEditTransaction& transaction, const std::string& pattern, int32_t actual, int32_t normal,
                           const std::string& text);
  bool AlignSymbols(CEditTransaction& transaction, uint32_t tag, bool selectedOnly);
  void ReapplyTextStyle(CEditTransaction& transaction, int style);
  void AssignTextStyle(CEditTransaction& transaction, int style);
  void CopyFirstMeasureSpacing(CEditTransaction& transaction);
  void DeleteEmptyOssiaStaves(CEditTransaction& transaction);
  bool AutoBeamSelected(CEditTransaction& transaction);
  bool RespaceSelectedSystems(CEditTransaction& transaction);
  void RefreshTimeColumns();
  // Every bar column's MIDI twin brought up to date.
  void UpdateAllBarColumns();
  void RenumberAllBars();
  // Every staff drops the clefs that repeat the clef in force; with
  // a progress task, a stage of a step per part.
  void RemoveUselessClefs(CEditTransaction& transaction, CJobProgress progress);
  void UniformLineSpacing(CEditTransaction& transaction);
  void DeleteHiddenSystems(CEditTransaction& transaction);

  // The record from the title on (the part ids before it are the loader's).
  // A damaged embedded block leaves the reader overrun. Files before version
  // 576 leave their drum map in the context for the staves read after it.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  // The whole score record, part ids included.
  void SaveRecord(CZidWriter& writer) const;
  void Collect(CScoreObjectList& list) override;

  // ---- page drawing ----
  void DrawPages(IScorePainter& painter, const CScoreEditController* controller, const TGfxRect& clip);
  // One bitmap cache per part.
  void DrawPageImages(IScorePainter& painter, const TGfxRect& clip, std::vector<std::vector<CBitmap*>>& caches);
  void PublishLayout(IScorePainter& painter);
  void ListPageImages(std::vector<TPageImageRow>& rows) const;
  void PrepareBitmapCaches(std::vector<std::vector<CBitmap*>>& caches) const;

 private:
  // Every part goes; the drum part becomes none.
  void DiscardParts();
  template <typename Edit>
  void ForEachGrid(Edit&& edit) const;
  template <typename Edit>
  bool AnyGrid(Edit&& edit) const;

  CVarentolio4Doc* m_document = nullptr;
  CInstrumentTemplates m_instruments;
  CETextStyleMgr m_textStyles;
  std::array<uint32_t, kChannelTableSize> m_channelTableA;
  std::array<uint32_t, kChannelTableSize> m_channelTableB;
  // Mutable: playing moves its cursor and loads its styles.
  mutable CAutoDrumTrack m_drumTrack;
  CPart* m_drumPart = nullptr;
  uint32_t m_storedDrumPartId = 0;
  // The percussion instrument's pan and volume as read, given to the
  // document's instrument only once the objects read have their ids, so that
  // making the instrument takes no id in between (-1: none read).
  int32_t m_readPercussionPan = -1;
  int32_t m_readPercussionVolume = -1;
  // Declared before the parts: the parts' pages give their items back to the
  // pools when they go.
  TLayoutPools m_pools;
  std::vector<std::unique_ptr<CPart>> m_parts;
  // Not owned: each page belongs to its part.
  std::vector<CPage*> m_pages;
  TPageSetup m_pageSetup;
  uint32_t m_layoutCounter = kFirstLayoutCounter;
  int32_t m_pageMode = 1;
  int32_t m_tempoNoteValue = 4;
  int32_t m_tempoDots = 0;
  int32_t m_tempoBeatsPerMinute = 100;
  std::string m_title;
  std::string m_composer;
  uint8_t m_recognizedLayout = 0;
};
