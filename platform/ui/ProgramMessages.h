#pragma once
// The program's own window messages, posted to a window as events whose id
// is the message number (commands go as menu events with their command id).

#include <wx/event.h>

wxDECLARE_EVENT(EVT_PROGRAM_MESSAGE, wxCommandEvent);

// Posts a command to the window, as a menu or tool button does.
void PostCommand(wxEvtHandler* target, int command);
// Posts one of the program's messages.
void PostProgramMessage(wxEvtHandler* target, int message, long parameter = 0);
