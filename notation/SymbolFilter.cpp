#include "notation/SymbolFilter.h"

bool MatchesSymbolFilter(uint32_t filter, uint32_t commandId, uint32_t mode, bool inFamily,
                         bool matchesSignatureBit) {
  if (mode & kFilterModeAny) return true;
  if ((filter & kFilterTool) && inFamily) return true;
  if ((filter & kFilterRemove) && (commandId == 0 || inFamily)) return true;
  if (filter & kFilterAll) return true;
  if ((filter & kFilterTool) && (filter & kFilterNoTool) && commandId == 0) return true;
  return matchesSignatureBit && (filter & kFilterSignatures);
}
