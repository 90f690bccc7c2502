#pragma once

class wxCloseEvent;

// A floating tool window that is closed only hides: its button or the View
// menu shows it again. Other windows close as usual.
void HideFloatingWindowOnClose(wxCloseEvent& event);
