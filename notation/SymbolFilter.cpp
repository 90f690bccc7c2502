/*
 * Decides, from filter flags, a tool's command id and a mode, whether a symbol takes part in a
 * selection or a tool's action. The shared test is told by its caller whether the tool belongs to
 * the symbol's family, while the HitTest methods hold their own tool ids. Each test is a chain of
 * separate grants: a flag that does not match falls through to the next one, and kFilterModeAny in
 * the mode outranks them all. No symbol is changed here.
 */
#include "notation/SymbolFilter.h"

#include "notation/ArpeggioChunk.h"
#include "notation/BarlineChunk.h"
#include "notation/GuitarChordChunk.h"
#include "notation/JumpChunk.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TextChunk.h"

bool MatchesSymbolFilter(uint32_t filter, uint32_t commandId, uint32_t mode, bool inFamily,
                         bool matchesSignatureBit) {
  if (mode & kFilterModeAny) return true;
  if ((filter & kFilterTool) && inFamily) return true;
  if ((filter & kFilterRemove) && (commandId == 0 || inFamily)) return true;
  if (filter & kFilterAll) return true;
  // Needed when the symbol is not in the tool's family: 0x10010 with command 0 matches here, while
  // 0x10 alone with command 0 does not.
  if ((filter & kFilterTool) && (filter & kFilterNoTool) && commandId == 0) return true;
  return matchesSignatureBit && (filter & kFilterSignatures);
}

// ---- the tests of the symbols that have their own ----

namespace {

constexpr uint32_t kFilterPasteInsert = 0x1000;
constexpr uint32_t kFilterPasteReplace = 0x2000;

bool ToolInRange(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

bool NoToolInInsert(uint32_t filter, uint32_t commandId) {
  return (filter & kFilterTool) && (filter & kFilterNoTool) && commandId == 0;
}

}  // namespace

bool CBarlineChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & kFilterModeAny) return true;
  // A refused removal does not end the test. With flags 0x50 and tool 16456, a barline that lacks
  // a column on one side gets nothing here but still matches through kFilterTool below.
  if (hitFlags & kFilterRemove) {
    // Only a barline between two bar columns can go.
    if ((toolId == 0 || ToolInRange(toolId, 16456, 16461)) && m_leftColumn && m_rightColumn) return true;
    if (toolId == 16468 && m_endingNumbers != 0) return true;
    if (toolId == 16469 && m_endingClose != 0) return true;
  }
  if ((hitFlags & kFilterTool) && (ToolInRange(toolId, 16456, 16472) || toolId == 16559 || toolId == 16560)) return true;
  if (hitFlags & (kFilterPasteInsert | kFilterPasteReplace | kFilterSignatures)) return true;
  return NoToolInInsert(hitFlags, toolId);
}

bool CJumpChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & kFilterModeAny) return true;
  // 16468 and 16469 are not among these ids; the barline tests them against its ending fields.
  const bool own = ToolInRange(toolId, 16462, 16467) || ToolInRange(toolId, 16470, 16472) || toolId == 16559 || toolId == 16560;
  if ((hitFlags & kFilterRemove) && (toolId == 0 || own)) return true;
  return NoToolInInsert(hitFlags, toolId);
}

bool CTempoMarkChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & kFilterModeAny) return true;
  // These ids count for removal only: tool 16518 with kFilterTool alone gives no match.
  const bool own = ToolInRange(toolId, 16518, 16528) || toolId == 16562;
  if ((hitFlags & kFilterRemove) && (toolId == 0 || own)) return true;
  if (hitFlags & (kFilterAll | kFilterSignatures)) return true;
  return NoToolInInsert(hitFlags, toolId);
}

bool CTextChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & kFilterModeAny) return true;
  if ((hitFlags & kFilterTool) && toolId == 16529) return true;
  if (hitFlags & kFilterAll) return true;
  // Without kFilterAll, command 0 matches only for removal: 0x10010, which the other tests here
  // accept, gives false.
  return (hitFlags & kFilterRemove) && (toolId == 16529 || toolId == 0);
}

bool CGuitarChordChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & kFilterModeAny) return true;
  if ((hitFlags & kFilterRemove) && (toolId == 16531 || toolId == 0)) return true;
  if (hitFlags & (kFilterAll | kFilterSignatures)) return true;
  return ((hitFlags & kFilterTool) && toolId == 16531) || NoToolInInsert(hitFlags, toolId);
}

bool CArpeggioChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & kFilterModeAny) return true;
  if ((hitFlags & kFilterRemove) && (toolId == 16556 || toolId == 0)) return true;
  if (hitFlags & (kFilterAll | kFilterSignatures)) return true;
  return NoToolInInsert(hitFlags, toolId);
}
