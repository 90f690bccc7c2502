#pragma once
// The rich sample laid out on pages with a controller on a test view, and
// clicks as data: a point on a drawn item or at a place of a measure, the
// palette's tool and mode, and the state of the score before and after.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestCommandHost.h"
#include "TestEditHost.h"
#include "TestViewServices.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "score/chunks/Chunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"
#include "support/RichSampleScore.h"

struct SampleClicks {
  static constexpr double kZoom = 400;
  // The middle line of a five-line staff.
  static constexpr int32_t kMiddleLine = 0x88004;

  SampleClicks() : d(MakeRichSampleDocument()) {
    r.piano = d->score->GetPartAt(0);
    r.violin = d->score->GetPartAt(1);
    r.drums = d->score->GetPartAt(2);
    TPageLayout layout;
    TPageSetup setup;
    setup.Width = 40000;
    setup.Height = 40000;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 1000;
    layout.Setups = {setup};
    for (CPart* part : {r.piano, r.violin, r.drums}) part->SetLayoutDirect(layout);
    // Every measure shows, so that every staff has its rows.
    for (CPart* part : {r.piano, r.violin, r.drums}) {
      for (CStaff* staff : part->GetGrid()->GetStaves()) {
        for (int32_t i = 0; i < staff->GetMeasureCount(); ++i) staff->GetMeasure(i)->SetVisibleDirect(true);
      }
    }
    (void)d->score->RebuildPages(nullptr);  // it answers 1
    d->doc.GetUndoHistory().DeleteAll();
    c = std::make_unique<CEditController>(d->score, d->doc.GetTransaction(), &view);
    host.commandHost = &commandHost;
    c->SetEditHost(&host);
    c->SetZoom(kZoom);
    Draw();
  }

  // Every page drawn, so that the rows know their places; the surface
  // keeps only its corner.
  void Draw() { c->Draw(&view.dc, {-(1 << 24), -(1 << 24), 1 << 24, 1 << 24}); }

