#pragma once
// The transposition of the score view's command 32851: the sheet "Transpose"
// with its Type and Limits pages asks what to transpose and how; on OK the
// job transposes the chosen range in one undo step "Transpose". A run that
// fails is taken back whole, and the caller tells the user.

#include <wx/propdlg.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/hooks/ProgramHook.h"

class CEditController;
class CEditTransaction;
class CMeasure;
class CScoreSelection;
class CSystemManager;
class CTransposeRangePage;
class CTransposeTypePage;

enum class ETransposeOutcome {
  kCancelled,
  kTransposed,
  // The job marked itself failed and changed nothing: the user is told to
  // unify the signatures first.
  kFailed,
};

class CTransposeSheet : public wxPropertySheetDialog {
 public:
  static constexpr long kTitle = 24609;  // "Transpose"

  // The selection only when it holds something.
  CTransposeSheet(wxWindow* parent, CEditController* controller, CScoreSelection* selection);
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

// The measures of the Limits page's range (0 entire score, 1 selected
// area, 2 measures "from" through "through"), in range order: column by
// column, staff by staff (staff -1: every staff). A bar number that no
// column carries reads as the first or the last column.
std::vector<CMeasure*> TransposeRangeMeasures(const CSystemManager& grid, int32_t range, int32_t from, int32_t through,
                                             int32_t staff, const CScoreSelection* selection);

// The whole command: the sheet, then the job in the document's transaction.
ETransposeOutcome RunTransposeSheet(wxWindow* parent, CEditController& controller, CEditTransaction& transaction,
                                    CScoreSelection* selection);
