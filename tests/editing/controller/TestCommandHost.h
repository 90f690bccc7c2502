#pragma once
// The window around the view's commands for tests: dialogs answered from
// fields, message boxes and the busy flag recorded; and a part laid out on
// small pages with a controller on a test view.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestViewServices.h"
#include "app/progress/ProgressTask.h"
#include "editing/controller/EditController.h"
#include "editing/controller/ScoreCommandHost.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "platform/hooks/ProgramHook.h"
#include "score/layout/PageLayout.h"
#include "score/model/GridTestSupport.h"
#include "score/model/Measure.h"
#include "score/model/PartDescription.h"
#include "score/model/System.h"
#include "score/model/UserNotices.h"

struct TestCommandHost : IScoreCommandHost, IUserNotices {
  IUserNotices& GetNotices() override { return *this; }
  void ShowNotice(int32_t stringId, ENoticeIcon) override { notices.push_back(stringId); }
  void SetBusy(bool busy) override { busyCalls.push_back(busy); }
  bool RunStaffPropDlg(const CStaffRow& row, TStaffPropChoices& out) override {
    ++dialogs;
    dialogRow = &row;
    out = staffChoices;
    return ok;
  }
  bool RunDrumSetDlg(TPercussionMaps& maps, int32_t lineCount) override {
    ++dialogs;
    shownMaps = maps;
    shownLineCount = lineCount;
    maps = drumMaps;
    return ok;
  }
  bool RunGotoDlg(TGotoValues& values) override {
    ++dialogs;
    shownGoto = values;
    values.kind = gotoKind;
    values.number = gotoNumber;
    return ok;
  }
  bool RunNewPartDlg(TPartInfo& info, TPageLayout& layout) override {
    ++dialogs;
    info = partInfo;
    (void)layout;
    return ok;
  }
  bool RunAddEmptyPagesDlg(int32_t& pages, int32_t& linesPerPage, int32_t& barsPerLine) override {
    ++dialogs;
    shownLines = linesPerPage;
    shownBars = barsPerLine;
    pages = emptyPages;
    return ok;
  }

  bool ok = true;
  int dialogs = 0;
  std::vector<int32_t> notices;
  std::vector<bool> busyCalls;
  const CStaffRow* dialogRow = nullptr;
  TStaffPropChoices staffChoices;
  TPercussionMaps drumMaps;
  TPercussionMaps shownMaps;
  int32_t shownLineCount = 0;
  TGotoValues shownGoto;
  int32_t gotoKind = TGotoValues::kPage;
  int32_t gotoNumber = 1;
  TPartInfo partInfo;
  int32_t emptyPages = 1;
  int32_t shownLines = 0;
  int32_t shownBars = 0;
};

// Jobs run on the calling thread.
struct InlineJobs {
  CHookInstaller<bool> installer{CProgressTask::RunInlineHook(), true};
};

// A part of columns by staves, every column of one width and every measure
// shown, with the layout options the page builder reads.
struct ShownColumnsDocument : GridDocument {
  ShownColumnsDocument(int columns, int staves, int32_t columnWidth) {
    IPropertiesOwner* options = doc.GetProperties();
    for (int id : {8224, 8240, 8244, 8245, 8246, 8247, 8254, 8300}) options->DeclareInt(id, false, 0);
    options->DeclareBool(8252, false, false);
    Shape(staves, columns);
    for (int c = 0; c < columns; ++c) {
      CSystem* column = grid->GetSystem(c);
      column->SetWidth(columnWidth);
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) column->GetMeasure(s)->SetVisibleDirect(true);
    }
  }
  // Pages of the size given, with margins of 1000; the pages are not built.
  void SetPageSize(int32_t width, int32_t height) {
    TPageLayout layout;
    layout.Mode = kLayoutFromRecognition;
    TPageSetup setup;
    setup.Width = width;
    setup.Height = height;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 1000;
    layout.Setups = {setup};
    part->SetLayoutDirect(layout);
  }
};

// Columns 10000 wide laid out on pages 22000 wide.
struct CommandScore : ShownColumnsDocument {
  CommandScore(int columns, int staves, int32_t pageHeight) : ShownColumnsDocument(columns, staves, 10000) {
    Paginate(pageHeight);
    History().DeleteAll();
  }
  void Paginate(int32_t pageHeight) {
    SetPageSize(22000, pageHeight);
    part->RebuildPagesOf(false);
  }
  CMeasure* Measure(int32_t staff, int32_t column) const {
    CSystem* system = grid->GetSystem(column);
    return system ? system->GetMeasure(staff) : nullptr;
  }
  CEditController& Controller() {
    if (!controller) controller = std::make_unique<CEditController>(score, Transaction(), &view);
    return *controller;
  }
  std::vector<std::string> UndoLabels() {
    std::vector<std::string> labels;
    History().FillList(labels, cmd::kUndo);
    return labels;
  }

  InlineJobs jobs;
  TestViewServices view;
  TestCommandHost host;
  std::unique_ptr<CEditController> controller;
};
