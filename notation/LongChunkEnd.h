#pragma once
// The start ('xxx[') or end ('xxx]') marker of a span in a measure.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "score/file/UnreadPayload.h"
#include "score/chunks/MeasureChunk.h"

class CLongChunkData;
class CPageLine;

class CLongChunkEnd : public CMeasureChunk {
 public:
  CLongChunkEnd(uint32_t id, uint32_t tag) : CMeasureChunk(id, tag) {}
  // A linked marker's span forgets it.
  ~CLongChunkEnd() override;
  CLongChunkEnd(const CLongChunkEnd&) = delete;
  CLongChunkEnd& operator=(const CLongChunkEnd&) = delete;

  CLongChunkData* GetSpan() const { return m_span; }
  // The plain link, for the span's side of attaching and detaching.
  void SetSpanLink(CLongChunkData* span) { m_span = span; }
  bool IsStartTag() const { return (GetTag() & 0xFF) == '['; }
  // Whether the marker is its span's start (end) marker.
  bool IsStartOfSpan() const;
  bool IsEndOfSpan() const;
  bool IsSpanEnd() const override { return true; }

  // Moves the marker to a position of its measure (below 0 or above 0x8000:
  // into the neighbouring measure, unless the line ends there), never past
  // the span's other end in the same measure.
  void MoveToPosition(const CPageLine& line, int32_t position, CEditTransaction& transaction);
  // The same from an x on the page line; the span is rebuilt and laid out.
  void MoveToPageX(const CPageLine& line, int32_t x, CEditTransaction& transaction);

  // A marker that arrives in a measure of its span's staff links to it.
  bool Attach(CMeasure* measure) override;
  // Through the span; -1 when unlinked.
  int32_t GetVoice() const override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  void SetCopyMark(bool value) override;
  // The span named by the stored id.
  void ResolveReference(CScoreObject* object) override;

  // True for a marker tag (a span kind followed by '[' or ']').
  static bool IsMarkerTag(uint32_t tag);
  // The span is known by its id (entry 1 of the stored references) until the
  // span kinds link their markers.
  void SetStoredSpanId(uint32_t id);
  uint32_t GetStoredSpanId() const { return StoredId(kSpanList); }
  // The markers of octave lines, crescendo words, hairpins, slurs and tuplets
  // belong to a voice of their span.
  bool AppliesVoiceTest() const;
  // Copy mark: whether the span's voice is one of the listed voices (no
  // rule for a span of every voice here, unlike the span's own).
  void MarkForVoices(const int32_t* voices, int32_t count);
  void MarkIfVoices(const int32_t* voices, int32_t count) { MarkForVoices(voices, count); }

  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  static constexpr size_t kSpanList = 1;
  CLongChunkData* m_span = nullptr;
  TUnreadPayload m_unread;
};
