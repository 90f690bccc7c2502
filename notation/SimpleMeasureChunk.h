#pragma once
// The small marks that stand at one point of a measure with one vertical
// position code and one small number (breath marks, dynamics letters,
// expression texts, rehearsal marks, tempo words, pedal marks): their width
// in letter units for spacing, the number, the undoable insert, delete and
// paste and the stored form they share.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "score/chunks/MeasureSimplePosChunk.h"
#include "score/file/UnreadPayload.h"

class CDynaSymbolChunk;
class CMeasure;
class CStaff;

class CSimpleMeasureChunk : public CMeasureSimplePosChunk {
 public:
  // Where every kind is created.
  static constexpr int32_t kDefaultCode = 0x8800c00;
  static constexpr int32_t kDefaultWidth = 2;
  // Position-code units to a staff step.
  static constexpr int32_t kCodeStep = 256;

  CSimpleMeasureChunk(uint32_t id, uint32_t tag, int32_t value, int32_t code = kDefaultCode)
      : CMeasureSimplePosChunk(id, tag, code), m_value(value) {}

  // True for the tags the kinds below are made for.
  static bool IsSimpleTag(uint32_t tag);

  int32_t GetValue() const { return m_value; }
  // Spacing width in letter units.
  int32_t GetWidth() const { return m_width; }
  void SetWidth(int32_t width) { m_width = width; }

  // Staff steps the symbol reaches above and below its code.
  virtual int32_t GetHeightAbove() const { return 1; }
  virtual int32_t GetHeightBelow() const { return 1; }
  // The width follows the kind's value or text; marks of a fixed width leave
  // it as it is.
  virtual void UpdateWidth() = 0;
  // The palette command that makes this symbol.
  virtual int32_t GetCommandId() const = 0;
  uint32_t GetToolId() const override { return static_cast<uint32_t>(GetCommandId()); }
  // Whether the symbol takes part in a selection or a tool's action.
  virtual bool MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const;
  // The display item's hit test asks the filter.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override {
    (void)item;
    return MatchesFilter(hitFlags, toolId, mode);
  }

  // Nothing when the symbol has no item in the current layout; otherwise
  // the kind's glyph or text in the symbol's colour.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
  // One item from half a letter left of the symbol's x to its width right,
  // over its heights above and below.
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void RegisterExtent(TDisplayItemPool& pool, int32_t xOffset, int32_t unit, std::vector<int32_t>& newItems);
  // One step "Delete symbol": the code kept for undo, then the symbol goes.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  // A new symbol of the same tag and value at the position plus the offset,
  // with the code copied.
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;

  // The simple-position part and the value, then the kind's fields; the
  // width follows what was read.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 protected:
  // The copy CopyTo makes, for kinds that copy fields of their own after it;
  // null when none was made.
  CSimpleMeasureChunk* CopySymbolTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                    int32_t offset) const;
  // The direct form the kinds use when the value means something to them.
  void SetValue(int32_t value) { m_value = value; }
  virtual void DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const {
    (void)painter, (void)x, (void)code;
  }
  virtual void ReadKindFields(CZidReader& reader) { (void)reader; }
  virtual void WriteKindFields(CZidWriter& writer) const { (void)writer; }
  // Deletes through the generic operation; kinds add their records first.
  bool DeleteSymbol(CEditTransaction& transaction);
  // Whether the id is one of the kind's palette commands.
  virtual bool IsOwnCommand(uint32_t commandId) const { return commandId == GetToolId(); }
  // Kinds that a tool of their family (filter bit 0x10) and the family bit
  // 0x100000 select answer true for those ids.
  virtual bool MatchesToolBit(uint32_t commandId) const {
    (void)commandId;
    return false;
  }
  virtual bool MatchesFamilyBit() const { return false; }

 private:
  int32_t m_width = kDefaultWidth;
  int32_t m_value;
  TUnreadPayload m_unread;
};

// A new symbol of the kind the tag names; null for other tags.
std::unique_ptr<CSimpleMeasureChunk> CreateSimpleMeasureChunk(uint32_t tag, uint32_t id, int32_t value);

// A new symbol in the measure: through the undoable insertion when the
// transaction records, at once otherwise. Null when nothing was made.
CSimpleMeasureChunk* InsertSimpleMeasureChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t tag,
                                              int32_t value, int32_t position);
CDynaSymbolChunk* InsertDynamics(CEditTransaction& transaction, CMeasure* measure, int32_t level, int32_t position);
class CExpressionChunk;
CExpressionChunk* InsertExpression(CEditTransaction& transaction, CMeasure* measure, int32_t position);

// The staff's dynamics back references follow a dynamics symbol that came or
// went; other tags change nothing.
void RelinkAfterSimpleSymbol(CMeasure* measure, uint32_t tag);
