// The idle pointer over a full page: a 12-staff part of one bar of forty
// eighth chords a staff imported, laid out and drawn
// through the edit controller; then the pointer moves over the page with no
// button held, each move running the layout stamp check, the hit test of the
// row and item under it and the highlight of what it touches. The counter
// "move_share" is one move's time over one drawing of the page, measured in
// the same run. With the argument 1 a note tool is chosen in insert mode, so
// that each move also takes the note's ghost off the page and draws it again.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/PaletteState.h"
#include "app/document/PaletteTools.h"
#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "platform/gfx/DeviceContext.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Score.h"

namespace {

constexpr int kStaves = 12;
// One bar of forty eighths a staff fills the page's one line.
constexpr int kBars = 1;
constexpr int kChordsPerBar = 40;
constexpr double kZoom = 100;
const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};

std::string Chord(int n, int staff) {
  std::string text;
  for (int head = 0; head < 2; ++head) {
    text += "<note>" + std::string(head ? "<chord/>" : "") + "<pitch><step>" + kSteps[(n + 2 * head) % 7] +
            "</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>eighth</type><staff>" +
            std::to_string(staff) + "</staff></note>";
  }
  return text;
}

std::string Part() {
  std::string part = "<part id=\"P1\">";
  for (int bar = 0; bar < kBars; ++bar) {
    part += "<measure number=\"" + std::to_string(bar + 1) + "\">";
    if (bar == 0) {
      part += "<attributes><divisions>4</divisions><key><fifths>0</fifths></key><time><beats>" + std::to_string(kChordsPerBar) + "</beats>"
              "<beat-type>8</beat-type></time><staves>" + std::to_string(kStaves) + "</staves>";
      for (int s = 1; s <= kStaves; ++s)
        part += "<clef number=\"" + std::to_string(s) + "\"><sign>G</sign><line>2</line></clef>";
      part += "</attributes>";
    }
    for (int s = 1; s <= kStaves; ++s) {
      if (s > 1) part += "<backup><duration>" + std::to_string(2 * kChordsPerBar) + "</duration></backup>";
      for (int beat = 0; beat < kChordsPerBar; ++beat) part += Chord(bar + beat + s, s);
    }
    part += "</measure>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
         "<score-part id=\"P1\"><part-name>Ensemble</part-name></score-part></part-list>" +
         part + "</part></score-partwise>";
}

// A view that draws into an image and keeps no timers.
struct TBenchView : IScoreViewServices {
  TBenchView() {
    options.CreatePropertySet(false);
    for (int id : {65, 70, 160, 1539}) options.DeclareInt(id, false, 0);
    InitPaletteTools(palette);
    // Select mode: every chord and note answers the hover.
    palette.modeFlags = TEditMode::kSelect;
  }
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  CDeviceContext* GetDeviceContext() override { return dc.get(); }
  void Invalidate() override {}
  void SetClipboardText(const std::string&) override {}
  TGfxPoint GetScrollPosition() const override { return {}; }
  TGfxRect GetClientRect() const override { return {0, 0, dc->GetWidth(), dc->GetHeight()}; }
  TGfxPoint GetScrollLimit() const override { return {}; }
  void ScrollTo(TGfxPoint) override {}
  void UpdateNow() override {}
  void UpdateAllViews() override {}
  double GetDpi() const override { return 96.0; }
  int GetPageArrangement() const override { return 1; }
  bool IsOverview() const override { return false; }
  bool IsSecondaryPane() const override { return false; }
  bool IsPlaying() const override { return false; }
  bool IsPrinting() const override { return false; }
  bool IsCapsLockOn() const override { return false; }
  bool IsShiftDown() const override { return false; }
  const IPropertiesOwner* GetApplicationOptions() const override { return &options; }
  CPaletteState* GetPalette() override { return &palette; }
  CToolTable* GetToolTable() override { return &tools; }

  IPropertiesOwner options;
  CToolTable tools;
  CPaletteState& palette = tools.Live();
  std::unique_ptr<CDeviceContext> dc;
};

struct TEnsemble {
  CVarentolio4Doc doc;
  TBenchView view;
  std::unique_ptr<CEditController> controller;
  TGfxRect page;

  TEnsemble() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pointer-bench-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(path) << Part();
    doc.SetScore(std::make_unique<CScore>());
    CMusicXmlImport importer(doc.GetScore(), nullptr);
    {
      CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
      (void)importer.Import(transaction, path.string());  // an empty score draws no page: the bench says so
    }
    std::filesystem::remove(path);
    (void)doc.GetScore()->RebuildPages(nullptr);  // it answers the page count
    controller = std::make_unique<CEditController>(doc.GetScore(), doc.GetTransaction(), &view);
    controller->SetZoom(kZoom);
    (void)controller->RefreshCursor();  // an empty score has no page: the bench says so
    page = controller->GetPainter().GetPageRect(0);
    view.dc = std::make_unique<CDeviceContext>(std::max(page.Width(), 1), std::max(page.Height(), 1));
    view.dc->SetViewportOrg({-page.left, -page.top});
  }
  // As the view does: the page drawn afresh holds no ghost.
  void Draw() {
    controller->HideInsertGhost(true);
    controller->Draw(view.dc.get(), page);
  }
};

