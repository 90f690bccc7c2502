/*
 * Lets code that knows only IPrevNextHost move through a score by part, page and system, by
 * passing each request to an edit controller. What the host calls a system is the controller's
 * line. The adapter keeps no position or score of its own, so each answer reflects the controller
 * at the time of the call.
 */
#include "formatting/ui/PrevNextHost.h"

#include "editing/controller/EditController.h"
#include "score/model/Score.h"

namespace {

class CControllerPrevNextHost : public IPrevNextHost {
 public:
  explicit CControllerPrevNextHost(CEditController& controller) : m_controller(controller) {}

  bool CanGoToPreviousPart() override { return m_controller.HasPrevPart(); }
  bool CanGoToPreviousPage() override { return m_controller.HasPrevPage(); }
  bool CanGoToPreviousSystem() override { return m_controller.HasPrevLine(); }
  bool CanGoToNextSystem() override { return m_controller.HasNextLine(); }
  bool CanGoToNextPage() override { return m_controller.HasNextPage(); }
  bool CanGoToNextPart() override { return m_controller.HasNextPart(); }
  void GoToPreviousPart() override { m_controller.PrevPart(); }
  void GoToPreviousPage() override { m_controller.PrevPage(); }
  void GoToPreviousSystem() override { m_controller.PrevLine(); }
  void GoToNextSystem() override { m_controller.NextLine(); }
  void GoToNextPage() override { m_controller.NextPage(); }
  void GoToNextPart() override { m_controller.NextPart(); }

  CScore* GetScore() override { return m_controller.GetScore(); }
  CPart* GetCurrentPart() override { return m_controller.GetCurrentPart(); }
  CPageLine* GetCurrentLine() override { return m_controller.GetCurrentLine(); }
  CEditTransaction* GetTransaction() override { return &m_controller.GetTransaction(); }
  // The pages are rebuilt before the redraw so that the view shows the new layout. Without a score
  // the rebuild is skipped, but the view is still redrawn.
  void RefreshView() override {
    if (CScore* score = m_controller.GetScore()) (void)score->RebuildPages(nullptr);  // it answers 1
    m_controller.RedrawView();
  }

 private:
  // Held by reference and not owned, so the controller has to outlive the host.
  CEditController& m_controller;
};

}  // namespace

std::unique_ptr<IPrevNextHost> MakeControllerPrevNextHost(CEditController& controller) {
  return std::make_unique<CControllerPrevNextHost>(controller);
}
