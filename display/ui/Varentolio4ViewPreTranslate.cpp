// The keys of the Text and Lyric tools' editor before the main window's
// accelerators: the clipboard keys copy, cut and paste the editor's text
// instead of the score's selection, and every other key and character is
// the editor's.

#include <wx/event.h>

#include <array>

#include "app/document/ToolTable.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"

namespace {

struct TEditorAccelerator {
  bool shift;
  bool ctrl;
  bool alt;
  int virtualKey;
  int command;
};

// The main window's accelerators of copy, cut, paste and paste-and-replace.
constexpr std::array<TEditorAccelerator, 7> kEditorAccelerators = {{
    {false, true, false, 'C', 57634},
    {false, true, false, 0x2D, 57634},  // Ctrl+Insert
    {false, true, false, 'X', 57635},
    {true, false, false, 0x2E, 57635},  // Shift+Delete
    {false, true, false, 'V', 57637},
    {true, false, false, 0x2D, 57637},  // Shift+Insert
    {false, true, false, 'R', 57639},
}};

}  // namespace

bool CVarentolio4View::IsEditingText() const {
  if (!m_controller || !m_controller->GetTextEditor()) return false;
  const CToolTable& tools = TheToolTable();
  const int tool = tools.GetCheckedTool();
  return tool == cmd::kToolText || tool == cmd::kToolLyric;
}

bool CVarentolio4View::SendEditorAccelerator(int virtualKey, bool shift, bool ctrl, bool alt) {
  for (const TEditorAccelerator& entry : kEditorAccelerators) {
    if (entry.virtualKey != virtualKey || entry.shift != shift || entry.ctrl != ctrl || entry.alt != alt) continue;
    wxCommandEvent command(wxEVT_MENU, entry.command);
    command.SetEventObject(m_window);
    (void)ProcessEvent(command);  // the view's own command; nothing else may take the key
    return true;
  }
  return false;
}
