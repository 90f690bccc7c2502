#pragma once
// The toolkit's font dialog on a style's font record and colour: scalable
// fonts only, with the effects (colour, underline, strike-out).

#include <cstdint>

#include "app/settings/FontRecord.h"

class wxFont;
class wxWindow;

// True when the user chose a font: font and colour then hold the choice;
// otherwise both are left as they were.
bool ChooseStyleFont(wxWindow* parent, TFontRecord& font, uint32_t& color);

// A style's font record as the toolkit's font, at its own height.
wxFont StyleFont(const TFontRecord& record);
// The toolkit's font written over the record's face, height, weight, italic,
// underline and strike-out; its other fields stay.
TFontRecord StyleFontRecord(const wxFont& font, TFontRecord record);
