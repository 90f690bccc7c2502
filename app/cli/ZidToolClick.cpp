// zidtool --edit's clicks: a press of the pointer with palette tools chosen,
// at a place of a bar column on the current row, as the score view makes
// it. The view is a headless one: the program's tool table, a drawing
// surface that lays the rows out, and dialogs that answer OK with what they
// show.
//
//   zidtool --edit IN OUT [--bar N] [--row N] [--tool ID]... [--step S] [--at P] CLICK
//   zidtool --edit IN OUT [--bar N] [--at P] --to Q --tempo T drag-tempo
//
// CLICK: click-insert (left button), click-insert-right, click-delete,
// click-hidden (insert mode with hidden symbols), click-properties. --step
// is the staff step from the middle line (up is positive), --at the place
// across the bar in per cent (50 unless given). --answer NAME=VALUE changes
// what a dialog answers: value (a value dialog's first value), bpm, key
// (0 seven flats to 14 seven sharps), numerator, denominator, head (the
// note's head shape), head-like (1: the staff's notes like it too), split
// (1: the line splits at the barline), hidden (1: the symbol hides),
// following (1: the tuplets after it too), count (a multi-measure rest).
// drag-tempo shows the tempo line and drags the pointer along it from --at
// to --to (per cent of bar N; past 100 into the bars after it) at the height
// of tempo T, as on the first row of the line.

#include "app/cli/ZidToolClick.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/document/PaletteState.h"
#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditHost.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ScoreCommandHost.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "platform/gfx/DeviceContext.h"
#include "score/layout/StaffRow.h"
#include "score/model/Score.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace zidtool {
namespace {

constexpr int32_t kMiddleLine = 0x88004;
// "Tempo in Graphical Controllers", and the tempo line's band: its foot at
// tempo 30, one tempo up for each step of this height.
constexpr int32_t kTempoBandFoot = 0x87FF900;
constexpr int32_t kTempoStepHeight = 33;
constexpr int32_t kSlowestTempo = 30;
constexpr uint32_t kLeftButtonHeld = 0x1;
// The rows are laid out at this zoom, fine enough for a step.
constexpr double kClickZoom = 400;

class CHeadlessView : public IScoreViewServices {
 public:
  CHeadlessView() {
    m_options.CreatePropertySet(false);
    for (int id : {65, 70, 160, 1539}) m_options.DeclareInt(id, false, 0);
  }
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  CDeviceContext* GetDeviceContext() override { return &m_surface; }
  void Invalidate() override {}
  void SetClipboardText(const std::string&) override {}
  TGfxPoint GetScrollPosition() const override { return {}; }
  TGfxRect GetClientRect() const override { return {0, 0, m_surface.GetWidth(), m_surface.GetHeight()}; }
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
  const IPropertiesOwner* GetApplicationOptions() const override { return &m_options; }
  CPaletteState* GetPalette() override { return &m_tools.Live(); }
  CToolTable* GetToolTable() override { return &m_tools; }

 private:
  IPropertiesOwner m_options;
  CToolTable m_tools;
  CDeviceContext m_surface{64, 64};
};

const char* const kAnswerNames[] = {"value", "bpm",   "key",    "numerator", "denominator", "head",
                                    "head-like", "split", "hidden", "following", "count"};

// Every dialog is answered with OK and the values it shows, changed by the
// answers given; the program change finds nothing.
class CAcceptingHost : public IEditHost {
 public:
  explicit CAcceptingHost(const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) {
      const size_t equals = answer.find('=');
      const long value = std::strtol(answer.c_str() + equals + 1, nullptr, 10);
      m_answers[answer.substr(0, equals)] = static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    }
  }
  bool DoModal(CTempoDlg& d) override {
    Take("bpm", d.beatsPerMinute);
    return true;
  }
  bool DoModal(CExpressionDlg& d) override { return !d.text.empty(); }
  bool DoModal(CAltEndRepDlg& d) override {
    if (d.endings == 0) d.endings = 1;
    return true;
  }
  bool DoModal(CDynaChunkPropDlg& d) override {
    Take("value", d.values[0]);
    return true;
  }
  bool DoModal(CArpeggioPropDlg& d) override {
    Take("value", d.value);
    return true;
  }
  bool DoModal(CTrillPropDlg& d) override {
    Take("value", d.value);
    return true;
  }
  bool DoModal(CKeySignaturePropertiesDlg& d) override {
    Take("key", d.position);
    TakeHidden(d.visible);
    return true;
  }
  bool DoModal(CTimeSignaturePropertiesDlg& d) override {
    Take("numerator", d.numerator);
    Take("denominator", d.denominator);
    TakeHidden(d.visible);
    return true;
  }
  bool DoModal(CTupletPropertiesDlg& d) override {
    TakeHidden(d.visible);
    if (Flag("following")) d.scope = CTupletPropertiesDlg::kFollowingTuplets;
    return true;
  }
  bool DoModal(CBarlinePropertiesDlg& d) override {
    TakeHidden(d.visible);
    if (Flag("split")) d.splitSystems = true;
    return true;
  }
  bool DoModal(CStemPropDlg& d) override {
    Take("head", d.headShape);
    if (Flag("head-like")) d.headShapeForStaff = true;
    return true;
  }
  bool DoModal(CPalCustomRestRequest& d) override {
    Take("count", d.count);
    return true;
  }
  bool AskOkCancel(int32_t) override { return true; }
  IScoreCommandHost* GetCommandHost() override { return nullptr; }
  void PlayNotePreview(int32_t, int32_t, CMidiInstrument*, bool) override {}
  CMidiTrackEvent* FindOrInsertProgramChange(CMidi&, CMidiTrack&, int32_t, CEditTransaction*& opened, int32_t,
                                             bool& created) override {
    opened = nullptr;
    created = false;
    return nullptr;
  }
  void OpenMidiEventEditor(CMidiTrackEvent*) override {}

