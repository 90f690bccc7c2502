#pragma once
// A guitar chord above a measure ('guch'): a chord name and an optional fret
// diagram. Fonts, sizes and what is shown come from the document's options.

#include <cstdint>
#include <string>
#include <vector>

#include "app/settings/FontRecord.h"
#include "notation/ChordDiagram.h"
#include "score/chunks/MeasureSimplePosChunk.h"
#include "score/model/Tags.h"

class CGuitarChordChunk : public CMeasureSimplePosChunk {
 public:
  // The selection-filter test that the display item's hit test asks.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  static constexpr uint32_t kTag = MakeTag("guch");
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }
  static constexpr int32_t kDefaultCode = 0x8800c00;
  // Display modes.
  enum EMode : int { kNameAndDiagram = 0, kDiagramOnly = 1, kNameOnly = 2 };
  // Document options.
  static constexpr int32_t kOptionColour = 8193;
  static constexpr int32_t kOptionMode = 8194;
  static constexpr int32_t kOptionLongNames = 8196;
  static constexpr int32_t kOptionFontFace = 8197;
  static constexpr int32_t kOptionItalic = 8198;
  static constexpr int32_t kOptionBold = 8200;
  static constexpr int32_t kOptionFontSize = 8201;
  static constexpr int32_t kOptionDiagramSize = 8203;

  explicit CGuitarChordChunk(uint32_t id);

  // A new chord: 6 strings, 5 fret rows, nothing else.
  static TChordDiagram NewRecord();
  const TChordDiagram& GetRecord() const { return m_record; }
  uint8_t GetDisplayOverride() const { return m_displayOverride; }
  // The direct form that undo applies.
  void SetRecord(const TChordDiagram& record, uint8_t displayOverride);
  // Undoable when the transaction records.
  void ChangeRecord(CEditTransaction& transaction, const TChordDiagram& record, uint8_t displayOverride);

  // "Gbm7/G": root, sign, quality, extensions, then the bass after a slash.
  std::string GetName(bool longNames) const;
  static std::string QualityText(const std::string& stored, bool longNames);
  // The override's mode, else the document's; a mode outside 0 to 2 shows
  // name and diagram.
  int GetDisplayMode() const;

  // The name's font: 10 points (14 when only the name shows) scaled by the
  // size in per cent, bold and italic as asked.
  static void MakeFont(TFontRecord& font, const std::string& face, bool bold, bool italic, int32_t size, int mode);
  // The diagram's size in per cent of the document's options, 100 when unset.
  int32_t GetDiagramSize() const;
  // The name's font from the document's options, for the display mode.
  TFontRecord MakeNameFont(int mode) const;

  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
  // One item around the name and diagram as the display mode shows them;
  // unit is the staff line spacing.
  void RegisterExtent(TDisplayItemPool& pool, int32_t xOffset, int32_t unit, std::vector<int32_t>& newItems);
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;
  // The simple-position part, the record, then the display override (from
  // version 515).
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  uint8_t m_displayOverride = 0;
  TChordDiagram m_record;
};
