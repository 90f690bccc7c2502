// The system templates file ("SysTempl.dat"): a damaged text keeps the
// templates before the damage and says on which line it is.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/application/SystemTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSystemTemplates table{CSystemTemplates::TEmpty{}};
  const TLoadResult result = table.ReadText(std::string(reinterpret_cast<const char*>(data), size));
  if (!result.Ok() && result.line < 1) FuzzFinding("a damaged templates text says not where");
  if (table.GetCount() < 0 || table.GetCount() > CSystemTemplates::kMaxTemplates) FuzzFinding("a table beyond its size");
  for (int i = 0; i < table.GetCount(); ++i) {
    const TSystemTemplate& kept = table.GetTemplate(i);
    if (kept.staffCount < 0 || kept.staffCount > TSystemTemplate::kMaxStaves) FuzzFinding("a template beyond its staves");
    if (table.FindTemplateByName(kept.name) > i) FuzzFinding("a template not found by its name");
  }
  return 0;
}
