#pragma once
// The transposition of the score view's command 32851: the sheet that asks
// what to transpose and how, and the job that transposes the range in one
// undo step "Transpose". The sheet and the job are not part of the program
// yet: without a runner installed the request is counted and answered as
// cancelled, so that the score stays as it is. Tests install a runner to see
// the request and to give the answer.

#include <functional>

#include "platform/hooks/ProgramHook.h"

class CEditController;
class CScoreSelection;

enum class ETransposeOutcome {
  kCancelled,
  kTransposed,
  // The job ran and marked itself failed: the user is told to unify the
  // signatures first.
  kFailed,
};

// The controller of the score pane and its selection, null when it is empty.
using TTransposeRunner = std::function<ETransposeOutcome(CEditController&, CScoreSelection*)>;
CProgramHook<TTransposeRunner>& TransposeRunnerHook();

ETransposeOutcome RunTransposeSheet(CEditController& controller, CScoreSelection* selection);
// How often the sheet was asked for without a runner, in this process.
int GetTransposeSheetRequests();