  CMeasure* Measure(CPart* part, int32_t staff, int32_t column) const {
    return part->GetGrid()->GetSystem(column)->GetMeasure(staff);
  }
  static CVerticalEventChunk* FirstColumn(CMeasure* measure) {
    return DynCast<CVerticalEventChunk>(measure->FindFirstChunk(tags::kVertical));
  }
  // The chunk's item of the kind (the first of any kind for -1).
  static TDisplayItem* ItemOf(CChunk* chunk, int32_t kind = 0) {
    TDisplayItem* first = chunk ? chunk->GetFirstDrawItem() : nullptr;
    if (!first || !first->pool || kind < 0) return first;
    for (int32_t index : chunk->GetDrawItemIndices()) {
      TDisplayItem* item = first->pool->Get(index);
      if (item && item->kind == kind) return item;
    }
    return nullptr;
  }
  // The cursor on the row, at the row's place of the layout.
  void CursorOn(CStaffRow* row) {
    CPageLine* line = row->GetLine();
    CPage* page = line->GetPage();
    c->SetCursor(page->GetScoreIndex(), page->GetLineIndex(line), line->GetRowIndex(row));
  }
  TViewPoint PointAt(CStaffRow* row, int32_t rowX, int32_t fineCode) {
    CursorOn(row);
    CScorePainter& painter = c->GetPainter();
    painter.SetCurrentObject(row);
    const int32_t x = TruncToInt((row->GetStartX() + rowX) * painter.GetZoom() / 100 + 0.5);
    return c->MakePoint(x, painter.FinePositionToY(fineCode));
  }
  // The centre of the item; the item becomes the touched one through the
  // hover's search.
  TViewPoint Touch(TDisplayItem* item, bool ctrl = false) {
    EXPECT_NE(item, nullptr);
    if (!item) return {};
    const TViewPoint point =
        PointAt(item->row, (item->left + item->right) / 2, static_cast<int32_t>((int64_t{item->top} + item->bottom) / 2));
    (void)c->HitTest(point, false, ctrl);
    return point;
  }
  // The item made the touched one as the hover leaves it, for an item that
  // another lies over.
  TViewPoint Hold(TDisplayItem* item) {
    EXPECT_NE(item, nullptr);
    if (!item) return {};
    const TViewPoint point = PointAt(item->row, (item->left + item->right) / 2,
                                     static_cast<int32_t>((int64_t{item->top} + item->bottom) / 2));
    c->SetTouchedItem(item);
    return point;
  }
  // A place of the measure: an offset from its left edge and a staff step
  // (0x88004 the middle line of a five-line staff).
  TViewPoint PointIn(CMeasure* measure, int32_t offset, int32_t step) {
    CStaffRow* row = RowOf(measure);
    EXPECT_NE(row, nullptr);
    if (!row) return {};
    int32_t x = 0;
    for (CMeasure* each : row->GetMeasures()) {
      if (each == measure) break;
      x += each->GetSystem()->GetLayoutWidth();
    }
    return PointAt(row, x + offset, step << 8);
  }
  TViewPoint Empty(CMeasure* measure, int32_t offset, int32_t step) {
    const TViewPoint point = PointIn(measure, offset, step);
    c->SetTouchedItem(nullptr);
    return point;
  }
  // A place a part of the way across the measure, nothing touched.
  TViewPoint EmptyAt(CMeasure* measure, double fraction, int32_t step) {
    return Empty(measure, static_cast<int32_t>(measure->GetSystem()->GetLayoutWidth() * fraction), step);
  }
  CStaffRow* RowOf(const CMeasure* measure) const {
    for (const auto& page : d->score->GetPages()) {
      for (int32_t l = 0; l < page->GetLineCount(); ++l) {
        CPageLine* line = page->GetLine(l);
        for (int32_t i = 0; i < line->GetRowCount(); ++i) {
          CStaffRow* row = line->GetRow(i);
          if (row->GetMeasureIndex(measure) >= 0) return row;
        }
      }
    }
    return nullptr;
  }

  // The palette: the tools chosen, in order, and the mode word.
  void Tools(std::initializer_list<int> ids, uint32_t mode = TEditMode::kInsert) {
    Tools(std::vector<int>(ids), mode);
  }
  void Tools(const std::vector<int>& ids, uint32_t mode = TEditMode::kInsert) {
    view.tools.UncheckTools(true);
    for (int id : ids) (void)view.tools.Toggle(id);
    view.palette.modeFlags = mode;
  }

  CUndoHistory& History() { return d->doc.GetUndoHistory(); }
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    History().FillList(labels, cmd::kUndo);
    return labels;
  }
  ScoreState State() { return StateOf(*d); }

  InlineJobs jobs;
  std::unique_ptr<FileDocument> d;
  RichSample r;
  TestViewServices view;
  TestEditHost host;
  TestCommandHost commandHost;
  std::unique_ptr<CEditController> c;
};

// An action is one undo step of the label; undo gives back the saved bytes
// and redo the changed ones.
inline void ExpectOneStep(SampleClicks& s, const ScoreState& before, const std::string& label) {
  const ScoreState after = s.State();
  EXPECT_NE(after, before) << label;
  ASSERT_EQ(s.History().GetUndoCount(), 1u) << label;
  EXPECT_EQ(s.Labels().front(), label);
  ASSERT_TRUE(s.History().Undo()) << label;
  EXPECT_EQ(s.State(), before) << label;
  ASSERT_TRUE(s.History().Redo()) << label;
  EXPECT_EQ(s.State(), after) << label;
}

inline void ExpectNothing(SampleClicks& s, const ScoreState& before, const char* what) {
  EXPECT_EQ(s.History().GetUndoCount(), 0u) << what;
  EXPECT_EQ(s.State(), before) << what;
  EXPECT_EQ(s.d->doc.GetTransaction().GetNestingDepth(), 0) << what;
}
