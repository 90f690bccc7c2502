// The score view's notation edits: each passes through the edit controller,
// which makes it one undo step under the command's label; the view then lays
// the pages out again, updates the document's views or only repaints, as the
// edit needs.

#include "display/ui/ScoreViewEditCommands.h"

#include <wx/docview.h>
#include <wx/toplevel.h>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/NoticeBoxes.h"
#include "app/ui/dialogs/UnifyScoreDialog.h"
#include "display/ui/ScoreViewCommandSupport.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/ScoreSelection.h"
#include "editing/undo/CommandIds.h"
#include "formatting/ui/FirstPageDialog.h"
#include "formatting/ui/FormatScoreDialog.h"
#include "formatting/ui/TextStylesCommand.h"
#include "instruments/ui/SelectAutoDrumPtrnDialog.h"
#include "instruments/ui/TransposeSheet.h"
#include "platform/ui/MessageBox.h"
#include "score/model/Score.h"

namespace {

constexpr long kTranspositionFailed = 24744;

// What follows an edit: the pages laid out again and the views updated, the
// views updated alone, or a repaint of this view.
enum class EEditFollowUp { kRebuild, kUpdateViews, kUpdateOtherViews, kInvalidate, kNone };

using TNotationEditRun = void (*)(CVarentolio4View&, CEditController&);

struct TNotationEdit {
  int id;
  TNotationEditRun run;
  EEditFollowUp followUp;
};

wxWindow* DialogParentOf(CVarentolio4View& view) {
  return view.GetWindow() ? wxGetTopLevelParent(view.GetWindow()) : nullptr;
}

void FlipStemsOrDirection(CVarentolio4View& view, CEditController& controller) {
  // With nothing selected to flip, the controller flips the palette's stem
  // direction instead, which the palette then shows.
  if (!controller.FlipStems()) view.RefreshPalette(0);
}

void ApplyAutoBeams(CVarentolio4View& view, CEditController& controller) {
  CNoticeBoxes notices(DialogParentOf(view));
  (void)controller.ApplyAutoBeaming(notices);  // without a selection the user was told to select first
}

void ApplyAutoSpace(CVarentolio4View& view, CEditController& controller) {
  CNoticeBoxes notices(DialogParentOf(view));
  (void)controller.ApplyAutoSpacing(notices);  // as above
}

void EditHeader(CVarentolio4View& view, CEditController& controller) {
  CFirstPageDialog dialog(DialogParentOf(view));
  controller.OnTitleComposer(dialog);
}

void UnifySignatures(CVarentolio4View& view, CEditController& controller) {
  CUnifyScoreDialog dialog(DialogParentOf(view));
  (void)controller.OnUnifySignatures(dialog);  // a cancelled dialog changed nothing
}

void FormatScore(CVarentolio4View& view, CEditController& controller) {
  view.TakeScoreFlagSnapshot();
  CFormatScoreDialog dialog(DialogParentOf(view));
  (void)controller.OnFormatScore(dialog);  // as above
  view.CheckScanViewAfterAction(false);
}

void ChangeDrumPattern(CVarentolio4View& view, CEditController& controller) {
  CSelectAutoDrumPtrnDialog dialog(DialogParentOf(view));
  (void)controller.OnDrumPattern(dialog);  // the pattern editor is not opened from here
}

void EditTextStyles(CVarentolio4View& view, CEditController& controller) {
  CVarentolio4Doc* doc = view.GetDoc();
  if (!doc) return;
  TTextStylesCommand command{controller.GetScore(), &doc->GetTransaction()};
  // On OK the selected texts already have the chosen style.
  (void)command.Run(0, false);
  view.UpdateLayoutForDC(view.GetClipDC());
}

const TNotationEdit kNotationEdits[] = {
    {32776, [](CVarentolio4View&, CEditController& c) { c.BeamSelectedNotes(); }, EEditFollowUp::kUpdateViews},
    {32837, FlipStemsOrDirection, EEditFollowUp::kRebuild},
    {32936, [](CVarentolio4View&, CEditController& c) { c.SplitVoices(); }, EEditFollowUp::kRebuild},
    {32901, [](CVarentolio4View&, CEditController& c) { c.AlignVertically(); }, EEditFollowUp::kRebuild},
    {63502, [](CVarentolio4View&, CEditController& c) { c.SwapStems(); }, EEditFollowUp::kRebuild},
    {63547, [](CVarentolio4View&, CEditController& c) { c.FlipHalfBeams(); }, EEditFollowUp::kRebuild},
    {32900, [](CVarentolio4View&, CEditController& c) { c.DeleteArticulations(); }, EEditFollowUp::kRebuild},
    {63546, ApplyAutoBeams, EEditFollowUp::kUpdateViews},
    {63545, ApplyAutoSpace, EEditFollowUp::kUpdateViews},
    {63594, [](CVarentolio4View&, CEditController& c) { (void)c.AlignGuitarChords(); }, EEditFollowUp::kInvalidate},
    {32892, [](CVarentolio4View&, CEditController& c) { c.SetDefaultVoices(); }, EEditFollowUp::kInvalidate},
    {32888, EditHeader, EEditFollowUp::kUpdateViews},
    {32853, UnifySignatures, EEditFollowUp::kUpdateViews},
    {32947, FormatScore, EEditFollowUp::kUpdateViews},
    {33174, ChangeDrumPattern, EEditFollowUp::kUpdateOtherViews},
    {33212, EditTextStyles, EEditFollowUp::kRebuild},
};

void FollowEdit(CVarentolio4View& view, EEditFollowUp followUp) {
  switch (followUp) {
    case EEditFollowUp::kRebuild:
      RebuildScoreViews(view);
      break;
    case EEditFollowUp::kUpdateViews:
      UpdateScoreViews(view);
      break;
    case EEditFollowUp::kUpdateOtherViews:
      if (wxDocument* document = view.GetDocument()) document->UpdateAllViews(&view);
      break;
    case EEditFollowUp::kInvalidate:
      view.InvalidateView(true);
      break;
    case EEditFollowUp::kNone:
      break;
  }
}

void RunNotationEdit(CVarentolio4View& view, const TNotationEdit& edit) {
  CEditController* controller = view.GetController();
  if (!controller) return;
  edit.run(view, *controller);
  FollowEdit(view, edit.followUp);
  if (edit.followUp == EEditFollowUp::kRebuild) view.InvalidateView(true);
}

// Transposing acts on the score: from the image pane it runs in the score
// pane beside it.
void Transpose(CVarentolio4View& receiver) {
  CVarentolio4View& view = *receiver.GetScorePane();
  CEditController* controller = view.GetController();
  CVarentolio4Doc* doc = view.GetDoc();
  if (!controller || !doc) return;
  CScoreSelection* selection = controller->GetScoreSelection();
  if (selection && !selection->IsEmpty()) {
    selection->CollectOwnerMeasures();
  } else {
    selection = nullptr;
  }
  if (RunTransposeSheet(DialogParentOf(view), *controller, doc->GetTransaction(), selection) ==
      ETransposeOutcome::kFailed) {
    (void)ShowMessageId(kTranspositionFailed, EMessageIcon::kExclamation, EMessageButtons::kOk, std::string(),
                        DialogParentOf(view));  // OK is its only answer
  }
  // Whatever the outcome, the band and the selections go, and the cursor
  // follows what the job left.
  controller->CancelRubberBand(true);
  controller->EnsureCursorValid();
  UpdateScoreViews(view);
}

}  // namespace

void RebuildScoreViews(CVarentolio4View& view) {
  if (CScore* score = view.GetScore()) (void)score->RebuildPages(nullptr);  // it answers 1
  UpdateScoreViews(view);
}

void UpdateScoreViews(CVarentolio4View& view) {
  if (wxDocument* document = view.GetDocument()) document->UpdateAllViews();
}

void BindNotationEditCommands(CVarentolio4View& view) {
  for (const TNotationEdit& edit : kNotationEdits) {
    view.Bind(wxEVT_MENU, [&view, &edit](wxCommandEvent&) { RunNotationEdit(view, edit); }, edit.id);
    view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) { event.Enable(view.GetController() != nullptr); },
              edit.id);
  }
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { Transpose(view); }, cmd::kTranspose);
  view.Bind(wxEVT_UPDATE_UI,
            [&view](wxUpdateUIEvent& event) { event.Enable(view.GetScorePane()->GetController() != nullptr); },
            cmd::kTranspose);
}

void BindScoreViewEditCommands(CVarentolio4View& view) {
  BindNotationEditCommands(view);
  BindDisplayOptionCommands(view);
  BindGraphicalControllerCommands(view);
}
