#include "app/ui/TemplateMenus.h"

#include <wx/docmdi.h>
#include <wx/menu.h>

#include "app/ui/DocTemplates.h"
#include "platform/paths/Paths.h"
#include "platform/ui/MenuResource.h"

std::string TemplateMenuFile(int templateMask) {
  switch (templateMask) {
    case kScoreTemplateMask: return "resources/menus/score.menu";
    case kImageTemplateMask: return "resources/menus/image.menu";
    case kMidiTemplateMask: return "resources/menus/midi.menu";
    default: return {};
  }
}

const std::set<int>& UnbuiltTemplateMenuCommands(int templateMask) {
  static const std::set<int> none;
  // The image view has twelve zoom steps, none beyond 400 % and no fitting.
  static const std::set<int> image = {40282, 40283, 40284, 40285};
  switch (templateMask) {
    case kImageTemplateMask: return image;
    default: return none;
  }
}

bool SetTemplateMenuBar(wxDocMDIChildFrame& frame) {
  wxDocument* document = frame.GetDocument();
  auto* docTemplate = document ? dynamic_cast<CMultiExtDocTemplate*>(document->GetDocumentTemplate()) : nullptr;
  const int mask = docTemplate ? docTemplate->GetMask() : 0;
  const std::string file = TemplateMenuFile(mask);
  if (file.empty()) return false;
  std::string error;
  TMenuCommandMap commands;
  wxMenuBar* bar = LoadMenuBar(GetProgramFilePath(file), error, commands);
  if (!bar) return false;
  frame.SetMenuBar(bar);
  RouteMenuCommands(frame, commands);
  // The ids stand for their commands only as long as the window's menus.
  frame.Bind(wxEVT_DESTROY, [&frame, commands](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != &frame) return;
    for (const auto& [item, command] : commands) wxWindow::UnreserveControlId(item);
  });
  // Checked after the view's and the window's own updates, which take the
  // commands they carry out.
  for (int command : UnbuiltTemplateMenuCommands(mask)) {
    frame.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& update) { update.Enable(false); }, command);
  }
  return true;
}
