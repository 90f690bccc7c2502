#pragma once
// What the dialogs that move through the score need of the score view: the
// cursor's moves and their tests, the current part and page line, the
// document's transaction, and a refresh of the view after a change. The
// score view's edit controller answers them; tests answer over a score of
// their own.

#include <memory>

class CEditController;
class CEditTransaction;
class CPageLine;
class CPart;
class CScore;

class IPrevNextHost {
 public:
  virtual ~IPrevNextHost() = default;

  virtual bool CanGoToPreviousPart() = 0;
  virtual bool CanGoToPreviousPage() = 0;
  virtual bool CanGoToPreviousSystem() = 0;
  virtual bool CanGoToNextSystem() = 0;
  virtual bool CanGoToNextPage() = 0;
  virtual bool CanGoToNextPart() = 0;
  virtual void GoToPreviousPart() = 0;
  virtual void GoToPreviousPage() = 0;
  virtual void GoToPreviousSystem() = 0;
  virtual void GoToNextSystem() = 0;
  virtual void GoToNextPage() = 0;
  virtual void GoToNextPart() = 0;

  virtual CScore* GetScore() = 0;
  virtual CPart* GetCurrentPart() = 0;
  virtual CPageLine* GetCurrentLine() = 0;
  virtual CEditTransaction* GetTransaction() = 0;
  // The pages laid out again after a change and the cursor found again on
  // them; the view shows the result.
  virtual void RefreshView() = 0;
};

// The edit controller's answers.
std::unique_ptr<IPrevNextHost> MakeControllerPrevNextHost(CEditController& controller);
