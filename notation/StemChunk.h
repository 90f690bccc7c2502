#pragma once
// A chord ('stem'): one stem with its note heads, in one voice slot of a
// time column. It keeps its heads in position order, lays them out on both
// sides of the stem, owns the stem's length and direction and the octave
// lines over it, and carries the articulation record.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "notation/Articulations.h"
#include "notation/DurationChunk.h"
#include "score/model/Tags.h"

class CAll8ChunkData;
class CBeamChunkData;
class CLongTremoloChunkData;
class CDynamicsChunkData;
class CSlurChunkData;
class CTrillChunkData;
class CNoteBaseChunk;
class CNoteChunk;
class CTieChunkData;

class CStemChunk : public CDurationChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kStem || object->GetTag() == tags::kTabStem; }
  using THeadList = std::vector<CNoteChunk*>;

  // Seven steps, in sub-step units (256 a step).
  static constexpr int32_t kDefaultStemLength = 1792;
  static constexpr int32_t kStepUnits = 256;
  // A stem reaches at most across every line a head can stand on (a line
  // part of 16 bits), so that its end and extents stay within 32 bits.
  static constexpr int32_t kMaxStemLength = 0xFFFF * kStepUnits;
  static constexpr int32_t kNoLow = 0x7fffffff;
  // Parameters added to those of every duration chunk.
  static constexpr int32_t kParamHalfBeamDirection = 5;
  static constexpr int32_t kParamStaccatoPercent = 6;
  static constexpr int32_t kParamTenutoPercent = 7;
  static constexpr int32_t kParamAccentPercent = 8;
  // Display areas of the marks above and below the notes.
  static constexpr int32_t kArticulationAreaAbove = 0x200;
  static constexpr int32_t kArticulationAreaBelow = 0x400;
  // Display-item kind of a head's accidental.
  static constexpr int32_t kAccidentalArea = 0x100;
  // Handle kind of the stem end.
  static constexpr int32_t kStemHandle = 5;

  CStemChunk(uint32_t id, int32_t durationCode, int32_t dots)
      : CStemChunk(tags::kStem, id, durationCode, dots) {}
  // Leaves the octave lines; the heads go with the chord.
  ~CStemChunk() override;

  // Heads.
  const THeadList& GetHeads() const { return m_heads; }
  int32_t GetHeadCount() const { return static_cast<int32_t>(m_heads.size()); }
  CNoteChunk* GetFirstHead() const { return m_heads.empty() ? nullptr : m_heads.front(); }
  CNoteChunk* GetLastHead() const { return m_heads.empty() ? nullptr : m_heads.back(); }
  CNoteChunk* GetNextHead(const CNoteChunk* head) const;
  CNoteChunk* HeadAt(int32_t index) const;
  int32_t IndexOfHead(const CNoteBaseChunk* head) const;
  CNoteChunk* FindNoteAtPosition(int32_t position) const;
  // Only staff heads join; a head of another chord is moved here.
  virtual bool AddHead(CNoteBaseChunk* head);
  // The chord takes a new head over and answers it; a head it refuses (of
  // the other staff kind) is deleted, and null comes back.
  template <class T>
  T* AttachHead(std::unique_ptr<T> head) {
    T* placed = head.get();
    if (!placed || !placed->MoveToStem(this)) return nullptr;
    // The chord owns the head now.
    (void)head.release();
    return placed;
  }
  virtual void RemoveHead(CNoteBaseChunk* head);
  // A head at position 0 without accidental, moved into this chord.
  CNoteChunk* NewHead(uint32_t id);
  // A new head of the chord's own kind, as undo re-creates it.
  virtual CNoteBaseChunk* CreateHead(uint32_t id);
  // Every head that sounds, of whichever kind the chord holds.
  virtual std::vector<CNoteBaseChunk*> GetSoundingHeads() const;
  // The head an ornament of the chord plays from: the highest.
  CNoteChunk* GetPrincipalHead() const;
  // The head that sounds the MIDI pitch, or null.
  CNoteChunk* FindHeadByPitch(int32_t pitch) const;

  // A chord of the code in the column's voice (-1: the first free one); a
  // chord already there is the result, a rest there goes first.
  static CDurationChunk* InsertChordInColumn(CEditTransaction& transaction, CVerticalEventChunk* column,
                                             int32_t voice, int32_t code);
  // An even number of heads splits between this chord and a new one in a
  // free voice: the lower half goes down there.
  void SplitChord(CEditTransaction& transaction);
  // A copy in the column's voice: a staff chord with the stem, fermata,
  // dots and articulations, or on a tablature (voices 0 and 1 only) a
  // tablature chord sounding the same pitches.
  CDurationChunk* CopyToColumn(CVerticalEventChunk* column, int32_t voice, CEditTransaction& transaction,
                               CPasteAssociationsMap& map) const override;

  // Layout of the heads; inside an edit it waits for the edit's end (see
  // notation/ChordLayoutQueue.h).
  void SortHeads();
  void LayoutNoteHeads();
  void LayoutNoteHeadsNow();
  // After a head's position or accidental changed.
  void HeadsChanged();
  void Relayout();
  int32_t GetTopCode() const { return m_topCode; }
  int32_t GetBottomCode() const { return m_bottomCode; }
  // The layout's results; a chord whose layout waits is laid out first.
  bool HasDisplacedHeads() const;
  bool LeftColumnHasHeads() const;
  bool RightColumnHasHeads() const;
  // Staff 0 above, 1 own, 2 below; positions without staff bits.
  int32_t GetLeftHigh(int staff) const;
  int32_t GetLeftLow(int staff) const;
  int32_t GetRightHigh(int staff) const;
  int32_t GetRightLow(int staff) const;
  // Head width in layout units: the line spacing × 9 / 8.
  int32_t GetHeadWidth() const;
  // The column's x, plus a head width when the left column holds heads. A
  // negative width takes the measure's.
  int32_t GetStemX(int32_t width) const;
  // Quarters of a head width.
  int32_t GetRightReach() const;
  int32_t GetAccidentalReach() const;

  // The stem.
  int32_t GetStoredStemLength() const { return m_stemLength; }
  // What COpStemHeight applies: the length, then the head layout.
  void SetStemLength(int32_t length);
  int32_t GetStemLength() const;
  int32_t GetEffectiveStemLength() const;
  bool IsStemDown() const;
  int32_t GetStemEnd() const;
  int32_t GetTopExtent(bool withStem) const;
  int32_t GetBottomExtent(bool withStem) const;
  int32_t GetTopPosition() const { return m_topCode; }
  int32_t GetBottomPosition() const { return m_bottomCode; }
  int32_t GetMiddlePosition() const { return (m_topCode + m_bottomCode) / 2; }
  // The zone of the flags, upper and lower limit; both 0 below eighths.
  void GetFlagZone(int32_t& upper, int32_t& lower) const;
  void ChangeStemLength(CEditTransaction& transaction, int32_t length);
  // The name the transposition and the MIDI conversion give the same
  // change of the stem's signed length.
  void SetStemHeight(CEditTransaction& transaction, int32_t height) { ChangeStemLength(transaction, height); }
  // The stem points down at the length it has, as one undoable change.
  void TurnStemDown(CEditTransaction& transaction);
  // A chord whose value draws a stem but that has none of any length (made
  // as a whole note, read without one) gets the default stem, pointing up;
  // the heads are sorted and laid out again in every case.
  void UpdateStem(CEditTransaction& transaction);
  // The beam's line meets the stem at the end (a position code): the stem
  // takes the length that reaches it while the chord is beamed.
  void SetBeamStemEnd(int32_t end);
  static constexpr int32_t kNoBeamStemLength = 0x7fffffff;
  // A drag of the stem end to p; between the outer heads nothing changes.
  void DragStemEnd(CEditTransaction& transaction, int32_t p);
  void FlipStem(CEditTransaction& transaction, bool force);

  // The two-chord tremolo this chord starts or ends.
  CLongTremoloChunkData* GetTremolo() const { return m_tremolo; }
  void SetTremolo(CLongTremoloChunkData* tremolo) { m_tremolo = tremolo; }
  bool HasTremolo() const override { return m_tremolo != nullptr; }
  CDurationChunk* GetTremoloPartner() const override;
  bool IsTremoloStart() const override;
  // The chord a new two-chord tremolo would join this one to: the chord in
  // the same voice of the time column before, when neither is a grace chord
  // or in a tremolo already, both have the same value and dots, and notes
  // shorter than quarters are not beamed. Null when there is none.
  CStemChunk* FindTremoloCandidate() const;

  // The palette's beam tools. The chord joins the beam of the chord next to
  // it in its voice, before it (after it, on both sides), when that is a
  // beamed chord of the same grace state; both sides beamed, the beam before
  // merges into the one after. Else a new beam begins at the chord and takes
  // an unbeamed eighth or shorter beside it. The beam then works out its
  // direction. Answers the chord's beam, null when none could be made.
  CBeamChunkData* BeamWithPrevious(CEditTransaction& transaction);
  CBeamChunkData* BeamWithNext(CEditTransaction& transaction);
  CBeamChunkData* BeamBoth(CEditTransaction& transaction);

  // Octave lines.
  void AddOctaveLine(CAll8ChunkData* line);
  void RemoveOctaveLine(CAll8ChunkData* line);
  const std::vector<CAll8ChunkData*>& GetOctaveLines() const { return m_octaveLines; }
  // +1 for every ottava alta over the chord, -1 for every other line.
  int32_t GetOctaveShift() const;
  // Hairpins and worded crescendos over the chord; each side tells the
  // other.
  void AddDynamicsSpan(CDynamicsChunkData* span);
  void RemoveDynamicsSpan(CDynamicsChunkData* span);
  const std::vector<CDynamicsChunkData*>& GetDynamicsSpans() const { return m_dynamicsSpans; }
  // Trill lines over the chord; each side tells the other.
  void AddTrill(CTrillChunkData* trill);
  void RemoveTrill(CTrillChunkData* trill);
  // The index-th trill line over the chord; null past the last.
  CTrillChunkData* GetTrill(int32_t index) const;
  // The index-th slur over the chord, in the staff's order; null past the
  // last. Slurs keep no list at their chords: they are found from their
  // markers, so that none can go stale.
  CSlurChunkData* GetSlur(int32_t index) const;
  const std::vector<CTrillChunkData*>& GetTrillLines() const { return m_trillLines; }

  // The page image.
  int32_t GetImageLeft() const;
  int32_t GetImageRight() const;
  int32_t GetImageTop() const;
  int32_t GetImageBottom() const;

  // Ties over all heads.
  // Direction 0: the chord the incoming ties come from; 1: where the
  // outgoing ties go. Null when the heads disagree.
  CStemChunk* GetTiedChord(int32_t direction) const;
  void TieAllHeads(CEditTransaction& transaction, bool flip);
  void DeleteAllTies(CEditTransaction& transaction);
  bool HasTieCandidate() const;
  bool HasOutgoingTie() const;
  // After edits: ties that lost an end find a new one or go, and the heads
  // of this chord and of the chords that took a tie tie on.
  void RetieHeads(CEditTransaction& transaction);
  // Every head moves by steps and by staves (-1 up a staff, +1 down), unless
  // a selected note comes before it in its tie chain.
  void MoveVertically(CEditTransaction& transaction, int32_t steps, int32_t staves) override;

  // Accidentals and pitches.
  // Writes the alteration of every head on the staff that shows an
  // accidental (parentheses excepted) into the table at its step.
  void CollectAccidentals(TAccidentalTable& table, int32_t staffBits) const;
  void RecomputeHeadSteps(int32_t staffBits);
  void RecomputeHeadAlterations(int32_t staffBits);
  void CollectPitches(TPitchList& list) override;
  // A (head, MIDI pitch) pair for every head, in head order.
  void CollectHeadPitches(TPitchList& list) const;
  void RefreshHeadPitches();

  // The stem with its flags, the marks, the heads with their accidentals,
  // the dots and the ledger lines.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
  // The items a click finds: the chord's outline, each head with its
  // accidental area (kind kAccidentalArea), and the articulation areas above
  // and below (kinds kArticulationAreaAbove and kArticulationAreaBelow).
  void BuildDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space, std::vector<int32_t>& newItems) override;

  // Articulations.
  const TArticulations& GetArticulations() const { return m_articulations; }
  // Takes the record and makes the MIDI groups that play it afresh.
  void SetArticulations(const TArticulations& record);
  // Undoable; nothing is recorded when the record stays.
  void ChangeArticulations(CEditTransaction& transaction, const TArticulations& record);
  // One step "Change articulation": the mark of the kind (1 staccato ... 15
  // inverted mordent) is set, above the notes or below.
  void ChangeArticulation(CEditTransaction& transaction, int kind, bool above);
  // One step "Delete articulation": the marks and the fermata of one side go.
  void DeleteArticulations(CEditTransaction& transaction, bool above);
  // The palette tool of the first mark in the articulation area above
  // (flag 0x200) or below (0x400); 0 without one.
  uint32_t GetArticulationTool(uint32_t flags) const;
  // Groups of a chord read from a file, or built before its measure had a
  // MIDI twin, are made here; the existing ones take the heads' notes again.
  void RefreshMidiTwins() override;
  // Sets (below the notes) or clears the mark of the kind; a mark already
  // set keeps its side.
  void ToggleArticulation(CEditTransaction& transaction, int kind, bool on);
  void ToggleHalfBeamDirection(CEditTransaction& transaction);
  int32_t GetParam(int index) const override;
  void SetParam(int index, int32_t value) override;
  bool IsSounding() const override { return true; }
  bool IsGrace() const override;

  // The palette command of the duration code.
  uint32_t GetPaletteTool() const;
  // The palette's further queries; the articulation area (0x200) has none.
  uint32_t GetGraceTool(uint32_t flags) const;
  uint32_t GetDotsTool(uint32_t flags) const;
  // The head shape of a chord with exactly one head; 0 otherwise.
  uint32_t GetHeadTool() const;
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;

  // Heads shared between voices and found on the page image.
  // Every head equal to the given one (every head without one) takes the
  // shape.
  void SetHeadShapeForMatching(CEditTransaction& transaction, const CNoteChunk* head, int32_t shape);
  // Opposite stems and, head by head until one list ends, the same heads.
  bool SameHeadsAs(const CStemChunk& other) const;
  void SumHeadImageWidths(int32_t& sum, int32_t& count) const;
  CNoteChunk* FindNearestHead(int32_t x, int32_t y, bool right, bool pointBelow) const;

  // CScoreObject
  void Select() override;
  void Deselect() override;
  void Mark() override;
  void Unmark() override;
  void Collect(CScoreObjectList& list) override;
  // CChunk
  bool HasContent() const override { return !m_heads.empty(); }
  CChunk* FindChildById(uint32_t id) const override;
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  // The stem handle at the stem's end, for an unbeamed chord of a half note
  // or shorter: a beam sets the stems it holds.
  void RegisterHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices, const TDisplayItem* selected);
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;
  void SaveDependents(CZidWriter& writer, bool copyMarkedOnly) const override;
  // Undo restores what a new chord would lack; the heads go first.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  // The record.
  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;
  void ResolveReference(CScoreObject* object) override;
  void AfterLoad() override;
  // The converter of old files names heads and spans by id.
  void AddStoredHeadId(uint32_t id);
  void AddStoredSpanId(uint32_t id);

 protected:
  CStemChunk(uint32_t tag, uint32_t id, int32_t durationCode, int32_t dots);
  // Beside the tuplets: the chord's slurs, crescendos, octave lines and
  // trills (a trill's start follows the caller's keep alone).
  void CollectAnchoredSpans(std::vector<TAnchoredSpan>& spans, const CMeasure* onlyIn) const override;
  // A head that left the chord falls silent; the chord's groups and lines
  // then take the heads left (a two-chord tremolo its new last head) before
  // the bar is rebuilt.
  void SilenceRemovedHead(CNoteBaseChunk* head);

 private:
  CBeamChunkData* BeamWithNeighbours(CEditTransaction& transaction, bool before, bool after);
  CBeamChunkData* JoinBeam(CEditTransaction& transaction, CBeamChunkData* beam);
  // The beam named by the record takes the chord.
  void ResolveBeam(CBeamChunkData* beam);
  // Index of the extent arrays for a position's staff bits.
  static size_t StaffSlot(int32_t position);

  THeadList m_heads;
  int32_t m_topCode = 0;
  int32_t m_bottomCode = 0;
  std::array<int32_t, 3> m_leftHigh{};
  std::array<int32_t, 3> m_leftLow{kNoLow, kNoLow, kNoLow};
  std::array<int32_t, 3> m_rightHigh{};
  std::array<int32_t, 3> m_rightLow{kNoLow, kNoLow, kNoLow};
  TArticulations m_articulations;
  uint8_t m_hasDisplacedHeads = 0;
  int32_t m_stemLength;
  // The length the beam gives the stem; kNoBeamStemLength for none.
  int32_t m_beamStemLength = kNoBeamStemLength;
  std::vector<CAll8ChunkData*> m_octaveLines;
  CLongTremoloChunkData* m_tremolo = nullptr;
  std::vector<CDynamicsChunkData*> m_dynamicsSpans;
  std::vector<CTrillChunkData*> m_trillLines;
};
