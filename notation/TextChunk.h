#pragma once
// A free text of a measure ('text'): lines in one of the score's text styles
// at a horizontal position and a vertical position code.

#include <cstdint>
#include <vector>

#include "notation/TextData.h"
#include "score/chunks/MeasureSimplePosChunk.h"
#include "score/model/Tags.h"

class ITextMeasure;

class CTextChunk : public CMeasureSimplePosChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kText; }
  // The selection-filter test that the display item's hit test asks.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  static constexpr int32_t kDefaultCode = 0x8801000;

  explicit CTextChunk(uint32_t id);

  const CTextData& GetText() const { return m_text; }
  CTextData GetTextData() const { return m_text; }
  // The direct form that undo applies.
  void SetTextData(const CTextData& text) { m_text = text; }
  // One undo step "Change text" with a transaction, assigned directly
  // otherwise.
  void ChangeText(CEditTransaction& transaction, const CTextData& text);
  void SetStyle(CEditTransaction& transaction, int style);
  // A style that is being removed from the score falls back to style 0.
  void ResetStyle(CEditTransaction& transaction, int style);
  // The style index drawn: a stale index (from a file, or after its style was
  // removed) draws in style 0.
  int GetDrawnStyle() const;

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetMeasuredSize(int32_t width, int32_t height) { m_width = width, m_height = height; }
  // Width and height as the measurer finds them, in the style drawn.
  void Measure(const ITextMeasure& measure);
  bool IsEditing() const { return m_editing; }
  // While the in-place editor is open, the editor draws the text.
  void SetEditing(bool editing) { m_editing = editing; }

  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;
  // The simple-position part, then the text data.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  CTextData m_text;
  int32_t m_width = -1;
  int32_t m_height = -1;
  bool m_editing = false;
};

// A new empty text at the position, through the transaction; null when the
// measure does not take it.
CTextChunk* InsertText(CEditTransaction& transaction, CMeasure* measure, int32_t position);
