// A new score: read from a system template's score file, or built from the
// New Score dialog's description, then given the description's title,
// composer, tempo and page layout. None of it is a step to undo.

#include <algorithm>

#include "app/application/SystemTemplates.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "platform/paths/Paths.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageSetup.h"
#include "score/file/ZidReader.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

constexpr const char* kCustomTemplateName = "IDR_ST_SYSTEM_CUSTOM";

// The index the kind asks for by name, when the index is past the list.
int ResolveTemplateIndex(const TNewScoreInfo& info, const CSystemTemplates& templates) {
  if (info.templateIndex < templates.GetCount() - 1) return info.templateIndex;
  const int32_t byName = info.templateKind >> 16;
  if (byName == TNewScoreInfo::kKindSoloPart) return templates.FindTemplateByName("IDR_ST_SYSTEM_SOLO_PART");
  if (byName == TNewScoreInfo::kKindPiano) return templates.FindTemplateByName("IDR_ST_SYSTEM_PIANO");
  // The custom template, in a list that has it elsewhere, is that entry.
  if (info.templateIndex == TNewScoreInfo::kCustomTemplate && info.templateIndex >= templates.GetCount()) {
    const int custom = templates.FindTemplateByName(kCustomTemplateName);
    if (custom >= 0) return custom;
  }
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

// The custom template is the list's entry of that name, wherever the list
// puts it; with no such entry, the index it has in the shipped list.
bool IsCustomTemplate(const CSystemTemplates& templates, int index) {
  if (index < templates.GetCount()) return templates.GetTemplate(index).name == kCustomTemplateName;
  return index == TNewScoreInfo::kCustomTemplate;
}

// The part's own page layout with the description's paper and the names of
// its four page roles.
TPageLayout LayoutForPart(const TPageLayout& own, const TPageLayout& described) {
  TPageLayout layout = own;
  layout.PaperKind = described.PaperKind;
  layout.Orientation = described.Orientation;
  for (int role = 0; role < 4; ++role) {
    const TPageSetup& from = described.GetFixedSetup(role);
    TPageSetup setup = layout.GetFixedSetup(role);
    setup.Width = from.Width;
    setup.Height = from.Height;
    setup.PaperKind = from.PaperKind;
    setup.Orientation = from.Orientation;
    setup.Name = from.Name;
    layout.SetFixedSetup(role, setup);
  }
  return layout;
}

}  // namespace

bool CScore::CreateFromNewScoreInfo(CVarentolio4Doc* document, const TNewScoreInfo& info,
                                    const CSystemTemplates& templates) {
  m_document = document;
  const int index = ResolveTemplateIndex(info, templates);
  if (index < 0) return false;
  const bool custom = IsCustomTemplate(templates, index);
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
    part->SetPageTemplates(transaction, LayoutForPart(part->GetLayout(), layout));
    stage.Step();
  }
}
