#include "app/ui/MainFrameServices.h"

namespace {

class CAbsentPluginSetup : public IPluginSetup {
 public:
  bool RunSetup(wxWindow*, bool&) override { return false; }
};

class CAbsentPluginEditor : public IPluginEditor {
 public:
  bool HasSoundHost() const override { return false; }
  bool IsEditorVisible(int) const override { return false; }
  void ShowEditor(int, std::optional<int>) override {}
  void HideEditor(int) override {}
};

class CAbsentJukebox : public IJukeboxWindows {
 public:
  bool HasFloatingWindow() const override { return false; }
  void RaiseFloatingWindow() override {}
  bool RunDialog(wxWindow*) override { return false; }
  void ShowFloatingWindow() override {}
};

}  // namespace

TMainFrameServices MakeAbsentMainFrameServices() {
  // Members not assigned below stay empty: undoRedoList is null and the three run functions hold
  // no target, so test them before use; calling an empty std::function throws.
  TMainFrameServices services;
  services.pluginSetup = std::make_unique<CAbsentPluginSetup>();
  services.pluginEditor = std::make_unique<CAbsentPluginEditor>();
  services.jukebox = std::make_unique<CAbsentJukebox>();
  services.transportOf = [](wxDocument&) -> IDocumentTransport& { return AbsentDocumentTransport(); };
  return services;
}
