#pragma once
// The simple measure symbols that carry nothing but their number or text:
// breath marks, expression texts and rehearsal marks.

#include <cstdint>
#include <string>

#include "editing/undo/CommandIds.h"
#include "notation/SimpleMeasureChunk.h"
#include "score/model/Tags.h"

class CBreathChunk : public CSimpleMeasureChunk {
 public:
  static constexpr uint32_t kTag = MakeTag("brth");
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }

  explicit CBreathChunk(uint32_t id) : CSimpleMeasureChunk(id, kTag, 0) { SetWidth(1); }

  // A breath mark keeps its width.
  void UpdateWidth() override {}
  int32_t GetCommandId() const override { return cmd::kToolBreath; }
  void DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const override;
};

class CExpressionChunk : public CSimpleMeasureChunk {
 public:
  static constexpr uint32_t kTag = MakeTag("expr");
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }

  explicit CExpressionChunk(uint32_t id) : CSimpleMeasureChunk(id, kTag, 0) { UpdateWidth(); }

  using CMeasureChunk::SetUncommonName;
  std::string GetUncommonName() const override { return m_text; }
  // The width follows the text, so that an undone change of the text gives
  // the width back as well.
  void SetUncommonName(const std::string& text) override {
    m_text = text;
    UpdateWidth();
  }
  // The text's length in letters.
  void UpdateWidth() override { SetWidth(static_cast<int32_t>(m_text.size())); }
  // One step "Change expression": the text and the width that follows it.
  void ChangeText(CEditTransaction& transaction, const std::string& text);
  int32_t GetCommandId() const override { return cmd::kToolExpression; }
  void DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const override;
  // One step "Delete expression": the text goes first, so that undo brings it
  // back with the symbol.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;

 protected:
  bool MatchesToolBit(uint32_t commandId) const override { return IsOwnCommand(commandId); }
  bool MatchesFamilyBit() const override { return true; }
  void ReadKindFields(CZidReader& reader) override;
  void WriteKindFields(CZidWriter& writer) const override;

 private:
  std::string m_text;
};

class CRehearsalChunk : public CSimpleMeasureChunk {
 public:
  static constexpr uint32_t kTag = MakeTag("fing");
  // The commands of the numbers 0 to 9.
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }

  CRehearsalChunk(uint32_t id, int32_t number) : CSimpleMeasureChunk(id, kTag, number) { SetWidth(3); }

  int32_t GetNumber() const { return GetValue(); }
  // A rehearsal mark keeps its width.
  void UpdateWidth() override {}
  int32_t GetCommandId() const override { return cmd::kToolRehearsalMarks.first + GetValue(); }
  int32_t GetHeightAbove() const override { return 3; }
  void DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const override;

 protected:
  bool IsOwnCommand(uint32_t commandId) const override {
    return commandId >= uint32_t{cmd::kToolRehearsalMarks.first} && commandId <= uint32_t{cmd::kToolRehearsalMarks.last};
  }
  // The hidden flag once more.
  void ReadKindFields(CZidReader& reader) override;
  void WriteKindFields(CZidWriter& writer) const override;
};
