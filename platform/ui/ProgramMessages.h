#pragma once
// The program's own window messages, posted to a window as events whose id
// is the message number (commands go as menu events with their command id).

#include <wx/event.h>

wxDECLARE_EVENT(EVT_PROGRAM_MESSAGE, wxCommandEvent);

// The value a tool button's command carries when the button showed itself
// checked as it was clicked (a menu or key command carries 0).
inline constexpr int kCommandFromCheckedButton = 1;

// Posts a command to the window, as a menu or tool button does; the value
// is the event's integer.
void PostCommand(wxEvtHandler* target, int command, int value = 0);
// Posts one of the program's messages.
void PostProgramMessage(wxEvtHandler* target, int message, long parameter = 0);
