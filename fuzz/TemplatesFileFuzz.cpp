// The user's instrument templates ("instemp.def"): a table that loads writes a
// text that loads as the same table.

#include <cstdint>

#include "FuzzSupport.h"
#include "instruments/templates/InstrumentTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CInstrumentTemplates table;
  if (!table.LoadFile(WriteFuzzInput("instemp.def", data, size))) return 0;
  const std::string text = table.FormatText();
  CInstrumentTemplates again;
  if (!again.ParseText(text) || again.FormatText() != text) FuzzFinding("a loaded template table reads back differently");
  return 0;
}
