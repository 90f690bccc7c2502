// A new score: read from a system template's score file, or built from the
// New Score dialog's description, then given the description's title,
// composer, tempo and page layout. None of it is a step to undo.

#include <algorithm>

#include "app/application/SystemTemplates.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "platform/paths/Paths.h"
#include "score/file/ZidReader.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

// The index the kind asks for by name, when the index is past the list.
int ResolveTemplateIndex(const TNewScoreInfo& info, const CSystemTemplates& templates) {
  if (info.templateIndex < templates.GetCount() - 1) return info.templateIndex;
  const int32_t byName = info.templateKind >> 16;
  if (byName == TNewScoreInfo::kKindSoloPart) return templates.FindTemplateByName("IDR_ST_SYSTEM_SOLO_PART");
  if (byName == TNewScoreInfo::kKindPiano) return templates.FindTemplateByName("IDR_ST_SYSTEM_PIANO");
  return info.templateIndex;
}

// The chosen template's staves give the part's staves their instruments and
// brackets; without that template the description's own table stays.
TPartInfo PartInfoFromTemplate(const TNewScoreInfo& info, const CSystemTemplates& templates, int index) {
  TPartInfo part = info.part;
  TSystemLayout layout;
  if (!BuildSystemLayoutFromTemplate(layout, templates, index, info.pageLayout.PaperKind)) return part;
  const size_t count = std::min(static_cast<size_t>(layout.staffCount), TPartInfo::kMaxStaves);
  part.staves.resize(std::max(part.staves.size(), count));
  for (size_t i = 0; i < count; ++i) {
    // The layout's 32-bit values keep the low bits that the table's entries hold.
    part.staves[i].templateIndex = static_cast<uint8_t>(layout.staves[i].e);
    part.staves[i].bracketFlags = static_cast<uint16_t>(layout.staves[i].f);
  }
  return part;
}

}  // namespace

bool CScore::CreateFromTemplate(CVarentolio4Doc* document, const TNewScoreInfo& info,
                                const CSystemTemplates& templates) {
  m_document = document;
  const int index = ResolveTemplateIndex(info, templates);
  if (index < 0) return false;
  const bool custom = index == TNewScoreInfo::kCustomTemplate;
  if (!custom) {
    if (index >= templates.GetCount()) return false;
    CZidReader reader(GetProgramFilePath("Templates/" + templates.GetTemplate(index).fileName));
    if (!reader.LoadFile().Ok() || !LoadZidFile(document, reader).Ok()) return false;
  }
  if (!LoadUserInstrumentTemplates(m_instruments)) {
    // The built-in table is part of the program and always reads.
    (void)m_instruments.LoadBuiltIn();
  }
  if (custom) {
    CEditTransaction transaction(document, nullptr, GetIdCounter());
    transaction.SetScoreOverride(this);
    CEditLevel level(transaction, 0);
    if (!AddPartFromTemplate(0, transaction, PartInfoFromTemplate(info, templates, index), info.pageLayout)) {
      return false;
    }
  }
  m_title = info.title;
  m_composer = info.composer;
  SetDefaultTempoDirect(info.tempoBeatUnit, info.tempoDots, info.tempoBeatsPerMinute);
  IndexParts();
  // It answers 1 whatever it does.
  (void)RebuildPages(nullptr);
  if (!custom) {
    CEditTransaction transaction(document, nullptr, GetIdCounter());
    transaction.SetScoreOverride(this);
    CEditLevel level(transaction, 0);
    ApplyPartLayout(transaction, info.pageLayout, CJobProgress());
    (void)RebuildPages(nullptr);
  }
  return true;
}

void CScore::ApplyPartLayout(CEditTransaction& transaction, const TPageLayout& layout, CJobProgress progress) {
  CProgressStage stage(progress, GetPartCount());
  for (const auto& part : m_parts) {
    part->SetPageTemplates(transaction, layout);
    stage.Step();
  }
}
