/*
 * Both functions queue a heap event that the toolkit owns and deletes, so the handler runs later
 * from the event loop, not within the call. A null target is ignored.
 */
#include "platform/ui/ProgramMessages.h"

wxDEFINE_EVENT(EVT_PROGRAM_MESSAGE, wxCommandEvent);

void PostCommand(wxEvtHandler* target, int command, int value) {
  if (!target) return;
  auto* event = new wxCommandEvent(wxEVT_MENU, command);
  event->SetInt(value);
  event->SetEventObject(target);
  wxQueueEvent(target, event);
}

void PostProgramMessage(wxEvtHandler* target, int message, long parameter) {
  if (!target) return;
  auto* event = new wxCommandEvent(EVT_PROGRAM_MESSAGE, message);
  event->SetExtraLong(parameter);
  event->SetEventObject(target);
  wxQueueEvent(target, event);
}
