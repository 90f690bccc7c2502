#pragma once
// A beam ('bea-'): joins the stems of consecutive chords. It has no markers;
// its extent is its first and last chord, and it owns the straight beam line,
// kept as two position codes, at the first and at the last chord.

#include <cstdint>
#include <vector>

#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CDurationChunk;
class CMeasure;
class CPasteAssociationsMap;
class CStemChunk;
class IScorePainter;
struct TBeamRecord;

class CBeamChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("bea-");
  // Bits of a position code that say which staff it lies on.
  static constexpr uint32_t kPlacementBits = 0x2f000000u;
  static constexpr int32_t kNewPosition = 0x8801000;

  explicit CBeamChunkData(uint32_t id) : CLongChunkData(kTag, id) {}
  // Every chord forgets the beam.
  ~CBeamChunkData() override;

  // Chords, in beam order.
  const std::vector<CStemChunk*>& GetChords() const { return m_chords; }
  int32_t GetStemCount() const { return static_cast<int32_t>(m_chords.size()); }
  CStemChunk* GetFirstStem() const { return m_chords.empty() ? nullptr : m_chords.front(); }
  CStemChunk* GetLastStem() const { return m_chords.empty() ? nullptr : m_chords.back(); }
  // The chord after / before the given one; null at the ends or for a chord
  // not in the beam.
  CStemChunk* GetNextStem(const CDurationChunk* chord) const;
  CStemChunk* GetPrevStem(const CDurationChunk* chord) const;
  // The chord takes the beam (its own link first), then the chords are put
  // in order. Rests are never beamed.
  void AddStem(CDurationChunk* chord);
  void RemoveStem(CDurationChunk* chord);
  void DissociateStem(CEditTransaction& transaction, CDurationChunk* chord);
  // By bar column, then by the column's place in the measure; a chord
  // without a column comes first.
  void SortChords();

  bool IsValid() const override { return m_chords.size() >= 2; }
  bool IsCrossMeasure() const;
  bool IsOnTablature() const;
  bool IsFirstStemDown() const;
  bool IsFirstGrace() const;
  // The first chord's voice; -1 without chords.
  int32_t GetVoice() const override;
  // The voice (or permanent voice) change of every chord.
  void ChangeChordsVoice(CEditTransaction& transaction, int32_t voice);
  void ChangeChordsPermanentVoice(CEditTransaction& transaction, int32_t voice);

  // The beam line. Both ends always carry the same placement bits: setting
  // one end gives the other its bits.
  int32_t GetStartPosition() const { return m_startPosition; }
  int32_t GetEndPosition() const { return m_endPosition; }
  void SetStartPosition(int32_t code);
  void SetEndPosition(int32_t code);
  void ChangeStartPosition(CEditTransaction& transaction, int32_t code);
  void ChangeEndPosition(CEditTransaction& transaction, int32_t code);

  // The side of the beam from its first chord's stem, the last chord's stem
  // turned to match, and both ends at least five steps beyond every head.
  void ComputeDirection(CEditTransaction& transaction);
  // The beam line mirrored across the first and last chord's heads.
  void FlipBeam(CEditTransaction& transaction);
  // The other beam's chords join this one; the other beam goes.
  void AbsorbBeam(CEditTransaction& transaction, CBeamChunkData* other);
  // The chords after (before) the given one move to a new beam.
  void SplitAfter(CEditTransaction& transaction, CStemChunk* chord);
  void SplitBefore(CEditTransaction& transaction, CStemChunk* chord);

  // Values of the last layout (the total length is the span's).
  int32_t GetRise() const { return m_rise; }
  int32_t GetFirstStemEnd() const { return m_firstStemEnd; }
  // Total length as given (at least 1); rise and first stem end from the
  // chords.
  void SetLayoutValues(int32_t totalLength);
  // Every chord's stem reaches the line at its place along the beam: its x
  // plus the length of the beam's segments before its measure.
  void LayoutStems();
  uint32_t GetFlagWord() const { return m_flagWord; }
  // The records of the beam's chords in the measure, their lines counted:
  // record 0 stands for the beam's last chord before the measure, the last
  // record (at the measure's width) for its first chord after it. Empty when
  // no chord of the beam lies in the measure.
  std::vector<TBeamRecord> RecordsInMeasure(const CMeasure& measure) const;
  // The lines of one measure's part of the beam, from the records of its
  // chords (see BeamGeometry.h): origin is the unrolled x where the beam
  // starts, spacing the measure's line spacing. Stubs are half as long for
  // grace chords and on tablature.
  void DrawLines(IScorePainter& painter, const std::vector<TBeamRecord>& records, int32_t origin, int32_t spacing,
                 uint32_t flags) const;

  // CLongChunkData
  bool IsHidden() const override;
  bool IsComplete() const override { return !m_chords.empty(); }
  bool LinkChunk(CChunk* chunk, bool associate) override;
  // Positions recorded first, every chord unlinked, then the beam goes.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  // The span and markers, then a link to each chord (note) it joins.
  void PushRecreateOps(CMultiOperation& list) override;
  // Entry 2: the chord ids.
  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;
  void ResolveReference(CScoreObject* object) override;
  void AfterLoad() override;
  // A beam that found none of its chords leaves its staff and is deleted.
  bool DropIfIncomplete(CEditTransaction& transaction) override;
  // The chords sorted, one segment a measure from the first chord's to the
  // last one's, their extents placed; the stems wait for the layout.
  void RebuildSegments() override;
  // The segments' extents, then the stems.
  void LayoutSegments() override;
  // Chords on two staves delete the beam; chords all on another staff take
  // it there.
  void MoveToEndsStaff(CEditTransaction& transaction) override;
  // A new beam in the staff joining the copies of this beam's chords, its
  // line moved with the copied heads. Null when it could not be made.
  CBeamChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                      const CPasteAssociationsMap& map) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    (void)shift;
    return CreateFromSelection(staff, transaction, map);
  }

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;
  // The measures of the first and the last chord.
  bool GetEndMeasures(CMeasure*& first, CMeasure*& last) const override;
  // The stems of the first and the last chord.
  int32_t GetStartX() const override;
  int32_t GetEndX() const override;

 private:
  // Moves the chords of [from, to) of this beam to a new beam, last first.
  void MoveChordsToNewBeam(CEditTransaction& transaction, size_t from, size_t to);

  std::vector<CStemChunk*> m_chords;
  int32_t m_rise = 0;
  int32_t m_firstStemEnd = 0;
  int32_t m_startPosition = kNewPosition;
  int32_t m_endPosition = kNewPosition;
  uint32_t m_flagWord = 0;
};

// A new beam in the staff: an undoable step when the transaction records. The
// id comes from the transaction, else from the staff's counter. Null when the
// beam could not be made.
CBeamChunkData* CreateBeamSpan(CEditTransaction& transaction, CStaff* staff);
