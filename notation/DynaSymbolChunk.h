#pragma once
// A dynamic mark ('dyns') with the measures and time columns it governs.

#include <cstdint>
#include <string>
#include <vector>

#include "notation/MeasureRoleList.h"
#include "score/file/UnreadPayload.h"
#include "score/chunks/MeasureSimplePosChunk.h"
#include "score/model/Tags.h"

class CVerticalEventChunk;

class CDynaSymbolChunk : public CMeasureSimplePosChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kDynamics; }
  // The position code measure symbols take.
  static constexpr int32_t kDefaultCode = 0x8800c00;

  static constexpr int32_t kHighestLevel = 15;
  // The level is brought into 0..15; the volume is the level's option.
  CDynaSymbolChunk(uint32_t id, int32_t kind);
  // The measures and columns that refer to the mark forget it.
  ~CDynaSymbolChunk() override;

  int32_t GetKind() const { return m_kind; }
  // The MIDI velocity that the mark stands for; the notes under it take
  // their velocity relative to it.
  int32_t GetVolume() const { return m_volume; }
  void SetVolume(int32_t volume) { m_volume = volume; }
  // One undo step of its own.
  void ChangeVolume(CEditTransaction* transaction, int32_t volume);
  // A name drawn in place of the level's letters.
  using CMeasureChunk::SetUncommonName;
  std::string GetUncommonName() const override { return m_name; }
  void SetUncommonName(const std::string& name) override { m_name = name; }
  void RegisterMeasure(CMeasure* measure, int role);
  void UnregisterMeasure(const CMeasure* measure, int role);
  const std::vector<CMeasure*>& GetMeasures(int role) const;
  void AddColumn(CVerticalEventChunk* column);
  void RemoveColumn(const CVerticalEventChunk* column);
  const std::vector<CVerticalEventChunk*>& GetColumns() const { return m_columns; }

  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  // The simple-position part, then level, volume and name.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  int32_t m_kind;
  int32_t m_volume = 0;
  std::string m_name;
  TMeasureRoleList m_roles[2];
  std::vector<CVerticalEventChunk*> m_columns;
  TUnreadPayload m_unread;
};