TEnsemble& Ensemble() {
  static TEnsemble ensemble;
  return ensemble;
}

// Both in one run: the page's drawing, then the moves over a grid of points.
void BM_IdleMoveAgainstPageDrawing(benchmark::State& state) {
  TEnsemble& e = Ensemble();
  if (e.doc.GetScore()->GetPages().empty() || e.page.IsEmpty()) {
    state.SkipWithError("the ensemble has no page");
    return;
  }
  const bool ghost = state.range(0) == 1;
  e.view.tools.UncheckTools(true);
  if (ghost) (void)e.view.tools.Toggle(16403);
  e.view.palette.modeFlags = ghost ? TEditMode::kInsert : TEditMode::kSelect;
  e.Draw();
  std::vector<TGfxPoint> points;
  for (int32_t y = e.page.top; y < e.page.bottom; y += 7) {
    for (int32_t x = e.page.left; x < e.page.right; x += 29) points.push_back({x, y});
  }
  using Clock = std::chrono::steady_clock;
  double drawSeconds = 0;
  double moveSeconds = 0;
  int64_t draws = 0;
  int64_t moves = 0;
  int64_t touched = 0;
  size_t next = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    e.Draw();
    const auto t1 = Clock::now();
    for (int i = 0; i < 200; ++i) {
      const TGfxPoint p = points[next++ % points.size()];
      benchmark::DoNotOptimize(e.controller->OnMouseMove(p.x, p.y, 0));
      touched += e.controller->GetTouchedItem() != nullptr;
    }
    const auto t2 = Clock::now();
    drawSeconds += std::chrono::duration<double>(t1 - t0).count();
    moveSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++draws;
    moves += 200;
  }
  const double draw = drawSeconds / static_cast<double>(draws);
  const double move = moveSeconds / static_cast<double>(moves);
  if (const char* path = std::getenv("POINTER_BENCH_PNG")) {
    e.Draw();
    if (!e.view.dc->WritePng(path)) state.SkipWithError("the page could not be written");
  }
  state.counters["draw_ms"] = draw * 1000;
  state.counters["move_us"] = move * 1e6;
  state.counters["move_share"] = move / draw;
  // What the page holds, so that an empty import shows.
  int64_t rows = 0;
  const CPage* page = e.doc.GetScore()->GetPages().front();
  for (int32_t l = 0; l < page->GetLineCount(); ++l) rows += page->GetLine(l)->GetRowCount();
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["touched_share"] = static_cast<double>(touched) / static_cast<double>(moves);
}
BENCHMARK(BM_IdleMoveAgainstPageDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
