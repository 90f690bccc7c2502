#pragma once
// The instrument templates dialog of a score: edits a copy of the score's
// table of staff templates (its voices), which the caller applies on OK.

#include "app/ui/dialogs/ModalRunner.h"
#include "instruments/templates/InstrumentTemplates.h"

class CScore;
class wxWindow;

class CInstrumentTemplatesDialog {
 public:
  CInstrumentTemplatesDialog(CScore* score, const CInstrumentTemplates& table, wxWindow* parent)
      : m_pScore(score), m_table(table), m_pParent(parent) {}
  bool RunModal() { return CModalRunner<CInstrumentTemplatesDialog>::Run(*this); }

  CScore* m_pScore;
  CInstrumentTemplates m_table;
  wxWindow* m_pParent;
};
