/*
 * Turns the score view's tool keys into changes of the one palette. The handlers fetch the palette
 * at each key press and leave the tools alone when there is none. The next state is worked out
 * from the palette's current mode flags and checked tool, so a repeated key steps through its
 * states without any state kept here. Keys bound through the local helper then refresh the palette
 * and the views, while the beam key refreshes only the palette, and only after a change.
 */
#include "display/ui/ScoreViewToolKeys.h"

#include <wx/app.h>

#include "app/document/ToolTable.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PaletteBar.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewToolModes.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditModes.h"
#include "editing/undo/CommandIds.h"

namespace {

constexpr uint32_t kInsertOrDelete = TEditMode::kInsert | TEditMode::kDelete;

bool IsOn(CPaletteBar& palette, uint32_t bits) { return (palette.GetTools().GetFlags() & bits) != 0; }

// After a tool key: the palette shows the tool and the views the mode.
void RefreshAfter(CVarentolio4View& view) {
  view.RefreshPalette(0);
  view.UpdateAllViews();
}

}  // namespace

// From another mode, the first press keeps the checked tool, the second drops it and the third
// brings it back, with delete mode on throughout.
void ToggleDeleteByGroup(CPaletteBar& palette) {
  if (!IsOn(palette, TEditMode::kDelete)) {
    SetPaletteToolMode(palette, TEditMode::kDelete);
  } else if (palette.GetCheckedTool() != 0) {
    // Deleting by group type: whatever the tool, until X again.
    palette.SaveToolSelection();
    // The selection is saved before this, as afterwards no checked tool is left to save.
    palette.UncheckTools(true);
  } else {
    palette.RestoreToolSelection();
  }
}

// With the tool already checked in insert mode, a press clears the insert bit and sets the delete
// bit, and the next swaps them back. From a mode such as select, the checked tool goes to insert
// first.
void ChooseToggledTool(CPaletteBar& palette, int tool) {
  if (palette.GetCheckedTool() != tool) {
    palette.UncheckTools(true);
    (void)palette.SelectTool(tool);  // a tool's id
    SetPaletteToolMode(palette, TEditMode::kInsert);
  } else if (IsOn(palette, kInsertOrDelete)) {
    // Inserting and deleting the tool's symbol alternate.
    const uint32_t flipped = (palette.GetTools().GetFlags() & kInsertOrDelete) ^ kInsertOrDelete;
    (void)palette.ModifyFlags(kInsertOrDelete, flipped);  // the new flags are not needed
  } else {
    SetPaletteToolMode(palette, TEditMode::kInsert);
  }
}

bool CycleBeamTool(CPaletteBar& palette) {
  const CToolTable& tools = palette.GetTools();
  if (tools.FindCheckedTool(16404, 16408) == 0) return false;
  // With no beam checked the last branch runs, so the first press gives the right beam, and a
  // press on the left beam starts over.
  if (tools.IsToolCheckedAndEnabled(cmd::kToolRightBeam))
    (void)palette.SelectTool(cmd::kToolMiddleBeam);
  else if (tools.IsToolCheckedAndEnabled(cmd::kToolMiddleBeam))
    (void)palette.SelectTool(cmd::kToolLeftBeam);
  else
    (void)palette.SelectTool(cmd::kToolRightBeam);
  return true;
}

void ToggleClusterTool(CPaletteBar& palette) {
  const CToolTable& tools = palette.GetTools();
  // Cluster counts as on only with a checked tool from 16400 to 16409; otherwise the key selects
  // Cluster.
  const bool cluster = tools.FindCheckedTool(16400, 16409) != 0 && tools.IsToolCheckedAndEnabled(cmd::kToolCluster);
  (void)palette.SelectTool(cluster ? tools.GetLastDurationTool() : cmd::kToolCluster);  // tools' ids
}

void ChoosePropertiesTool(CPaletteBar& palette) {
  SetPaletteToolMode(palette, TEditMode::kProperties);
  palette.UncheckTools(true);
  // Refreshed last, after both changes, since the handler that calls this does no refresh itself.
  palette.RefreshCheckedTool(false, false, false);
}

void BindScoreViewToolKeys(CVarentolio4View& view) {
  // The handler copies the function pointer because it outlives this call.
  const auto bind = [&view](int command, void (*change)(CPaletteBar&)) {
    view.Bind(
        wxEVT_MENU,
        [&view, change](wxCommandEvent&) {
          CPaletteBar* palette = GetScorePalette();
          if (!palette) return;
          change(*palette);
          RefreshAfter(view);
        },
        command);
  };
  bind(cmd::kDeleteKey, ToggleDeleteByGroup);
  bind(cmd::kDotKey, [](CPaletteBar& palette) { ChooseToggledTool(palette, cmd::kToolDot); });
  bind(cmd::kMultipleTieKey, [](CPaletteBar& palette) { ChooseToggledTool(palette, cmd::kToolMultipleTie); });
  bind(cmd::kClusterKey, ToggleClusterTool);
  view.Bind(
      wxEVT_MENU,
      [&view](wxCommandEvent&) {
        CPaletteBar* palette = GetScorePalette();
        if (palette && CycleBeamTool(*palette)) view.RefreshPalette(0);
      },
      cmd::kBeamKey);
  view.Bind(
      wxEVT_MENU,
      [](wxCommandEvent&) {
        if (CPaletteBar* palette = GetScorePalette()) ChoosePropertiesTool(*palette);
      },
      kCommandProperties);
  view.Bind(
      wxEVT_MENU, [&view](wxCommandEvent&) { view.ShowScoreContextMenu(std::nullopt); }, cmd::kScoreContextMenu);
}
