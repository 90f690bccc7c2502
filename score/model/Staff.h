#pragma once
// One staff ('staf') of a part's grid: one measure for each bar column.

#include <array>
#include <cstdint>
#include <string>

#include "score/model/ScoreObject.h"

class CEditTransaction;
class CMeasure;
class CMidiInstrument;
class CPart;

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

  // The current instrument template, which the voice instruments follow where
  // they have no values of their own.
  int GetTemplateProgram() const { return m_templateProgram; }
  bool IsTemplatePercussion() const { return m_templatePercussion; }
  int GetTemplateTransposition() const { return m_templateTransposition; }
  uint32_t GetTemplateColor() const { return m_templateColor; }
  // Until the score's template table reaches its staves, a staff carries its
  // template's values itself.
  void SetTemplateValues(int program, bool percussion, int transposition, uint32_t color);

  // The orders of staves and parts among which voice instruments sort.
  int GetStaffNumber() const { return m_staffNumber; }
  void SetStaffNumber(int number) { m_staffNumber = number; }
  int GetPartOrderKey() const;

 private:
  std::array<CMidiInstrument*, 4> m_voiceInstruments{};
  std::string m_name;
  int m_templateProgram = 0;
  bool m_templatePercussion = false;
  int m_templateTransposition = 0;
  uint32_t m_templateColor = 0;
  int m_staffNumber = 0;
};
