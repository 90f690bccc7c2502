// The expressions file ("expressions.dat"): every line is read within its
// bounds, and what is kept fits the rules of a line.

#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "formatting/expressions/ExpressionList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CExpressionList list;
  list.ReadText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const TExpressionEntry& entry : list.GetEntries()) {
    if (entry.language < 0 || entry.language >= CExpressionList::kLanguageCount) FuzzFinding("an entry of no language");
    if (entry.name.size() + entry.definition.size() > CExpressionList::kMaxLine)
      FuzzFinding("an entry beyond its line");
    if (list.FindLanguage(entry.name) < 0) FuzzFinding("a language below the first");
  }
  return 0;
}
