#pragma once
// The palette's count dialogs as functions, for callers that carry the
// editor's request classes of the same names and so cannot see the dialog
// classes themselves.

#include <cstdint>

class wxWindow;

// The measure count of a multi-measure rest: shown, and on OK the entered
// one. True for OK.
bool RunMultiRestCountDialog(wxWindow* parent, int32_t& count);
