#pragma once
// A dynamic mark ('dyns') with the measures and time columns it governs.

#include <cstdint>
#include <string>
#include <vector>

#include "notation/MeasureRoleList.h"
#include "notation/SimpleMeasureChunk.h"
#include "score/model/Tags.h"

class CVerticalEventChunk;

class CDynaSymbolChunk : public CSimpleMeasureChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kDynamics; }

  static constexpr int32_t kHighestLevel = 15;
  // The level is brought into 0..15; the volume is the level's option.
  CDynaSymbolChunk(uint32_t id, int32_t kind);
  // The measures and columns that refer to the mark forget it.
  ~CDynaSymbolChunk() override;

  int32_t GetKind() const { return GetValue(); }
  // The MIDI velocity that the mark stands for; the notes under it take
  // their velocity relative to it.
  int32_t GetVolume() const { return m_volume; }
  void SetVolume(int32_t volume) { m_volume = volume; }
  // One undo step of its own.
  void ChangeVolume(CEditTransaction& transaction, int32_t volume);
  // A name drawn in place of the level's letters; its length is the width.
  using CMeasureChunk::SetUncommonName;
  std::string GetUncommonName() const override { return m_name; }
  void SetUncommonName(const std::string& name) override;
  // The measures that begin (which 0) or end (which 1) under the mark, kept
  // in bar-column order.
  void AddMeasureRef(CMeasure* measure, int which);
  void RemoveMeasureRef(const CMeasure* measure, int which);
  const std::vector<CMeasure*>& GetMeasures(int role) const;
  void AddColumn(CVerticalEventChunk* column);
  void RemoveColumn(const CVerticalEventChunk* column);
  const std::vector<CVerticalEventChunk*>& GetColumns() const { return m_columns; }

  // The level's width, or the name's length; levels without letters keep
  // theirs.
  void UpdateWidth() override;
  int32_t GetCommandId() const override;
  // The undo label under which the palette inserts the level; 0 for levels
  // the palette does not offer.
  static uint32_t GetInsertLabel(int32_t level);
  // Code, visibility, volume and name go into the step before the mark, so
  // that undo brings every one of them back.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  // The copy takes the name and the volume as well.
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;

 protected:
  bool IsOwnCommand(uint32_t commandId) const override;
  bool MatchesToolBit(uint32_t commandId) const override { return commandId == 0 || IsOwnCommand(commandId); }
  bool MatchesFamilyBit() const override { return true; }
  void DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const override;
  // Volume, then name.
  void ReadKindFields(CZidReader& reader) override;
  void WriteKindFields(CZidWriter& writer) const override;

 private:
  int32_t m_volume = 0;
  std::string m_name;
  TMeasureRoleList m_roles[2];
  std::vector<CVerticalEventChunk*> m_columns;
};
