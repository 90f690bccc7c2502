#pragma once
// A segment ('xxx~') of a span: the part of the span that crosses one
// measure. Segments exist to be laid out, drawn and hit; the span rebuilds
// them from its ends whenever it changes, and they are never stored.

#include <cstdint>
#include <vector>

#include "score/chunks/MeasureChunk.h"

class CLongChunkData;
class CPageLine;

// The page line a handle of a segment is dragged on: the bar columns of the
// handle's staff row, or the measure's own column alone; left is where the
// measure's column begins on it.
CPageLine LineOfHandle(const TNudgeHandle& handle, const CMeasure& measure, int32_t& left);

class CStaffRow;

class CLongChunk : public CMeasureChunk {
 public:
  // Every segment sits at the end of its measure's content.
  static constexpr int32_t kSegmentPosition = 0x7fff;

  CLongChunk(uint32_t id, uint32_t tag, CLongChunkData* span);
  // The span forgets the segment.
  ~CLongChunk() override;

  CLongChunkData* GetSpan() const { return m_span; }
  // The span lets go of the segment before it goes itself.
  void ForgetSpan() { m_span = nullptr; }

  bool IsFirstSegment() const;
  bool IsLastSegment() const;
  // The vertical value of the handles: the span's base pitch for kinds that
  // have one, else 0.
  virtual int32_t GetHandleHeight() const;

  // Layout units within the bar column, and the lengths of the span's
  // segments before and after this one.
  int32_t GetLeftX() const { return m_leftX; }
  int32_t GetRightX() const { return m_rightX; }
  int32_t GetLengthBefore() const { return m_lengthBefore; }
  int32_t GetLengthAfter() const { return m_lengthAfter; }
  void SetExtent(int32_t leftX, int32_t rightX) { m_leftX = leftX, m_rightX = rightX; }
  void SetLengths(int32_t before, int32_t after) { m_lengthBefore = before, m_lengthAfter = after; }

  // The unrolled frame: the whole span laid on one line runs from the
  // segment's left edge less GetUnrolledLeft to its right edge plus
  // GetUnrolledRight; spacing is the staff line spacing.
  int32_t GetUnrolledLeft(int32_t spacing) const;
  int32_t GetUnrolledRight(int32_t spacing) const;
  // The span's segments on a page line's row around this one: the lengths of
  // those before and after it on the row, and whether the span comes from or
  // goes on to another line. A span broken by a line break is drawn as a
  // whole of its own on each line.
  struct TRowRun {
    int32_t before = 0;
    int32_t after = 0;
    bool continues = false;
    bool goesOn = false;
  };
  TRowRun GetRowRun(const CStaffRow& row) const;
  // The kind's offsets at the span's true ends, 0 elsewhere.
  int32_t GetStartExtension(int32_t spacing) const;
  int32_t GetEndExtension(int32_t spacing) const;

  // Segments share their span's hidden flag, voice and deletion.
  bool IsHidden() const override;
  void SetHidden(bool hidden) override;
  int32_t GetVoice() const override;
  void ChangeVoice(CEditTransaction& transaction, int32_t voice) override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  bool IsSpanSegment() const override { return true; }
  // Rescaling or respacing its bar moves every chunk: a segment stays put.
  void SetPosition(int32_t position) override {
    (void)position;
    CMeasureChunk::SetPosition(kSegmentPosition);
  }
  bool IsShown() const override;
  // Selecting a segment selects its span.
  bool IsSelected() const override;
  void Select() override;
  void Deselect() override;

  // Handles on the span's ends: 5 on the first segment (the start and the
  // height), 6 on the last (the end and the height).
  static constexpr int32_t kHandleStart = 5;
  static constexpr int32_t kHandleEnd = 6;
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  // Bit 4 of the handle moves the height, bit 2 the end marker, else bit 1
  // the start marker, to x of the segment's measure.
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;

  // Rebuilt, never stored.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const override;
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;

 protected:
  // Lines drawn at a base pitch are hit within half a line distance of it,
  // from the left edge to the right edge and the line's end extension.
  void AddToDisplayList(TDisplayItemPool& pool, int32_t xOffset, int32_t space, std::vector<int32_t>& newItems);
  // One display item over the segment's width, between two fine positions.
  void AddDisplayStrip(TDisplayItemPool& pool, int32_t xOffset, int32_t bottom, int32_t top,
                       std::vector<int32_t>& newItems, int32_t rightExtension = 0);

 private:
  CLongChunkData* m_span;
  int32_t m_leftX = 0;
  int32_t m_rightX = 0;
  int32_t m_lengthBefore = 0;
  int32_t m_lengthAfter = 0;
};
