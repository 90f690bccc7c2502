#include "platform/ui/ProgramMessages.h"

wxDEFINE_EVENT(EVT_PROGRAM_MESSAGE, wxCommandEvent);

void PostCommand(wxEvtHandler* target, int command) {
  if (target) wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, command));
}

void PostProgramMessage(wxEvtHandler* target, int message, long parameter) {
  if (!target) return;
  auto* event = new wxCommandEvent(EVT_PROGRAM_MESSAGE, message);
  event->SetExtraLong(parameter);
  wxQueueEvent(target, event);
}
