#pragma once
// A two-chord tremolo ('tre-'): two chords that alternate rapidly, drawn as
// strokes between their stems. It is anchored by the chords themselves, which
// know it back.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "notation/LongChunkData.h"
#include "score/file/UnreadPayload.h"
#include "score/model/Tags.h"

class CLongTremoloChunk;
class CMidiAltTremolo;
class CPasteAssociationsMap;
class CStemChunk;

class CLongTremoloChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("tre-");
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }
  // Property 2 is the number of strokes, 1 to 4.
  static constexpr int32_t kCountProperty = 2;
  static constexpr int32_t kMinCount = 1;
  static constexpr int32_t kMaxCount = 4;

  // The span makes and owns its MIDI twin, which plays the alternation.
  explicit CLongTremoloChunkData(uint32_t id);
  // Both chords forget the tremolo; the twin goes with it.
  ~CLongTremoloChunkData() override;
  CLongTremoloChunkData(const CLongTremoloChunkData&) = delete;
  CLongTremoloChunkData& operator=(const CLongTremoloChunkData&) = delete;

  // A new tremolo in the first chord's staff joining the two chords.
  static CLongTremoloChunkData* CreateTremoloSpan(CEditTransaction& transaction, CStemChunk* first,
                                                  CStemChunk* second);

  CStemChunk* GetFirstChord() const { return m_first; }
  CStemChunk* GetSecondChord() const { return m_second; }
  // The first chord given starts the tremolo, the next one ends it.
  void AddChord(CStemChunk* chord);
  void RemoveChord(CStemChunk* chord);
  bool LinkChunk(CChunk* chunk, bool associate) override;
  CStemChunk* GetPartner(const CStemChunk* chord) const;
  bool IsStemDown() const;
  int32_t GetCount() const { return m_count; }
  // The chords' extents on their stem side, set by the layout.
  int32_t GetFirstExtent() const { return m_firstExtent; }
  int32_t GetSecondExtent() const { return m_secondExtent; }
  bool IsFirstSegmentOf(const CLongChunk* segment) const;
  bool IsLastSegmentOf(const CLongChunk* segment) const;
  // Bytes of later versions after the count, kept for the next save.
  const std::vector<uint8_t>& GetTail() const { return m_tail.GetBytes(); }
  void SetTail(std::vector<uint8_t> bytes) { m_tail.SetBytes(std::move(bytes)); }

  // Hidden with either chord, or without both.
  bool IsHidden() const override;
  bool IsComplete() const override { return m_first && m_second; }
  int32_t GetProperty(int32_t index) const override;
  void SetProperty(int32_t index, int32_t value) override;
  int32_t GetVoice() const override;
  // The count goes back to 1 first, so that undo restores it; then the
  // chords and the span.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  // The span and markers, then a link to each chord (note) it joins.
  void PushRecreateOps(CMultiOperation& list) override;
  // A tremolo that did not get both chords leaves its staff and is deleted.
  bool DropIfIncomplete(CEditTransaction& transaction) override;

  // The span's layout, then the chords' extents.
  void LayoutSegments() override;
  // A copy with the count, joining the copies of the chords the paste made.
  CLongTremoloChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                             const CPasteAssociationsMap& map) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    (void)shift;
    return CreateFromSelection(staff, transaction, map);
  }
  // Chords on two staves delete the tremolo; on another staff than the
  // tremolo's, it moves there.
  void MoveToEndsStaff(CEditTransaction& transaction) override;
  void UpdateMidiTwin() override;

  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;
  void ResolveReference(CScoreObject* object) override;

 protected:
  // Segments from the first chord's measure to the second's, between their
  // stems; the staff's pass lays them out.
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;
  bool GetEndMeasures(CMeasure*& first, CMeasure*& last) const override;
  int32_t GetStartX() const override;
  int32_t GetEndX() const override;

 private:
  void NotifyTwin(CStemChunk* chord, bool added);

  CStemChunk* m_first = nullptr;
  CStemChunk* m_second = nullptr;
  int32_t m_count = kMinCount;
  int32_t m_firstExtent = 0;
  int32_t m_secondExtent = 0;
  TUnreadPayload m_tail;
  std::unique_ptr<CMidiAltTremolo> m_twin;
};
