#pragma once
// A time column ('vert'): one instant of a measure. It owns up to four
// duration chunks (rests and chords), one per voice slot, and an optional
// arpeggio, and keeps the lyric syllables sung at that instant, one per verse.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "score/chunks/PitchGroup.h"
#include "score/chunks/VeBaseChunk.h"
#include "score/chunks/VerticalText.h"
#include "score/model/Tags.h"

class CArpeggioChunk;
class CDurationChunk;
class CDynaSymbolChunk;
class CLongChunkData;
class CNoteChunk;
class CSelection;
class CTempoChunkData;
class CVisitingVe;
class ITextMeasure;

// Where a column's lyrics are drawn: the column and its x on the line.
struct TLyricPlace {
  const class CVerticalEventChunk* column = nullptr;
  int32_t x = 0;
};

class CVerticalEventChunk : public CVeBaseChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kVertical; }
  static constexpr int kVoiceCount = 4;

  explicit CVerticalEventChunk(uint32_t id);
  // Destroys the voices and the arpeggio; the visiting copies forget it.
  ~CVerticalEventChunk() override;

  // Voice slots.
  CDurationChunk* GetVoiceChunk(int32_t slot) const;
  int32_t FindFreeVoice() const;
  // A palette mark (1 staccato ... 15 inverted mordent) set on every
  // selected chord of the voices, above the notes or below.
  void ApplyArticulationToSelection(CEditTransaction& transaction, int kind, bool above);
  bool IsVoiceFree(int32_t slot) const;
  bool HasAnyVoice() const;
  int32_t CountVoices(bool chordsOnly) const;
  // The chunk joins the column in the slot (-1: the first free one). False,
  // changing nothing, when the slot is busy.
  bool PlaceVoice(CDurationChunk* chunk, int32_t slot);
  // The column takes a new chunk over in the slot of its voice and answers
  // it; a chunk the column refuses (the slot is busy) is deleted, and null
  // comes back.
  template <class T>
  T* AddVoice(std::unique_ptr<T> chunk) {
    T* placed = chunk.get();
    if (!placed || !placed->SetColumn(this)) return nullptr;
    // The column owns the chunk now.
    (void)chunk.release();
    return placed;
  }
  void RemoveVoice(CDurationChunk* chunk);
  // The chunk in slot goes to otherSlot, chunk takes slot.
  void ExchangeSlot(CDurationChunk* chunk, int32_t slot, int32_t otherSlot);
  // New slot i takes the chunk of old slot order[i].
  void ApplyVoiceOrder(const std::array<int32_t, kVoiceCount>& order);
  // Re-sorts the voice slots to continue the voices around the column, as
  // one undo step when the transaction records. False, with nothing
  // recorded, when the order stays. fixSpans asks that the spans starting at
  // a moved rest or chord follow it; the spans do not yet keep a voice.
  bool ReorderVoices(CEditTransaction& transaction, bool fixSpans);
  // The first occupied slot after the chunk's (from the start when null).
  CDurationChunk* NextVoiceAfter(const CDurationChunk* chunk) const;
  // The occupied slots sorted by their chunks' display bytes; returns the
  // count.
  int32_t VoicesByDisplayByte(std::array<int32_t, kVoiceCount>& indices) const;
  // The chunk in slot keeps that voice; every other chunk that insists on a
  // voice it does not hold gives it up.
  void SetPermanentVoice(CEditTransaction& transaction, int32_t slot);
  // Display bytes 10 upwards from the voice with the lowest note; voices
  // without notes come last.
  void AssignVoiceRanks();
  // Horizontal offsets of the rests and chords and the x of every
  // accidental, so that voices sounding together do not collide.
  void LayoutVoices();
  // Both columns' voices fit into the four slots of one, and no two of
  // them share a beam.
  bool CanMergeWith(const CVerticalEventChunk& other) const;
  // Notes by MIDI pitch, ascending; in a group the longer chord's note
  // first, then the lower voice's.
  void GroupNotesByPitch(TPitchGroups& groups) const;
  int32_t CountNotes() const;
  // Durations of a slot's chunk and the longest of all (0 when empty); raw
  // leaves out what grace notes take before the chunk.
  int32_t GetVoiceDuration(int32_t slot, bool raw) const;
  int32_t GetLongestDuration(bool raw) const;
  // The voices' reach in sub-step units: the largest upper extent (0 when
  // empty) and the smallest lower one (0x7fffffff when empty).
  int32_t GetTopExtent() const;
  int32_t GetBottomExtent() const;
  // The room the voices need before and after the column's anchor, in
  // quarters of the measure's spacing unit (0 when empty): half a head
  // before, a whole head's width more for accidentals; a head after, half a
  // head more per dot.
  int32_t GetLeftRoom() const;
  int32_t GetRightRoom() const;
  // Position codes of the lowest and highest note of the chords (0x7fffffff
  // and 0 when there is none).
  int32_t GetLowestNote() const;
  int32_t GetHighestNote() const;
  // The left end of the chords' leftmost head and the right end of their
  // rightmost head on the page image the score was recognised from
  // (0x7fffffff and 0 when no head has a place there).
  int32_t GetHeadsImageLeft() const;
  int32_t GetHeadsImageRight() const;
  bool HasTablatureChord() const;
  // A tablature note whose fret its string cannot play (outside 0..24), on
  // a string the staff lacks, or sharing its string with another.
  bool HasUnplayableFingering() const;
  // Every tablature note of the column gets its string and fret anew, at the
  // lowest cost; notes beyond the string count, the highest, are deleted.
  // Then the column is laid out again.
  void AssignTablatureStrings(CEditTransaction& transaction);
  // The smallest fret above 0 over the tablature chords' notes; 0x7fffffff
  // when there is none.
  int32_t GetLowestFret() const;
  // The head nearest a point of the page image on the given side; distance
  // receives its weighted squared distance. Null when none is near.
  CNoteChunk* FindNearestNote(int32_t x, int32_t y, bool right, bool pointBelow, int64_t& distance) const;
  // Every voice, or the selected ones, into the selection.
  void SelectVoices(CSelection& selection) const;
  void SelectSelectedVoices(CSelection& selection) const;
  // Every lyric entry's width as drawn; hyphens and extenders have none.
  void MeasureLyrics(const ITextMeasure& measure);

  // Each is one undo step. The voices join the other column while it has a
  // free slot; a voice sharing its display byte with one there is told apart
  // by raising one of the two bytes; a tablature chord joins the other
  // column's tablature chord of the same slot.
  void MergeInto(CEditTransaction& transaction, CVerticalEventChunk* other);
  // The selected voices, deselected and with raised display bytes.
  void MoveSelectedVoicesTo(CEditTransaction& transaction, CVerticalEventChunk* other);
  // Each selected voice goes to a new column of its own, spread between this
  // column and its neighbours in display-byte order.
  void SplitSelectedVoices(CEditTransaction& transaction);
  // The first two selected voices exchange their display bytes; equal bytes
  // are told apart.
  void SwapSelectedVoices(CEditTransaction& transaction);
  // The mean velocity of the notes; 0 without notes.
  int32_t GetAverageVelocity() const;
  void SetVelocity(CEditTransaction& transaction, int32_t value);
  void DeleteVoices(CEditTransaction& transaction);
  void DeleteEmptyChords(CEditTransaction& transaction);
  // Copy marks of the listed slots (and the column's own); the others'
  // cleared when asked.
  void MarkVoices(const int32_t* slots, int32_t count, bool clearOthers);

  CArpeggioChunk* GetArpeggio() const { return m_arpeggio; }
  // Takes the arpeggio; a former one is destroyed.
  void SetArpeggio(CArpeggioChunk* arpeggio);
  // Takes a new arpeggio over and answers it; a former one is destroyed.
  CArpeggioChunk* SetArpeggio(std::unique_ptr<CArpeggioChunk> arpeggio);
  // The arpeggio left the column (it is not destroyed here).
  void ForgetArpeggio(const CArpeggioChunk* arpeggio) {
    if (m_arpeggio == arpeggio) m_arpeggio = nullptr;
  }

  int32_t GetTime() const override { return m_time; }
  void SetTime(int32_t time) { m_time = time; }
  int32_t GetGraceOffset() const { return m_graceOffset; }
  void SetGraceOffset(int32_t offset) { m_graceOffset = offset; }
  bool IsGrace() const { return m_grace != 0; }
  void SetGraceFlag(bool grace) { m_grace = grace ? 1 : 0; }
  void SetGrace(CEditTransaction& transaction, bool grace);
  void ResetGraceTiming();
  CDynaSymbolChunk* GetDynamic() const { return m_dynamic; }
  // Moves the column between the marks' lists.
  void SetDynamic(CDynaSymbolChunk* dynamic);
  // Tempo-change lines over the column; each side tells the other.
  void AddTempoSpan(CTempoChunkData* span);
  void RemoveTempoSpan(CTempoChunkData* span);
  const std::vector<CTempoChunkData*>& GetTempoSpans() const { return m_tempoSpans; }
  int32_t GetEditedVerse() const { return m_editedVerse; }
  void SetEditedVerse(int32_t verse) { m_editedVerse = verse; }

  // Lyrics, one entry per verse.
  int32_t GetLyricCount() const { return static_cast<int32_t>(m_lyrics.size()); }
  TVerticalText GetLyric(int32_t verse) const;
  int32_t GetLyricWidth(int32_t verse) const;
  void SetLyricWidth(int32_t verse, int32_t width);
  int32_t CountLyrics() const;
  // Empty entries at the end of the lyrics go.
  void TrimTrailingLyrics();
  void SetLyric(CEditTransaction& transaction, int32_t verse, const TVerticalText& entry);
  void SetLyricText(CEditTransaction& transaction, int32_t verse, const std::string& text, char separator);
  // The apply step of a lyric change.
  void StoreLyric(const TVerticalText& entry, int32_t verse);
  void DeleteVerse(CEditTransaction& transaction, int32_t verse);
  void InsertVerse(CEditTransaction& transaction, int32_t verse);
  // Every verse but the one being edited; lineEndX bounds the lines drawn at
  // the end of a line.
  void DrawLyrics(IScorePainter& painter, int32_t x, int32_t lineEndX, const TLyricPlace* previous,
                  const TLyricPlace* next) const;

  // The copy of the column in the staff above or below, made on demand.
  CVisitingVe* GetVisitingCopy(int32_t side, bool create);
  // The copy's destruction.
  void ForgetVisitingCopy(const CVisitingVe* copy);
  // Codes with a cross-staff bit are answered by the copy of that side.
  CClefChunk* GetClefFor(int32_t code);
  const TAccidentalTable* GetAccidentalStateFor(int32_t code);
  // Makes the copies that the heads written on the staff above or below show
  // through: copies are never stored, so an opened score makes them again.
  void ShowCrossStaffHeads();
  void Relayout();

  // A new column in the measure at the position, undoable when the
  // transaction records; its id is drawn from the transaction.
  static CVerticalEventChunk* CreateColumn(CEditTransaction& transaction, CMeasure* measure, int32_t position);
  // Deletes the selected voices and a selected arpeggio; returns the first
  // slot still occupied, or deletes the column when none is left.
  CDurationChunk* DeleteSelected(CEditTransaction& transaction);

  // CScoreObject
  void Deselect() override;
  void SetCopyMark(bool value) override;
  bool TakeSelectionAsCopyMark() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void ResolveReference(CScoreObject* object) override;
  bool DropIfIncomplete(CEditTransaction& transaction) override;
  void Collect(CScoreObjectList& list) override;
  // CChunk
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  bool HasContent() const override { return HasAnyVoice(); }
  CChunk* FindChildById(uint32_t id) const override;
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  void SaveDependents(CZidWriter& writer, bool copyMarkedOnly) const override;
  void PrepareReferences() override;
  bool IsSelectedForEdit() const override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;
  // CMeasureChunk
  void ClearMark() override;
  bool Attach(CMeasure* measure) override;
  bool Detach(CMeasure* measure, bool deleteIt, CRemovedList* removed) override;
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  // The columns of the linked arpeggios move along.
  void Move(CEditTransaction& transaction, int32_t position) override;
  // The column alone (with its visiting copies), taking along the markers
  // of the spans that start or end at it: one unit before and after it.
  void MoveOwn(CEditTransaction& transaction, int32_t position);
  // A column with linked arpeggios moves only when every linked column may.
  bool CanMoveTo(int32_t position, int32_t* adjusted) const override;
  bool CanMoveOwnTo(int32_t position, int32_t* adjusted) const;
  void SetPosition(int32_t position) override;
  // The voices are laid out again.
  void UpdateLayout() override;
  bool IsSelectedOrHasSelected(uint32_t tag) const override;
  // A new column at the same place of the target (plus the offset, carried
  // into the following measures), with copies of the voices, the arpeggio
  // and the lyrics; merged into a column standing close by when it can be.
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;
  // CVeBaseChunk
  void ApplyAccidentalState(TAccidentalTable& running) override;
  // The chords' heads on the staff of the bits step the running state and
  // take their steps and alterations; before and after are the tables that
  // hold the state around them.
  void ApplyVoicesToState(TAccidentalTable& running, int32_t staffBits, TAccidentalTable& before,
                          TAccidentalTable& after);
  void DrawLedgerLines(IScorePainter& painter, int32_t side) override;
  void CollectPitches(TPitchList& list) override;

 private:
  // The markers of the voices' spans and of the tempo-change lines that
  // start or end at the column go to one unit before and after position;
  // the spans so moved are listed.
  void CarrySpanMarkers(CEditTransaction& transaction, int32_t position, std::vector<CLongChunkData*>& moved);
  // A voice or arpeggio change: the arpeggio and the voices follow, and the
  // bar column recomputes its times.
  void AfterVoiceChange();
  // The visiting copies leave their measures.
  void DropVisitingCopies();
  CVisitingVe*& CopySlot(int32_t side);

  std::array<CDurationChunk*, kVoiceCount> m_voices{};
  CArpeggioChunk* m_arpeggio = nullptr;
  int32_t m_time = 0;
  int32_t m_graceOffset = 0;
  uint8_t m_grace = 0;
  int32_t m_editedVerse = -1;
  std::vector<TVerticalText> m_lyrics;
  CDynaSymbolChunk* m_dynamic = nullptr;
  std::vector<CTempoChunkData*> m_tempoSpans;
  CVisitingVe* m_copyAbove = nullptr;
  CVisitingVe* m_copyBelow = nullptr;
};

// A new time column at x of the measure, its id from the transaction, as an
// undo step when the transaction records; null without a measure or a
// transaction.
CVerticalEventChunk* InsertTimeColumn(CEditTransaction& transaction, CMeasure* measure, int32_t x);
