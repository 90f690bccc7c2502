// Looking a template up by what a MIDI track says of its instrument.

#include "instruments/templates/InstrumentTemplates.h"

int CInstrumentTemplates::FindByNameAndProgram(std::string_view name, int program) const {
  for (int i = 0; i < m_count; ++i) {
    if (GetRecord(i).program == program && GetName(i) == name) return i;
  }
  return -1;
}
