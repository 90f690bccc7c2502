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
struct TInstrumentTemplate;

class CStaff : public CScoreObject {
 public:
  explicit CStaff(uint32_t id);
  ~CStaff() override;

  // Not placed in a grid yet: no part and no measures.
  CPart* GetPart() const;
  CMeasure* FindMeasureById(uint32_t id) const;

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

  // The score's instrument template table, or null. Until staves reach their
  // score, the table is handed to the staff.
  const CInstrumentTemplates* GetInstrumentTable() const { return m_instrumentTable; }
  void SetInstrumentTable(const CInstrumentTemplates* table) { m_instrumentTable = table; }
  int GetInstrumentIndex() const { return m_instrumentIndex; }
  // Taken only when it names a template of the table.
  void SetInstrumentIndex(int index);
  // The template that the voice instruments follow where they have no values
  // of their own; null without a table.
  const TInstrumentTemplate* GetCurrentTemplate() const;

  // The orders of staves and parts among which voice instruments sort.
  int GetStaffNumber() const { return m_staffNumber; }
  void SetStaffNumber(int number) { m_staffNumber = number; }
  int GetPartOrderKey() const;

 private:
  std::array<CMidiInstrument*, 4> m_voiceInstruments{};
  std::string m_name;
  const CInstrumentTemplates* m_instrumentTable = nullptr;
  int m_instrumentIndex = 0;
  int m_staffNumber = 0;
};
