#pragma once
// The order of the floating tool windows on the screen: in front of the
// main window, which keeps the keys, and below a modal dialog that is up,
// which waits for an answer and must not be covered.

class wxWindow;

// Whether a modal dialog of the program is on the screen, a message box
// among them.
bool IsModalDialogShown();
// Brings every modal dialog on the screen back to the front, the newest
// frontmost.
void KeepModalDialogsOnTop();
// Brings the top-level window to the front without making it the active
// window: the toolkit's own raise also activates it, and the keys would
// go to a palette instead of the score.
void RaiseWithoutActivating(wxWindow& window);
