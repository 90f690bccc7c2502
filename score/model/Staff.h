#pragma once
// One staff ('staf') of a part's grid: one measure for each bar column.

#include <array>
#include <cstdint>
#include <string>

#include "score/model/ScoreObject.h"

class CEditTransaction;
class CInstrumentTemplates;
class CMeasure;
class CMidiInstrument;
class CPart;
class CSystemManager;
class CZidWriter;
struct TInstrumentTemplate;

class CStaff : public CScoreObject {
 public:
  explicit CStaff(uint32_t id);
  ~CStaff() override;

  CSystemManager* GetManager() const { return m_manager; }
  // The grid tells the staff where it stands.
  void SetManager(CSystemManager* manager, int32_t index) {
    m_manager = manager;
    m_index = index;
  }
  int32_t GetIndex() const { return m_index; }
  CPart* GetPart() const;
  // The staff's measure in any bar column of its grid.
  CMeasure* FindMeasureById(uint32_t id) const;

  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;

  // The instrument of voice slot 0..3, or null; not owned.
  CMidiInstrument* GetSlotInstrument(int voice) const;
  // Binds the instrument to (this staff, voice); null empties the slot. An
  // instrument the slot held before is unbound.
  void SetSlotInstrument(CMidiInstrument* instrument, int voice);
  // The program of a voice's instrument; the template's own program makes the
  // voice follow the template again.
  void SetVoiceInstrument(CEditTransaction* transaction, int voice, int program);

  std::string GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }

  // The score's instrument template table, or null without a score.
  const CInstrumentTemplates* GetInstrumentTable() const;
  int GetInstrumentIndex() const { return m_instrumentIndex; }
  // Taken only when it names a template of the table.
  void SetInstrumentIndex(int index);
  // The template that the voice instruments follow where they have no values
  // of their own; null without a table.
  const TInstrumentTemplate* GetCurrentTemplate() const;

 private:
  CSystemManager* m_manager = nullptr;
  int32_t m_index = 0;
  std::array<CMidiInstrument*, 4> m_voiceInstruments{};
  std::string m_name;
  int m_instrumentIndex = 0;
};
