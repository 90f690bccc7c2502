#pragma once
// The texts of the text-style dialogs' message boxes, with a style's name
// (code page 1252, as styles keep it) put in place of their "%s".

#include <string>

class wxWindow;

std::string StyleMessageText(long stringId, const std::string& styleName);
// The user's library exists but could not be read: nothing is written to it.
void ReportUnreadableLibrary(wxWindow* parent);