 private:
  void Take(const char* name, int32_t& value) const {
    if (const auto found = m_answers.find(name); found != m_answers.end()) value = found->second;
  }
  bool Flag(const char* name) const {
    const auto found = m_answers.find(name);
    return found != m_answers.end() && found->second != 0;
  }
  void TakeHidden(bool& visible) const {
    if (m_answers.count("hidden") != 0) visible = !Flag("hidden");
  }

  std::map<std::string, int32_t> m_answers;
};

uint32_t ModeOfClick(const std::string& click) {
  if (click == "click-delete") return TEditMode::kDelete;
  if (click == "click-properties") return TEditMode::kProperties;
  if (click == "click-hidden") return TEditMode::kInsert | TEditMode::kHiddenSymbols;
  return TEditMode::kInsert;
}

}  // namespace

bool IsClickAnswer(const std::string& answer) {
  const size_t equals = answer.find('=');
  if (equals == std::string::npos || equals + 1 >= answer.size()) return false;
  char* end = nullptr;
  (void)std::strtol(answer.c_str() + equals + 1, &end, 10);
  if (!end || *end != '\0') return false;
  for (const char* name : kAnswerNames) {
    if (answer.compare(0, equals, name) == 0 && std::string(name).size() == equals) return true;
  }
  return false;
}

bool IsClickAction(const std::string& action) {
  return action == "click-insert" || action == "click-insert-right" || action == "click-delete" ||
         action == "click-hidden" || action == "click-properties" || action == "drag-tempo";
}

bool RunClick(CVarentolio4Doc& doc, const TClickRequest& request) {
  CScore& score = *doc.GetScore();
  CEditTransaction& transaction = doc.GetTransaction();
  CHeadlessView view;
  CAcceptingHost host(request.answers);
  CToolTable& tools = *view.GetToolTable();
  for (int tool : request.tools) {
    if (!tools.Toggle(tool)) {
      std::fprintf(stderr, "zidtool: %d is no palette tool\n", tool);
      return false;
    }
  }
  (void)tools.ModifyFlags(~0u, ModeOfClick(request.action));
  CEditController controller(&score, transaction, &view);
  controller.SetEditHost(&host);
  controller.SetZoom(kClickZoom);
  controller.SetCursor(0, 0, 0);
  controller.GoTo(TGotoValues::kBarColumn, request.bar);
  controller.SetCursor(controller.GetPageIndex(), controller.GetLineIndex(), request.row);
  // The rows learn their places from a drawing of every page.
  controller.Draw(view.GetDeviceContext(), {-(1 << 24), -(1 << 24), 1 << 24, 1 << 24});
  CStaffRow* row = controller.GetCurrentRow();
  if (!row) return false;
  int32_t x = 0;
  CMeasure* measure = nullptr;
  for (CMeasure* each : row->GetMeasures()) {
    if (each->GetSystem() && each->GetSystem()->GetIndex() == request.bar) {
      measure = each;
      break;
    }
    x += each->GetSystem() ? each->GetSystem()->GetLayoutWidth() : 0;
  }
  if (!measure) {
    std::fprintf(stderr, "zidtool: bar %d is not on the row\n", request.bar);
    return false;
  }
  const int64_t width = measure->GetSystem()->GetLayoutWidth();
  CScorePainter& painter = controller.GetPainter();
  painter.SetCurrentObject(row);
  const auto pointAt = [&](int32_t percent, int32_t fine) {
    painter.SetCurrentObject(row);
    const auto rowX = static_cast<int32_t>(x + width * percent / 100);
    return controller.MakePoint(TruncToInt((row->GetStartX() + rowX) * painter.GetZoom() / 100 + 0.5),
                                painter.FinePositionToY(fine));
  };
  const size_t before = doc.GetUndoHistory().GetUndoCount();
  if (request.action == "drag-tempo") {
    if (!controller.OnControllerCommand(cmd::kControllersTempo)) return false;
    const int32_t fine = kTempoBandFoot + kTempoStepHeight * (request.tempo - kSlowestTempo) + kTempoStepHeight / 2;
    const TViewPoint from = pointAt(request.percent, fine);
    const TViewPoint to = pointAt(request.toPercent < 0 ? request.percent : request.toPercent, fine);
    (void)controller.OnLButtonDown(from.x, from.y, 0);
    (void)controller.OnMouseMove(to.x, to.y, kLeftButtonHeld);
    controller.OnLButtonUp(to.x, to.y);
  } else {
    const TViewPoint point = pointAt(request.percent, (kMiddleLine + request.step) << 8);
    (void)controller.HitTest(point, false, false);
    if (request.action == "click-delete") {
      controller.DeleteWithTool(point);
    } else if (request.action == "click-properties") {
      (void)controller.OpenProperties(point);  // a click that opens nothing is taken too
    } else if (request.action == "click-hidden") {
      controller.ToggleHiddenAt(point);
    } else {
      controller.InsertWithTool(point, request.action != "click-insert-right");
    }
  }
  // A click that changed nothing leaves no step; one that did says which.
  if (doc.GetUndoHistory().GetUndoCount() <= before) return false;
  std::vector<std::string> labels;
  doc.GetUndoHistory().FillList(labels, cmd::kUndo);
  if (!labels.empty()) std::printf("%s: %s\n", request.action.c_str(), labels.front().c_str());
  return true;
}

}  // namespace zidtool
