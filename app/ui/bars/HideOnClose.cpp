/*
 * Vetoes the closing of a mini frame and hides it, unless the close cannot be vetoed.
 */
#include "app/ui/bars/HideOnClose.h"

#include <wx/minifram.h>

void HideFloatingWindowOnClose(wxCloseEvent& event) {
  auto* frame = wxDynamicCast(event.GetEventObject(), wxMiniFrame);
  if (frame && event.CanVeto()) {
    event.Veto();
    frame->Hide();
    return;
  }
  event.Skip();
}
