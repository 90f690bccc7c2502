/*
 * Gives the controller a score view without a window. Calls that would act on a real one are
 * logged or counted, and queries are answered from plain fields that a test may change between
 * steps. The options and the tool table are real objects, so code that reads an option or checks a
 * tool works on live state.
 */
#pragma once
// A score view for controller tests: records timers, clipboard texts,
// scrolling, updates and the tools it was told to select, and gives a white
// surface, options and a tool table with its palette state.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/document/PaletteState.h"
#include "app/document/PaletteTools.h"
#include "app/document/ToolTable.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/ScoreViewServices.h"
#include "platform/gfx/DeviceContext.h"

struct TestViewServices : IScoreViewServices {
  TestViewServices() {
    // The property set is created before the options are declared in it; SetOption later changes
    // their values.
    options.CreatePropertySet(false);
    for (int id : {65, 70, 160, 1539}) options.DeclareInt(id, false, 0);
    InitPaletteTools(palette);
  }
  void SetTimer(int id, int milliseconds) override { timers.emplace_back(id, milliseconds); }
  // A stopped timer is logged with -1 milliseconds in the same list as the started ones, so the
  // order of starts and stops can be checked.
  void KillTimer(int id) override { timers.emplace_back(id, -1); }
  CDeviceContext* GetDeviceContext() override { return &dc; }
  void Invalidate() override { ++invalidations; }
  void SetClipboardText(const std::string& text) override { clipboard.push_back(text); }
  TGfxPoint GetScrollPosition() const override { return scroll; }
  TGfxRect GetClientRect() const override { return client; }
  TGfxPoint GetScrollLimit() const override { return limit; }
  // The position is taken as given and not held within the limit.
  void ScrollTo(TGfxPoint position) override { scroll = position; }
  void UpdateNow() override { ++updates; }
  void UpdateAllViews() override { ++allViewUpdates; }
  double GetDpi() const override { return 96.0; }
  int GetPageArrangement() const override { return arrangement; }
  bool IsOverview() const override { return overview; }
  bool IsSecondaryPane() const override { return secondaryPane; }
  bool IsPlaying() const override { return playing; }
  bool IsPrinting() const override { return false; }
  bool IsCapsLockOn() const override { return capsLock; }
  bool IsShiftDown() const override { return shift; }
  const IPropertiesOwner* GetApplicationOptions() const override { return &options; }
  CPaletteState* GetPalette() override { return &palette; }
  CToolTable* GetToolTable() override { return &tools; }
  void SelectTool(int toolId) override {
    selectedTools.push_back(toolId);
    // After logging the tool, the base class still does its own part of the selection.
    IScoreViewServices::SelectTool(toolId);
  }
  void RefreshPalette() override { ++paletteRefreshes; }

  void SetOption(int id, int value) { (void)options.SetPropInt(id, value); }
  // Searches the whole log, so a timer that was started and later killed is still found.
  bool HasTimer(int id, int milliseconds) const {
    for (const auto& [i, ms] : timers) {
      if (i == id && ms == milliseconds) return true;
    }
    return false;
  }

  std::vector<std::string> clipboard;
  std::vector<std::pair<int, int>> timers;
  CDeviceContext dc{600, 300};
  TGfxPoint scroll;
  TGfxRect client{0, 0, 600, 300};
  TGfxPoint limit{2000, 4000};
  IPropertiesOwner options;
  // The palette is the tool table's live state, as the program's view has it.
  CToolTable tools;
  // Must stay declared after tools: members are initialised in order of declaration, and this
  // reference is bound to the state inside the table.
  CPaletteState& palette = tools.Live();
  std::vector<int> selectedTools;
  int paletteRefreshes = 0;
  int arrangement = 1;
  int invalidations = 0;
  int updates = 0;
  int allViewUpdates = 0;
  bool overview = false;
  bool secondaryPane = false;
  bool playing = false;
  bool capsLock = false;
  bool shift = false;
};
