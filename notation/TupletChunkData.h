#pragma once
// A tuplet ('tup-'): actual notes played in the time of normal ones. It runs
// from its start marker ('tup[') to its end marker ('tup]') and scales the
// chords and rests of its voice (or of every voice) between them. It draws a
// bracket with its text.

#include <cstdint>
#include <string>
#include <vector>

#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CBeamChunkData;
class CDurationChunk;
class CLongChunkEnd;
class CMeasure;
class CPasteAssociationsMap;
class IScorePainter;

class CTupletChunkData : public CLongChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("tup-");
  static constexpr uint32_t kStartTag = MakeTag("tup[");
  static constexpr uint32_t kEndTag = MakeTag("tup]");
  static constexpr int32_t kNewHeight = 0x8801000;
  // Heights by index.
  static constexpr int32_t kStartHeight = 0;
  static constexpr int32_t kEndHeight = 1;
  // Document options: the bracket's style and where its number goes.
  static constexpr int32_t kAngleOption = 8208;
  static constexpr int32_t kInsideBracketOption = 8209;
  enum EStyle : int32_t { kFlat = 0, kBeamed = 1, kRound = 2, kNone = 3 };

  explicit CTupletChunkData(uint32_t id) : CLongChunkData(kTag, id) {}
  // Every chunk leaves the tuplet.
  ~CTupletChunkData() override;

  int32_t GetActual() const { return m_actual; }
  int32_t GetNormal() const { return m_normal; }
  const std::string& GetText() const { return m_text; }
  void SetNumbers(int32_t actual, int32_t normal, const std::string& text);
  void ChangeNumbers(CEditTransaction& transaction, int32_t actual, int32_t normal, const std::string& text);
  // The recogniser's types 2 to 10; other types change nothing.
  void SetStandardNumbers(int32_t type);
  // The actual number alone for the common pairs, else "actual:normal".
  static std::string StandardTupletText(int32_t actual, int32_t normal);

  // -1: every voice; else 0 to 3. A voice out of range reads as -1.
  int32_t GetVoice() const override { return m_voice; }
  void SetVoice(int32_t voice) override;

  // Index 0 the start height, 1 the end height; other indices read 0 and
  // change nothing.
  int32_t GetHeight(int32_t index) const;
  void SetHeight(int32_t index, int32_t value);
  void ChangeHeight(CEditTransaction& transaction, int32_t index, int32_t value);
  // Both heights six steps under the lowest chunk, or three steps over the
  // highest, by the side the bracket lies on.
  void AutoPlaceHeights(CEditTransaction& transaction);
  // True when the bracket lies under the notes.
  bool IsBelow() const;
  // The document's bracket style; flat without a document.
  int32_t GetStyle() const;
  // Where the end of the bracket is drawn: at the start height in the level
  // styles.
  int32_t GetDrawnEndHeight() const;
  // The bracket from its unrolled start x to its unrolled end x, clipped to
  // the part one measure shows.
  void DrawBracket(IScorePainter& painter, int32_t startX, int32_t clipLeft, int32_t clipRight, int32_t endX,
                   uint32_t flags) const;
  // Handle 1 (the start) or 2 (the end) dragged to the height y. In the
  // level styles the bracket stays level: both heights follow.
  void DragHeight(CEditTransaction& transaction, int32_t handle, int32_t y);

  // The chords and rests under the tuplet, in staff order.
  const std::vector<CDurationChunk*>& GetChunks() const { return m_chunks; }
  CDurationChunk* GetFirstAnchor() const { return m_chunks.empty() ? nullptr : m_chunks.front(); }
  CDurationChunk* GetLastAnchor() const { return m_chunks.empty() ? nullptr : m_chunks.back(); }
  CDurationChunk* GetNextAnchor(const CDurationChunk* chunk) const;
  CDurationChunk* GetPrevAnchor(const CDurationChunk* chunk) const;
  // The chunk's side of the link (CDurationChunk::AddTuplet and RemoveTuplet).
  void AddChunk(CDurationChunk* chunk);
  void RemoveChunk(const CDurationChunk* chunk);
  // Every chunk leaves; then the duration chunks of the tuplet's voice (of
  // every voice for -1) from the start marker up to the end marker join.
  // The bars of the chunks that joined or left time their columns again.
  void RelinkAnchors() override;

  // After layout changes: the tuplet takes the voice of its outermost chord
  // and its markers stretch or shrink to the beams its ends lie in; then the
  // heights are placed again (directly, outside any step).
  void AlignToBeams();
  // Whether the anchored chords are exactly one beam's chords (strict: rests
  // at either end passed over).
  bool IsAlignedWithBeam(bool strict, CBeamChunkData** beamOut) const;
  // Two characters per chunk: the code (from 'A' for chords, 'a' for rests)
  // and the dots (from '0').
  std::string RhythmSignature() const;

  // The palette command of the numbers.
  uint32_t GetPaletteTool() const;
  // What the bracket reaches past the end of the last chunk, for the line
  // spacing s.
  int32_t GetEndOffset(int32_t spacing) const override;

  // CLongChunkData
  bool IsComplete() const override { return true; }
  // One step: the values a new tuplet lacks, the markers, then the tuplet.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  bool ComesBackFromPayload() const override { return true; }
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;
  void AfterLoad() override { RelinkAnchors(); }
  // The markers are the tuplet's own: it links them and deletes them with
  // itself.
  bool LinksMarkers() const override { return true; }
  void ResolveReference(CScoreObject* object) override;
  // The numbers and text, then the voice, as steps.
  void CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) override;
  // A new tuplet in the staff between the copies of this tuplet's markers
  // (moved on by shift), with this tuplet's values. Null when it could not
  // be made.
  CTupletChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                        int32_t shift) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    return CreateFromSelection(staff, transaction, map, shift);
  }

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;

 private:
  // RelinkAnchors without the new timing.
  void LinkAnchors();

  int32_t m_actual = 3;
  int32_t m_normal = 2;
  std::string m_text = "3";
  int32_t m_voice = -1;
  int32_t m_startHeight = kNewHeight;
  int32_t m_endHeight = kNewHeight;
  std::vector<CDurationChunk*> m_chunks;
};

// A new tuplet of the start measure's staff with its two markers. Without a
// recording transaction everything is made at once with ids from the staff's
// counter. Null when it could not be made.
CTupletChunkData* CreateTupletSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                   CMeasure* endMeasure, int32_t endPosition);
