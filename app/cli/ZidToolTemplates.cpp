// zidtool --templates [FILE]: the system templates of a templates file (the
// program's own when none is named), one line each with the layout a Letter
// page gets from it, or where the file is damaged.

#include <cstdio>

#include "app/application/SystemTemplates.h"
#include "app/cli/ZidToolCommands.h"
#include "platform/io/LoadResult.h"
#include "platform/paths/Paths.h"

namespace zidtool {

int ListSystemTemplates(const std::vector<std::string>& args) {
  if (args.size() > 1) return Usage();
  const std::string path =
      args.empty() ? GetProgramFilePath(std::string("resources/") + CSystemTemplates::kFileName) : args[0];
  CSystemTemplates table{CSystemTemplates::TEmpty{}};
  const TLoadResult result = table.ReadFile(path);
  for (int i = 0; i < table.GetCount(); ++i) {
    const TSystemTemplate& entry = table.GetTemplate(i);
    TSystemLayout layout;
    if (!BuildSystemLayoutFromTemplate(layout, table, i, 0)) return kExitFailed;
    std::printf("%2d %-32s staves %2d  systems %d/%d  measures %d%s%s\n", i, entry.name.c_str(),
                static_cast<int>(layout.staffCount), static_cast<int>(entry.firstValue),
                static_cast<int>(entry.firstValueA4), static_cast<int>(layout.thirdValue),
                entry.tablature ? "  tablature" : "", entry.percussion ? "  percussion" : "");
  }
  if (!result) {
    PrintLoadFailure(path, result);
    return kExitFailed;
  }
  return 0;
}

}  // namespace zidtool
