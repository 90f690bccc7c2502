#pragma once
// The question after start-up whether to open the quick reference guide,
// with a box that turns it off for later starts.

class CVarentolio4App;
class wxWindow;

// Asks while setting 82 is on; a ticked box turns the setting off, and Yes
// posts the guide's command to the main window.
void OfferQuickReference(CVarentolio4App& app, wxWindow* mainWindow);
