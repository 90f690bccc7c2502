#pragma once
// The base of rests and chords: a symbol that takes time in one voice slot of
// a time column. It carries the written value (duration code and dots), the
// voice bookkeeping, the fermata and the tuplets that scale it, and computes
// its length in score time.

#include <cstdint>
#include <vector>

#include "notation/ChordLayoutQueue.h"
#include "score/file/UnreadPayload.h"
#include "score/chunks/Chunk.h"
#include "score/chunks/VeBaseChunk.h"
#include "score/layout/PageImageRect.h"
#include "score/model/Tags.h"

class CBeamChunkData;
class CPasteAssociationsMap;
class CDynaSymbolChunk;
class CLongChunkData;
class CMidiArticulationGroup;
class CMidiFermata;
class CMidiVelocityAsMod;
class CMeasure;
class CTupletChunkData;
class CVerticalEventChunk;
struct TAnchoredSpan;

// Parameters by index (chords add more).
enum EDurationParam : int {
  kDurationParamDots = 0,
  kDurationParamVoiceOrder = 1,
  kDurationParamCode = 2,
  kDurationParamFermata = 3,
  kDurationParamFermataLength = 4,
};

class CDurationChunk : public CChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kStem || object->GetTag() == tags::kTabStem || object->GetTag() == tags::kRest; }
  static constexpr int32_t kWholeNote = 2;
  // The application option that gives a new chunk its fermata prolongation.
  static constexpr int32_t kFermataLengthOption = 1066;
  // The program setting that carries chord velocities as modulation.
  static constexpr int32_t kVelocityAsModulationOption = 1825;
  static constexpr int32_t kDefaultFermataLength = 50;

  CDurationChunk(uint32_t tag, uint32_t id, int32_t durationCode, int32_t dots);
  // Leaves every tuplet.
  ~CDurationChunk() override;

  CVerticalEventChunk* GetColumn() const { return m_column; }
  CMeasure* GetMeasure() const;
  // The column's horizontal position in its measure; 0 while detached.
  int32_t GetColumnPosition() const;
  // Places the chunk in the column at its voice (-1: the first free slot).
  // On failure the chunk stays without a column. A former column lets it go.
  bool SetColumn(CVerticalEventChunk* column);
  // Leaves the column (voice -1); deleted when asked, and then gone on
  // return.
  void RemoveFromColumn(bool deleteIt);
  // The plain link, for the column's side.
  void SetColumnLink(CVerticalEventChunk* column) { m_column = column; }
  // The dynamics mark that governs the column, or null.
  CDynaSymbolChunk* GetDynamicsMark() const;
  // The column's id as the single stored reference, for the converter of
  // older files.
  void SetStoredOwnerId(uint32_t id);
  // Into the column at the voice. When the column refuses it, the chunk goes
  // back to the column and voice it had: it is never left without a place.
  bool MoveToColumn(CVerticalEventChunk* column, int32_t voice);
  // Into another column, at its first free voice.
  bool ChangeColumn(CEditTransaction& transaction, CVerticalEventChunk* column);

  // Length in score time; unless raw, less the time grace notes take before
  // the chunk.
  int32_t GetDuration(bool raw) const;
  int32_t GetStartTime() const;
  int32_t GetStartTimeLessOffset() const;

  int32_t GetVoice() const override { return m_voice; }
  // The column tells the chunk its slot. A chunk without a voice order takes
  // voice + 1.
  virtual void SetVoice(int32_t voice);
  int32_t GetPermanentVoice() const { return m_permanentVoice; }
  virtual void SetPermanentVoice(int32_t voice) { m_permanentVoice = voice; }
  void ChangeVoice(CEditTransaction& transaction, int32_t voice) override;
  void ChangePermanentVoice(CEditTransaction& transaction, int32_t voice);
  void ClearPermanentVoice(CEditTransaction& transaction);
  // The voice order: the column sorts its occupied slots by it.
  uint8_t GetDisplayByte() const { return m_voiceOrder; }
  void SetDisplayByte(uint8_t value) { m_voiceOrder = value; }

  int32_t GetDurationCode() const { return m_durationCode; }
  int32_t GetDots() const { return m_dots; }
  int32_t GetFermata() const { return m_fermata; }
  int32_t GetFermataLength() const { return m_fermataLength; }
  int32_t GetHalfBeamDirection() const { return m_halfBeamDirection; }
  void SetHalfBeamDirection(int32_t direction) { m_halfBeamDirection = direction; }
  // Setters that a tremolo partner follows.
  void SetDurationCode(int32_t code);
  void SetDots(int32_t dots);
  // A fermata gets its note group when the measure has a MIDI twin; value
  // 0 deletes the group.
  void SetFermata(int32_t value);
  CMidiFermata* GetFermataTwin() const { return m_fermataTwin; }
  // The group of a fermata made after the chunk was placed; none without a
  // fermata or a MIDI twin of the measure.
  CMidiFermata* EnsureFermataTwin();
  // A sounding chunk keeps a velocity-as-modulation group while the program
  // setting for it is on, and none while it is off.
  void UpdateVelocityModifier();
  CMidiVelocityAsMod* GetVelocityTwin() const { return m_velocityTwin; }
  void SetFermataLength(int32_t percent);
  // The MIDI groups that play a chord's articulations, in the order groups
  // run; each is bound to this chunk while listed, and owned.
  const std::vector<CMidiArticulationGroup*>& GetArticulationGroups() const { return m_articulationGroups; }
  void AddArticulationGroup(CMidiArticulationGroup* group);
  // Unbinds the group; the caller takes it.
  void RemoveArticulationGroup(CMidiArticulationGroup* group);
  void RemoveAllArticulationGroups();
  // The groups take the notes of the heads afresh, the fermata its measures.
  virtual void RefreshMidiTwins();
  // Time cut from the start by grace notes sounding before the chunk.
  int32_t GetShortening() const { return m_graceLeadIn; }
  void SetShortening(int32_t time) { m_graceLeadIn = time; }
  // Quarters of a head width, set by the column's layout, which a read waits
  // for.
  int32_t GetHorizontalShift() const {
    LayOutMarkedChords();
    return m_horizontalShift;
  }
  void SetHorizontalShift(int32_t shift) { m_horizontalShift = shift; }
  const TPageImageRect& GetImageRect() const { return m_imageRect; }
  void SetImageRect(const TPageImageRect& rect) { m_imageRect = rect; }

  virtual int32_t GetParam(int index) const;
  virtual void SetParam(int index, int32_t value);
  bool ChangeParam(CEditTransaction& transaction, int index, int32_t value);
  void ChangeDurationCode(CEditTransaction& transaction, int32_t code);
  void ChangeFermata(CEditTransaction& transaction, int32_t value);
  void ChangeVoiceOrder(CEditTransaction& transaction, int32_t value);
  // Relative adds to the dots there are; the result is held to 0..6.
  void ChangeDots(CEditTransaction& transaction, int32_t count, bool relative);
  void ChangeVisibility(CEditTransaction& transaction, bool hidden);
  // A copy in the column's voice, recorded in the map, for pasting and
  // copying whole staves; null where the kind has no copy.
  virtual CDurationChunk* CopyToColumn(CVerticalEventChunk* column, int32_t voice, CEditTransaction& transaction,
                                       CPasteAssociationsMap& map) const {
    (void)column, (void)voice, (void)transaction, (void)map;
    return nullptr;
  }

  // The beam the chunk belongs to, or null. Setting it has the beams on
  // both sides update their chord lists.
  CBeamChunkData* GetBeam() const { return m_beam; }
  void SetBeam(CBeamChunkData* beam);

  CTupletChunkData* GetTuplet(int index) const;
  int GetTupletCount() const { return static_cast<int>(m_tuplets.size()); }
  void AddTuplet(CTupletChunkData* tuplet);
  void RemoveTuplet(CTupletChunkData* tuplet);

  // The markers of the spans that end (start) at this chunk's column go to
  // position of the chunk's measure: those in another measure only with
  // force; with keep, an end already at or after the position (a start at
  // or before it) stays, and a span of one anchor keeps its start so too.
  // Given a list, the moved spans are added to it and laid out by the caller.
  void MoveSpanEnds(CEditTransaction& transaction, int32_t position, bool force, bool keep,
                    std::vector<CLongChunkData*>* moved = nullptr);
  void MoveSpanStarts(CEditTransaction& transaction, int32_t position, bool force, bool keep,
                      std::vector<CLongChunkData*>* moved = nullptr);

  virtual bool IsSounding() const { return false; }
  virtual bool IsGrace() const { return false; }
  virtual bool HasTremolo() const { return false; }
  virtual CDurationChunk* GetTremoloPartner() const { return nullptr; }
  virtual bool IsTremoloStart() const { return false; }
  virtual void MoveVertically(CEditTransaction& transaction, int32_t steps, int32_t staves) {
    (void)transaction, (void)steps, (void)staves;
  }
  virtual void DrawLedgerLines(IScorePainter& painter, int32_t side) { (void)painter, (void)side; }
  // Items of the chunk's own beside its column's, for kinds that are hit
  // apart from the column; x is the column's item x.
  virtual void BuildDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space, std::vector<int32_t>& newItems) {
    (void)pool, (void)x, (void)space, (void)newItems;
  }
  // The highlight goes, and from a chord's heads too.
  void ClearHighlightWithHeads() { Unmark(); }
  virtual void CollectPitches(TPitchList& list) { (void)list; }
  // Before the staff changes its form (percussion, tablature, five lines)
  // the rest or chord leaves the selection: the conversion takes it away.
  virtual void PrepareForFormChange() { Deselect(); }

  // Without recording the chunk leaves its column and is deleted.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;
  void PrepareReferences() override;

 protected:
  // The fields every duration chunk stores, in their order.
  void ReadDurationPayload(CZidReader& reader, TZidLoadContext& context);
  void WriteDurationPayload(CZidWriter& writer) const;
  // The column lays itself out again.
  void RelayoutColumn() const;
  // The spans anchored at the chunk's column: its tuplets (chords add their
  // lines). Spans whose markers all lie outside onlyIn may be left out.
  virtual void CollectAnchoredSpans(std::vector<TAnchoredSpan>& spans, const CMeasure* onlyIn) const;

 private:
  CVerticalEventChunk* m_column = nullptr;
  int32_t m_durationCode;
  int32_t m_halfBeamDirection = 1;
  int32_t m_voice = -1;
  int32_t m_permanentVoice = -1;
  int32_t m_graceLeadIn = 0;
  int32_t m_dots;
  int32_t m_horizontalShift = 0;
  uint8_t m_voiceOrder = 0;
  std::vector<CTupletChunkData*> m_tuplets;
  CBeamChunkData* m_beam = nullptr;
  int8_t m_fermata = 0;
  // Owned.
  CMidiFermata* m_fermataTwin = nullptr;
  CMidiVelocityAsMod* m_velocityTwin = nullptr;
  std::vector<CMidiArticulationGroup*> m_articulationGroups;
  int8_t m_fermataLength;
  TPageImageRect m_imageRect;
  // What a subclass without a reader of its own leaves after these fields.
  TUnreadPayload m_unread;
};
