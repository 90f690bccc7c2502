#pragma once
// The transposition of the score view's command 32851: the sheet "Transpose"
// with its Type and Limits pages asks what to transpose and how; on OK the
// job transposes the chosen range in one undo step "Transpose". A run that
// fails is taken back whole, and the caller tells the user.

#include <wx/propdlg.h>

#include <cstdint>
#include <functional>

#include "instruments/transpose/TransposeCommand.h"
#include "platform/hooks/ProgramHook.h"

class CEditController;
class CEditTransaction;
class CScoreSelection;
class CTransposeRangePage;
class CTransposeTypePage;

class CTransposeSheet : public wxPropertySheetDialog {
 public:
  static constexpr long kTitle = 24609;  // "Transpose"

  // "Selected Area" is offered only when there is a selection.
  CTransposeSheet(wxWindow* parent, CEditController* controller, bool hasSelection);
  CTransposeTypePage& GetTypePage() { return *m_type; }
  CTransposeRangePage& GetRangePage() { return *m_range; }
  // The pages' controls take their values.
  void InitPages();

 private:
  CTransposeRangePage* m_range;
  CTransposeTypePage* m_type;
};

// Another way to answer the command, in place of the sheet: tests see the
// request and give the answer. The controller of the score pane and its
// selection, null when it is empty.
using TTransposeRunner = std::function<ETransposeOutcome(CEditController&, CScoreSelection*)>;
CProgramHook<TTransposeRunner>& TransposeRunnerHook();

// The whole command: the sheet gathers the values, then the part is
// transposed (TransposePart) in the document's transaction.
ETransposeOutcome RunTransposeSheet(wxWindow* parent, CEditController& controller, CEditTransaction& transaction,
                                    CScoreSelection* selection);
