#pragma once
// An arpeggio ('arpg') of a time column: the wavy line before the chords
// that spreads the notes between its lower and upper limit. Arpeggios of the
// same moment on neighbouring staves link into a chain (each knows the one
// above and the one below), drawn and played as one.

#include <cstddef>
#include <cstdint>

#include "score/chunks/Chunk.h"
#include "score/file/UnreadPayload.h"
#include "score/model/Tags.h"

class CMidiArpeggio;
class CVerticalEventChunk;

class CArpeggioChunk : public CChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kArpeggio; }
  // The selection-filter test that the display item's hit test asks.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  // No limit: every note of the column.
  static constexpr int32_t kNoUpperLimit = 0x7fffffff;
  static constexpr int32_t kNoLowerLimit = 0;
  // The spread a new arpeggio plays with (a quarter of the duration).
  static constexpr int32_t kDefaultSpread = 32;

  CArpeggioChunk(uint32_t id, int32_t direction) : CChunk(tags::kArpeggio, id), m_direction(direction) {}
  // Its column forgets it, its neighbours lose their link to it, and the
  // performance group it owns goes with it.
  ~CArpeggioChunk() override;
  CArpeggioChunk(const CArpeggioChunk&) = delete;
  CArpeggioChunk& operator=(const CArpeggioChunk&) = delete;

  // A new arpeggio of the direction in the column; null when the column
  // holds one already.
  static CArpeggioChunk* InsertArpeggio(CEditTransaction& transaction, CVerticalEventChunk* column,
                                        int32_t direction);

  // The MIDI twin, a note group; none before the MIDI build makes it.
  CMidiArpeggio* GetMidiArpeggio() const;
  // The group takes the MIDI notes it covers afresh.
  void UpdateMidi();

  CVerticalEventChunk* GetColumn() const { return m_column; }
  // The plain link; the column takes the arpeggio with SetArpeggio.
  void SetColumn(CVerticalEventChunk* column) { m_column = column; }
  // The column forgets the arpeggio, which is deleted when asked.
  void RemoveFromColumn(bool destroy);
  int32_t GetDirection() const { return m_direction; }
  // Staff positions of the notes it covers.
  int32_t GetUpperLimit() const { return m_upper; }
  int32_t GetLowerLimit() const { return m_lower; }
  void SetRange(int32_t upper, int32_t lower);
  void ChangeRange(CEditTransaction& transaction, int32_t upper, int32_t lower);
  // Whether a note at the staff position is spread by this arpeggio.
  bool Covers(int32_t position) const;
  // A drag of the top (0) or bottom (1) handle to the position code: the
  // other limit gives way when passed.
  void DragLimitHandle(CEditTransaction& transaction, int32_t handle, int32_t positionCode);
  int32_t GetSpread() const { return m_spread; }
  void SetSpread(int32_t spread) { m_spread = spread; }
  // The whole chain takes the spread.
  void SetPlayMode(int32_t spread);
  // Undoable.
  void ChangeProperty(CEditTransaction& transaction, int32_t spread);

  // The chain.
  CArpeggioChunk* GetArpeggioAbove() const { return m_above; }
  CArpeggioChunk* GetArpeggioBelow() const { return m_below; }
  CArpeggioChunk* GetChainTop();
  void SetLinkedArpeggio(CArpeggioChunk* below, bool bothWays);
  void SetArpeggioAbove(CArpeggioChunk* above, bool bothWays);
  void Connect(CEditTransaction& transaction, CArpeggioChunk* below);
  // Unlinks the arpeggio above or below; nothing for any other.
  void Disconnect(CEditTransaction& transaction, CArpeggioChunk* other);
  // Links read from a file that do not pair up into a simple chain go.
  void DropBrokenLinks();
  // The arpeggios above and below are known by their ids until they are
  // linked.
  uint32_t GetStoredLinkId(bool below) const { return StoredId(kLinkList, below ? 1 : 0); }

  // The column's may-move test and move, over the linked columns too.
  bool CanMoveColumns(int32_t position, bool upwards, bool downwards) const;
  void MoveColumns(CEditTransaction& transaction, int32_t position, bool upwards, bool downwards);

  // The widest accidental reach of the columns of the chain in the
  // directions asked, plus 2 (quarters of a head width).
  int32_t GetChainWidth(bool upwards, bool downwards) const;
  // Left of the column at x, clear of the accidentals of the whole chain;
  // unit is the staff line spacing.
  void GetHorizontalExtent(int32_t x, int32_t unit, int32_t& left, int32_t& right) const;
  // The arpeggio's item over its extent and limits, and the handle items on
  // the chain's ends.
  void RegisterItems(TDisplayItemPool& pool, int32_t x, int32_t unit, std::vector<int32_t>& newItems);
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;

  // The chain goes whole: each arpeggio keeps its limits and spread for undo.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;

  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;
  void ResolveReference(CScoreObject* object) override;
  void AfterLoad() override { DropBrokenLinks(); }

 private:
  static constexpr size_t kColumnList = 0;
  static constexpr size_t kLinkList = 1;

  CVerticalEventChunk* m_column = nullptr;
  CArpeggioChunk* m_above = nullptr;
  CArpeggioChunk* m_below = nullptr;
  int32_t m_direction;
  int32_t m_upper = kNoUpperLimit;
  int32_t m_lower = kNoLowerLimit;
  int32_t m_spread = kDefaultSpread;
  TUnreadPayload m_unread;
};
