#pragma once
// One bar column ('syst') of a part's grid: one measure for each staff, and
// the barlines on its two sides, each shared with the neighbouring column.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "score/model/ScoreObject.h"

class CBarlineChunk;
class CMeasure;
class CPart;
class CSystemManager;
class CZidWriter;

class CSystem : public CScoreObject {
 public:
  static constexpr int32_t kDefaultWidth = 100;

  explicit CSystem(uint32_t id);
  ~CSystem() override;

  CSystemManager* GetManager() const { return m_manager; }
  void SetManager(CSystemManager* manager) { m_manager = manager; }
  int32_t GetIndex() const { return m_index; }
  void SetIndex(int32_t index) { m_index = index; }
  CPart* GetPart() const;

  // Measure slots in staff order; a slot may be empty while loading.
  int32_t GetMeasureCount() const { return static_cast<int32_t>(m_measures.size()); }
  CMeasure* GetMeasure(int32_t slot) const;
  // Takes the measure into the slot, growing the slots as needed.
  void SetMeasure(int32_t slot, std::unique_ptr<CMeasure> measure);
  int32_t IndexOfMeasure(const CMeasure* measure) const;
  CMeasure* FindMeasureById(uint32_t id) const;

  // Barlines are owned by the grid.
  CBarlineChunk* GetLeftBarline() const { return m_leftBarline; }
  CBarlineChunk* GetRightBarline() const { return m_rightBarline; }
  void SetLeftBarline(CBarlineChunk* barline) { m_leftBarline = barline; }
  void SetRightBarline(CBarlineChunk* barline) { m_rightBarline = barline; }

  int32_t GetWidth() const { return m_width; }

  void ReadPayload(CZidReader& reader) override;
  void ResolveReference(CScoreObject* object) override;
  void Collect(CScoreObjectList& list) override;
  // The column's record, then its measures' records.
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;

 private:
  CSystemManager* m_manager = nullptr;
  int32_t m_index = 0;
  std::vector<std::unique_ptr<CMeasure>> m_measures;
  CBarlineChunk* m_leftBarline = nullptr;
  CBarlineChunk* m_rightBarline = nullptr;
  int32_t m_multiRestCount = 0;
  int32_t m_width = kDefaultWidth;
  std::array<int32_t, 5> m_params{};
  bool m_ownMetre = false;
};
