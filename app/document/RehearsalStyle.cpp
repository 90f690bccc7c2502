// The style of rehearsal marks that the document's option chooses, given to
// the palettes that insert them.

#include "app/document/DocumentOptions.h"
#include "app/document/PaletteBarLink.h"
#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"

CProgramHook<TPaletteBarLink>& ThePaletteBarLink() {
  static CProgramHook<TPaletteBarLink> link;
  return link;
}

void CVarentolio4Doc::ApplyRehearsalMarkStyle() {
  const bool style = m_properties && m_properties->GetPropInt(doc_option::kRehearsalMarks) == 1;
  const TPaletteBarLink link = ThePaletteBarLink().Get();
  // Without the palette windows the tools still insert marks of the style.
  if (link.setRehearsalStyle)
    link.setRehearsalStyle(style);
  else
    TheToolTable().SetRehearsalStyle(style);
  if (link.refreshCheckedTool) link.refreshCheckedTool();
}
